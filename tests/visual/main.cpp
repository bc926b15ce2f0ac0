// Entry point of the pixel tests: the application's QML drawn in a real X window, on a private
// Xvfb display this process starts (and ends), so that what is checked is what a screen shows.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "common/qmlmessages.h"
#include "platform/sessionbus.h"

int main(int argc, char **argv) {
    // Without a session bus, asking for one on an X display makes D-Bus launch a daemon that
    // outlives the test: the tests go without, as the client does.
    platform::keepFromLaunchingASessionBus();
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    QProcess xvfb;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        // Xvfb picks a free display and writes its number to the descriptor given.
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1400x800x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray display;
        while (!display.contains('\n') && xvfb.waitForReadyRead(10000)) display += xvfb.readAllStandardOutput();
        if (!display.contains('\n')) {
            fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", ":" + display.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::watchQmlMessages();
    int rc = 0;
    {
        QGuiApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return rc;
}
