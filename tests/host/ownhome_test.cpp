#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <standin/server.h>

namespace {

int detailReads(const standin::Server &server) {
    int count = 0;
    for (const auto &entry : server.journal())
        if (entry.path.ends_with("/content_detail")) ++count;
    return count;
}

// Every file and folder below `root`, by its path relative to it.
QStringList everythingBelow(const QString &root) {
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

}  // namespace

// A run with its own home keeps every file below it: its store and pictures, and also what Qt and
// the libraries under it write for the user (caches of QML, shaders, fonts and media, the web
// views' profile), which go to the user's folders otherwise. The user's folders here are fresh
// and empty; after a detail page in each layout they still are.
TEST(OwnHome, ARunWithItsOwnHomeWritesNothingInTheUsersFolders) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath(QStringLiteral("velmora"));
    const QString user = QDir(root.path()).filePath(QStringLiteral("user"));
    const QStringList userFolders{QStringLiteral(".cache"), QStringLiteral(".local/share"),
                                  QStringLiteral(".local/state"), QStringLiteral(".config")};
    for (const QString &folder : userFolders) ASSERT_TRUE(QDir(user).mkpath(folder));
    // The session's runtime folder holds sockets and locks for the session's life, as a desktop
    // session's does; it is not one of the user's folders.
    const QString runtime = QDir(root.path()).filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList before = everythingBelow(user);

    // A title's detail page from a link, then the same page in the browser layout.
    const QList<QStringList> runs{{QStringLiteral("velmora://open/details/1/1/2")},
                                  {QStringLiteral("--router"), QStringLiteral("--initial-route=/details/1/1/2/0")}};
    for (const QStringList &arguments : runs) {
        const int readsBefore = detailReads(server);
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMORA_HOME"), home);
        env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
        env.insert(QStringLiteral("HOME"), user);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(user).filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(user).filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), QDir(user).filePath(QStringLiteral(".local/state")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(user).filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), arguments);
        ASSERT_TRUE(program.waitForStarted());
        QElapsedTimer real;
        real.start();
        while (detailReads(server) == readsBefore && program.state() == QProcess::Running && real.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_GT(detailReads(server), readsBefore) << arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                                                    << program.readAllStandardError().toStdString();
        // The page's pictures and effects drawn, and the caches written.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 4000 && program.state() == QProcess::Running)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished();
        }
    }

    EXPECT_EQ(everythingBelow(user).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    // The caches went below the home instead.
    EXPECT_FALSE(everythingBelow(QDir(home).filePath(QStringLiteral("cache"))).isEmpty());
}

// A session without a runtime folder (a console login, a service): the sound library, which the
// player's warm-up loads once the home is idle, would link a runtime folder of its own from the
// user's configuration folder. It finds one below the home instead, and the user's folders stay
// as they were.
TEST(OwnHome, WithoutASessionRuntimeFolderTheSoundLibraryWritesNothingInTheUsersFolders) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    // Straight to the main frame, whose player warm-up asks for the sound devices.
    server.setSetting("on_boarding_screen_status", "0");
    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath(QStringLiteral("velmora"));
    const QString user = QDir(root.path()).filePath(QStringLiteral("user"));
    ASSERT_TRUE(QDir(user).mkpath(QStringLiteral(".config")));
    const QStringList before = everythingBelow(user);

    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("PULSE_RUNTIME_PATH"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), home);
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
    env.insert(QStringLiteral("HOME"), user);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(program.waitForStarted());
    // The sound library has looked for its server once its folder for that is there, wherever.
    const auto soundLooked = [&] {
        return QFileInfo::exists(QDir(home).filePath(QStringLiteral("runtime/pulse"))) ||
               QFileInfo::exists(QDir(user).filePath(QStringLiteral(".config/pulse")));
    };
    QElapsedTimer real;
    real.start();
    while (!soundLooked() && program.state() == QProcess::Running && real.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(soundLooked()) << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }

    EXPECT_EQ(everythingBelow(user).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    // The runtime folder below the home is the user's alone.
    EXPECT_EQ(QFileInfo(QDir(home).filePath(QStringLiteral("runtime"))).permissions() & 0x0077, QFile::Permissions());
}
