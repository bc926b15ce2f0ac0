#pragma once
#include <QCoro/QCoroTask>
#include <QString>

namespace platform {

// Identifiers of this installation. Failures are PlatformError.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // Stays the same for this installation across starts.
    virtual QCoro::Task<QString> consistentId() = 0;
    // The platform's own device identifier.
    virtual QCoro::Task<QString> plainId() = 0;
    virtual QString deviceName() = 0;
};

}  // namespace platform
