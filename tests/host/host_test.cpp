#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <QDirIterator>
#include <QElapsedTimer>
#include <standin/server.h>
#include <sys/stat.h>

#include "hostwindow.h"
#include "utils/assets.h"

namespace {

int homeOpened(const standin::Server &server) {
    int count = 0;
    for (const auto &entry : server.journal())
        if (entry.path.ends_with("/track-event") && entry.body.find("event=home_open&") != std::string::npos) ++count;
    return count;
}

// Permission bits of a file, or -1 when it is missing.
int modeOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 0777);
}

}  // namespace

TEST(HostWindow, OpensTheRootAndQuitsWhenClosed) {
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    HostWindow window;
    ASSERT_TRUE(window.load());
    EXPECT_EQ(window.title(), QStringLiteral("Velmora"));
    EXPECT_EQ(window.position(), QPoint(10, 10));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    ASSERT_NE(window.rootObject(), nullptr);
    EXPECT_EQ(window.rootObject()->objectName(), QStringLiteral("appRoot"));

    window.show();
    EXPECT_EQ(window.rootObject()->width(), 1280);
    QTimer::singleShot(50, &window, &QWindow::close);
    EXPECT_EQ(QGuiApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

TEST(HostWindow, TheDataFolderLiesBesideTheProgramWhateverTheWorkingFolder) {
    // Asked from another working folder (the tests run from the program's own).
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    Assets::setDataFolder(QString());
    EXPECT_EQ(Assets::dataFolder(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));
    QDir::setCurrent(before);

    // The program itself, started from another folder, finds its texts and reaches its home
    // screen: the stand-in hears the home screen open.
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    // The data folder of an earlier version, open to every local user.
    const QString data = QDir(elsewhere.path()).filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    ::chmod(QFile::encodeName(data).constData(), 0755);
    // What a run killed mid-download leaves: a half-written file and the title's pictures, which
    // no download record names; beside them a finished download that must stay.
    const QString downloads = QDir(data).filePath(QStringLiteral("downloads"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    ::chmod(QFile::encodeName(downloads).constData(), 0700);
    const auto leave = [&downloads](const char *name) {
        QFile file(QDir(downloads).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1 &&
               file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    for (const char *name : {"Killed_13_57.mp4.part", "port_13.png", "land_13.png", "Done_12_57.mp4"})
        ASSERT_TRUE(leave(name)) << name;
    QProcess program;
    program.setWorkingDirectory(elsewhere.path());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), elsewhere.path());
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer real;
    real.start();
    while (homeOpened(server) == 0 && program.state() == QProcess::Running && real.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(homeOpened(server), 1) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);

    // The start swept what the killed run left and kept the finished file.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(),
              "Done_12_57.mp4");

    // The session store and everything beside it is the user's alone.
    EXPECT_EQ(modeOf(data), 0700);
    for (const char *name : {"velmora.db", "velmora.db-wal", "velmora.db-shm"})
        EXPECT_EQ(modeOf(QDir(data).filePath(QString::fromLatin1(name))), 0600) << name;
    QDirIterator files(elsewhere.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        EXPECT_EQ(modeOf(path) & 077, 0) << path.toStdString();
    }
    program.kill();
    program.waitForFinished();
}
