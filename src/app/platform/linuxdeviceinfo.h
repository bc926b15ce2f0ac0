#pragma once
#include "platform/deviceinfo.h"

namespace platform {

// The stable id is a random UUID made at the first start and kept in the application's data
// folder; the plain id is the machine's id.
class LinuxDeviceInfo : public DeviceInfo {
public:
    QCoro::Task<QString> consistentId() override;
    QCoro::Task<QString> plainId() override;
    QString deviceName() override;

    static QString readOrCreateId(const QString &file);
};

}  // namespace platform
