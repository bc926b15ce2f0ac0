#include "core/apppaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace core {

QString AppPaths::resolve(const char *sub, int standardLocation, bool own) {
    QString path;
    const QString home = qEnvironmentVariable("VELMORA_HOME");
    if (!home.isEmpty()) {
        path = QDir(home).filePath(QString::fromLatin1(sub));
    } else {
        path = QStandardPaths::writableLocation(QStandardPaths::StandardLocation(standardLocation));
        if (standardLocation == QStandardPaths::TempLocation)
            path = QDir(path).filePath(QStringLiteral("velmora-%1").arg(qEnvironmentVariable("USER", QStringLiteral("user"))));
    }
    QDir().mkpath(path);
    // The session and the download keys live below these: no other local user may list or read
    // them, even in folders an earlier version created open.
    if (own) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void AppPaths::confineToHome() {
    const QString home = qEnvironmentVariable("VELMORA_HOME");
    if (home.isEmpty()) return;
    // The XDG folders are where Qt (QStandardPaths) and the libraries below it (fontconfig,
    // GStreamer, Mesa, the web engine) keep what they write for the user; the configuration folder
    // is only read (the user's folder names) and stays the user's.
    const QString cache = QDir(home).filePath(QStringLiteral("cache"));
    const QString data = QDir(home).filePath(QStringLiteral("data"));
    // GStreamer's plugin registry takes many seconds to build from nothing (every plugin is
    // loaded once): a new home starts from the user's, read but never written there. A hard link
    // shares it without writing a byte (a copy is flushed to disk before the window can show);
    // GStreamer replaces a registry it rewrites instead of writing into it, so the user's stays
    // as it was. A copy where the link cannot be made (another disk, another owner).
    QString userCache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (userCache.isEmpty()) userCache = QDir::home().filePath(QStringLiteral(".cache"));
    const QDir userRegistry(QDir(userCache).filePath(QStringLiteral("gstreamer-1.0")));
    const QDir registry(QDir(cache).filePath(QStringLiteral("gstreamer-1.0")));
    for (const QString &name : userRegistry.entryList({QStringLiteral("registry.*.bin")}, QDir::Files)) {
        if (registry.exists(name) || !registry.mkpath(QStringLiteral("."))) continue;
        const QString from = userRegistry.filePath(name), to = registry.filePath(name);
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) QFile::copy(from, to);
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // A session without a runtime folder leaves each library to find a place of its own for its
    // sockets and locks: the sound library links one from the user's configuration folder
    // ("pulse/<machine>-runtime"), Qt makes one in the temporary folder. A private one below the
    // home takes the session's place; a session that has one keeps it (its bus and sound server
    // live there).
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir(home).filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
}

QString AppPaths::documents() { return resolve("documents", QStandardPaths::DocumentsLocation, false); }
QString AppPaths::temp() { return resolve("tmp", QStandardPaths::TempLocation, true); }
QString AppPaths::data() { return resolve("data", QStandardPaths::AppDataLocation, true); }
QString AppPaths::cache() { return resolve("cache", QStandardPaths::CacheLocation, true); }

}  // namespace core
