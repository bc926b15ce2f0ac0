/*
 * Supplies two ids and the host name. A missing id or a failed write is thrown as PlatformError,
 * which reaches the caller of the two coroutines when it awaits the task.
 */
#include "platform/linuxdeviceinfo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>

#include "core/apppaths.h"
#include "platform/platformerror.h"

namespace platform {

QString LinuxDeviceInfo::readOrCreateId(const QString &path) {
    static const QRegularExpression valid(QStringLiteral("^[0-9a-f-]{36}$"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(existing.readAll()).trimmed();
        // The pattern fits what toString writes below, so a stored id passes on the next read; an
        // empty or cut-off file falls through and is replaced.
        if (valid.match(id).hasMatch()) return id;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // QSaveFile puts the new content in place at commit, so a failed write leaves no half-written
    // id.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(id.toLatin1()) < 0 || !file.commit())
        throw PlatformError("cannot keep the device id in " + path.toStdString());
    return id;
}

QCoro::Task<QString> LinuxDeviceInfo::consistentId() {
    co_return readOrCreateId(QDir(core::AppPaths::data()).filePath(QStringLiteral("device_id")));
}

QCoro::Task<QString> LinuxDeviceInfo::plainId() {
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) throw PlatformError("the machine has no id");
    co_return QString::fromLatin1(id);
}

QString LinuxDeviceInfo::deviceName() { return QSysInfo::machineHostName(); }

}  // namespace platform
