// Entry point of every test executable: a GUI application on the offscreen platform, with the
// application's folders inside a private temporary folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "qmlmessages.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The FFmpeg media backend of Qt 6.4 fails without an audio device and on HLS.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::watchQmlMessages();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
