#include "core/apppaths.h"

#include <QDir>
#include <QStandardPaths>

namespace core {

QString AppPaths::resolve(const char *sub, int standardLocation) {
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
    return path;
}

QString AppPaths::documents() { return resolve("documents", QStandardPaths::DocumentsLocation); }
QString AppPaths::temp() { return resolve("tmp", QStandardPaths::TempLocation); }
QString AppPaths::data() { return resolve("data", QStandardPaths::AppDataLocation); }
QString AppPaths::cache() { return resolve("cache", QStandardPaths::CacheLocation); }

}  // namespace core
