// Entry point of the download tests. Two more ways to run it stand in for the application itself
// in the tests of a run that is killed mid-download:
//   --download-child <home> <first video> <second video> <picture root>
//       starts as the application does with its folders below <home>, downloads a first title
//       whole, then a second one, and waits for the end (a test kills it meanwhile);
//   --startup-child <home>
//       starts as the application does, then prints the file name of every picture that a stored
//       record names, one a line.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "common/memorykeychain.h"
#include "core/task.h"
#include "downloads/downloadpreparation.h"
#include "downloads/downloadrecords.h"
#include "main/approot.h"
#include "platform/sessionbus.h"
#include "utils/assets.h"
#include "utils/constant.h"
#include "utils/sessionutils.h"

namespace {

bool startAsTheApplication() {
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    // Never the keychain of the machine the tests run on.
    testsupport::installKeychain(std::make_shared<testsupport::KeychainState>(
        testsupport::KeychainState{testsupport::KeychainState::Unavailable, {}, 0}));
    if (const auto failure = app::prepareStartup()) {
        std::fprintf(stderr, "start-up failed at %s\n", qPrintable(failure->step));
        return false;
    }
    return true;
}

contentdetailmodel::Result title(qint64 id, const QString &video, const QString &pictures) {
    contentdetailmodel::Result r;
    r.id = id;
    r.name = QStringLiteral("Title");
    r.videoType = 1;
    r.subVideoType = 0;
    r.typeId = 3;
    r.video320 = video;
    r.thumbnail = pictures + QStringLiteral("/media/image/90x135/%1/port.png").arg(id);
    r.landscape = pictures + QStringLiteral("/media/image/160x90/%1/land.png").arg(id);
    return r;
}

int downloadChild(char **argv) {
    if (!startAsTheApplication()) return 1;
    Constant::userID = QStringLiteral("57");
    Constant::userIsKid = false;
    Utils::initializeHiveBoxes();
    const QString pictures = QString::fromLocal8Bit(argv[5]);
    core::spawn(
        [](contentdetailmodel::Result first, contentdetailmodel::Result second) -> QCoro::Task<> {
            co_await prepareVideoDownload(nullptr, std::move(first));
            co_await prepareVideoDownload(nullptr, std::move(second));
            QCoreApplication::quit();
        }(title(31, QString::fromLocal8Bit(argv[3]), pictures), title(32, QString::fromLocal8Bit(argv[4]), pictures)),
        "download child");
    return QCoreApplication::exec();
}

int startupChild() {
    if (!startAsTheApplication()) return 1;
    const auto named = downloads::picturesNamedInTheStore();
    if (!named) return 1;
    QTextStream out(stdout);
    for (const QString &name : *named) out << name << '\n';
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // Without a session bus, asking for one on an X display makes D-Bus launch a daemon that
    // outlives the test: the tests go without, as the client does.
    platform::keepFromLaunchingASessionBus();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The FFmpeg media backend of Qt 6.4 fails without an audio device and on HLS.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    const bool downloading = argc >= 6 && qstrcmp(argv[1], "--download-child") == 0;
    const bool starting = argc >= 3 && qstrcmp(argv[1], "--startup-child") == 0;
    if (downloading || starting) {
        qputenv("VELMORA_HOME", argv[2]);
        QGuiApplication app(argc, argv);
        return downloading ? downloadChild(argv) : startupChild();
    }
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
