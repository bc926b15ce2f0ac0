// A client on an X display with no D-Bus session bus leaves nothing behind: no bus daemon of its
// own that outlives it, and no files below the user's home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <standin/server.h>

#include "common/privatexvfbmain.h"

namespace {

// The processes whose environment holds `marker`: those the client started, and theirs.
QStringList processesWith(const QByteArray &marker) {
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.toInt() <= 0 || pid.toInt() == QCoreApplication::applicationPid()) continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(marker)) continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        command.open(QIODevice::ReadOnly);
        found << pid + QLatin1Char(' ') + QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
    }
    return found;
}

QStringList filesBelow(const QString &root) {
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
    return found;
}

}  // namespace

TEST(SessionBus, WithoutABusTheClientStartsNoneAndLeavesNothingBehind) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty())
        GTEST_SKIP() << "without dbus-launch no bus can be started for the display";
    const std::string display = testsupport::privatexvfb::startXvfb();
    if (display.empty()) GTEST_SKIP() << "no Xvfb";
    struct StopXvfb {
        ~StopXvfb() { testsupport::privatexvfb::stopXvfb(); }
    } stopXvfb;

    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath(QStringLiteral("velmora"));
    const QString user = QDir(root.path()).filePath(QStringLiteral("user"));
    const QString runtime = QDir(root.path()).filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), user);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(user).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("VELMORA_HOME"), home);
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(client.waitForStarted());

    // The start asks for the screen saver to stay off once its home is there: that is where it
    // reaches for the session bus, and it says how that went.
    QByteArray output;
    QElapsedTimer real;
    real.start();
    while (!output.contains("keep-awake") && client.state() == QProcess::Running && real.elapsed() < 90000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        output += client.readAll();
    }
    EXPECT_TRUE(output.contains("keep-awake")) << output.toStdString();
    EXPECT_EQ(client.state(), QProcess::Running) << output.toStdString();
    client.terminate();
    if (!client.waitForFinished(10000)) {
        client.kill();
        client.waitForFinished();
    }

    const QByteArray marker = "VELMORA_HOME=" + QFile::encodeName(home);
    const QStringList left = processesWith(marker);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(filesBelow(user).isEmpty()) << filesBelow(user).join(QLatin1Char('\n')).toStdString();
    // A failure above must not leave them running for the tests after this one.
    for (const QString &process : left) ::kill(process.section(QLatin1Char(' '), 0, 0).toInt(), SIGTERM);
}
