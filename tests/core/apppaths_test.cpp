#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include <sys/stat.h>

#include "core/apppaths.h"

namespace {

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Puts the variables it changes back as they were.
struct KeptEnvironment {
    const QByteArray home = qgetenv("VELMORA_HOME"), cache = qgetenv("XDG_CACHE_HOME"), data = qgetenv("XDG_DATA_HOME");
    const bool runtimeSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    ~KeptEnvironment() {
        qputenv("VELMORA_HOME", home);
        qputenv("XDG_CACHE_HOME", cache);
        qputenv("XDG_DATA_HOME", data);
        if (runtimeSet) qputenv("XDG_RUNTIME_DIR", runtime);
        else qunsetenv("XDG_RUNTIME_DIR");
    }
};

TEST(AppPaths, ANewHomeStartsFromTheUsersMediaRegistryAndNeverWritesIntoIt) {
    KeptEnvironment kept;
    QTemporaryDir dir;
    const QString users = dir.filePath(QStringLiteral("user-cache/gstreamer-1.0/registry.x86_64.bin"));
    writeFile(users, "the user's registry");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("user-cache"))));
    qputenv("VELMORA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));

    core::AppPaths::confineToHome();

    const QString own = dir.filePath(QStringLiteral("home/cache/gstreamer-1.0/registry.x86_64.bin"));
    EXPECT_EQ(contentOf(own), QByteArray("the user's registry"));
    EXPECT_EQ(qEnvironmentVariable("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("home/cache")));
    // Shared, not copied: the same file on disk under both names, so nothing was written for it.
    struct stat user {}, home {};
    ASSERT_EQ(::stat(QFile::encodeName(users).constData(), &user), 0);
    ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &home), 0);
    EXPECT_EQ(home.st_dev, user.st_dev);
    EXPECT_EQ(home.st_ino, user.st_ino);
    // The media library rewrites its registry by writing a new file and putting it in the old
    // one's place: the home's new registry never reaches the user's.
    writeFile(own + QStringLiteral(".new"), "the home's registry");
    ASSERT_EQ(::rename(QFile::encodeName(own + QStringLiteral(".new")).constData(), QFile::encodeName(own).constData()), 0);
    EXPECT_EQ(contentOf(users), QByteArray("the user's registry"));
    EXPECT_EQ(contentOf(own), QByteArray("the home's registry"));
}

// Without a session's runtime folder, the libraries would make their own, one of them in the
// user's configuration folder: the home gives them a private one instead. A session's own stays.
TEST(AppPaths, ASessionWithoutARuntimeFolderGetsAPrivateOneBelowTheHome) {
    KeptEnvironment kept;
    QTemporaryDir dir;
    qputenv("VELMORA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_RUNTIME_DIR");
    core::AppPaths::confineToHome();
    const QString runtime = dir.filePath(QStringLiteral("home/runtime"));
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), runtime);
    EXPECT_TRUE(QFileInfo(runtime).isDir());
    EXPECT_EQ(QFileInfo(runtime).permissions() & 0x0077, QFile::Permissions()) << "open to others";

    const QString session = dir.filePath(QStringLiteral("session"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session));
    core::AppPaths::confineToHome();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), session);
}

}  // namespace
