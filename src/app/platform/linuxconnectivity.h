#pragma once
#include "platform/connectivity.h"

namespace core {
class ClockTimer;
}

namespace platform {

// Links as the system's network service reports them where it can tell them, else from the
// machine's network interfaces: every interface that is up, running, not a loopback and holds an
// address. The set is read again on every report of the service and every two seconds.
class LinuxConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit LinuxConnectivity(QObject *parent = nullptr);
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override;

    static QList<ConnectivityResult> currentLinks();
    static QList<ConnectivityResult> interfaceLinks();

private:
    core::ClockTimer *m_poll = nullptr;
    QList<ConnectivityResult> m_last;
};

}  // namespace platform
