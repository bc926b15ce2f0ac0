// Entry point of every test executable: a GUI application on the offscreen platform, with the
// application's folders inside a private temporary folder.
#include <gtest/gtest.h>

#include <cstdio>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/sessionbus.h"
#include "qmlmessages.h"
#include "utils/keptplaces.h"
#include "webservice/dioclient.h"
#include "webservice/networkthreads.h"

namespace {
// Replies asked ahead by one test's start are not another test's.
class ForgetEarlyReplies : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override {
        DioClient::instance().dropEarly();
        // Nor are the continue-watching places one test's players left.
        KeptPlaces::instance().forgetAll();
    }
};

}  // namespace

int main(int argc, char **argv) {
    // Without a session bus, asking for one on an X display makes D-Bus launch a daemon that
    // outlives the test: the tests go without, as the client does.
    platform::keepFromLaunchingASessionBus();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The FFmpeg media backend of Qt 6.4 fails without an audio device and on HLS.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // No test plays to a sound server. The media library's JACK output, tried where no other
    // answers, waits on a lock shared by the whole machine, which a test killed at its time-out
    // leaves held: every later test that opens a player would hang on it.
    qputenv("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:NONE,jackaudiosrc:NONE,jackdeviceprovider:NONE");
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::watchQmlMessages();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetEarlyReplies);
    int result = 0;
    {
        // The program's own exit: the network managers' threads have left before it goes on.
        const NetworkThreads::GoneBeforeExit networkThreadsGone;
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    // None may be left at this point: the process would exit under it, the crash at exit that
    // only a busy machine shows.
    if (const int left = NetworkThreads::running()) {
        std::fprintf(stderr, "%d network thread(s) outlived the application object\n", left);
        return 1;
    }
    return result;
}
