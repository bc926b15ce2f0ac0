// Entry point of the utils tests. With "--prefs-child <file> <key>..." it instead reads the
// given keys from the settings file as a fresh start of the application would, and prints one
// line per key: "text:<value>", "bool:true", "bool:false" or "absent".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include "common/qmlmessages.h"
#include "platform/sessionbus.h"
#include "core/errors.h"
#include "utils/localdatabase.h"
#include "utils/sharedpre.h"

namespace {
int prefsChild(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    utils::LocalDatabase::reopen(QString::fromLocal8Bit(argv[2]));
    QTextStream out(stdout);
    SharedPre pref;
    for (int i = 3; i < argc; ++i) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        try {
            const auto text = pref.read(key);
            out << (text ? QStringLiteral("text:") + *text : QStringLiteral("absent")) << '\n';
        } catch (const core::FormatError &) {
            out << (*pref.readBool(key) ? "bool:true" : "bool:false") << '\n';
        }
    }
    return 0;
}
}  // namespace

int main(int argc, char **argv) {
    // Without a session bus, asking for one on an X display makes D-Bus launch a daemon that
    // outlives the test: the tests go without, as the client does.
    platform::keepFromLaunchingASessionBus();
    if (argc >= 3 && qstrcmp(argv[1], "--prefs-child") == 0) return prefsChild(argc, argv);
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
