// The web engine must be set up before the application exists, so this executable has its own
// entry point.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "common/qmlmessages.h"
#include "platform/sessionbus.h"
#include "webview/webengine.h"

// The web engine's own code (not ours) frees some objects through a base without a virtual
// destructor, which AddressSanitizer reports as a type mismatch; every other check stays on.
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0"; }

int main(int argc, char **argv) {
    // Without a session bus, asking for one on an X display makes D-Bus launch a daemon that
    // outlives the test: the tests go without, as the client does.
    platform::keepFromLaunchingASessionBus();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run as root in CI, where the engine's sandbox cannot start.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::watchQmlMessages();
    // As the program does: the engine itself loads with the first web view.
    webview::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
