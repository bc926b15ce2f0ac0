#pragma once
#include "platform/deviceinfo.h"
#include "platform/platformerror.h"

namespace platform {

// Test stand-in: fixed ids, or a platform failure when `fail` is set.
class FakeDeviceInfo : public DeviceInfo {
public:
    QString id = QStringLiteral("fake-device-id");
    bool fail = false;
    QCoro::Task<QString> consistentId() override {
        if (fail) throw PlatformError("no device id");
        co_return QString(id);
    }
    QCoro::Task<QString> plainId() override {
        if (fail) throw PlatformError("no device id");
        co_return QStringLiteral("fake-plain-id");
    }
    QString deviceName() override { return QStringLiteral("fake-device"); }
};

}  // namespace platform
