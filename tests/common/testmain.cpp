// Entry point of every test executable: a GUI application on the offscreen platform, with the
// application's folders inside a private temporary folder.
#include <gtest/gtest.h>

#include <cstdio>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include "qmlmessages.h"
#include "utils/keptplaces.h"
#include "webservice/dioclient.h"

namespace {
// Replies asked ahead by one test's start are not another test's.
class ForgetEarlyReplies : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override {
        DioClient::instance().dropEarly();
        // Nor are the continue-watching places one test's players left.
        KeptPlaces::instance().forgetAll();
    }
};

// Network-manager threads still running: once the application object is gone there must be none,
// or they meet the network stack's globals torn down while the process exits (a crash at exit
// on a busy machine).
int networkThreadsLeft() {
    int left = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM")) ++left;
    }
    return left;
}
}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The FFmpeg media backend of Qt 6.4 fails without an audio device and on HLS.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::watchQmlMessages();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetEarlyReplies);
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    // A stopped thread may still be on its way out for a moment after its manager has waited for it.
    QDeadlineTimer gone(10000);
    while (networkThreadsLeft() && !gone.hasExpired()) QThread::msleep(5);
    if (const int left = networkThreadsLeft()) {
        std::fprintf(stderr, "%d network thread(s) outlived the application object\n", left);
        return 1;
    }
    return result;
}
