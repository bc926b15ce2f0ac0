#include "platform/linuxconnectivity.h"

#include <QNetworkInterface>
#include <chrono>

#include "core/clock.h"

namespace platform {

LinuxConnectivity::LinuxConnectivity(QObject *parent) : Connectivity(parent) {
    m_last = currentLinks();
    m_poll = new core::ClockTimer(this);
    connect(m_poll, &core::ClockTimer::timeout, this, [this] {
        const auto now = currentLinks();
        if (now == m_last) return;
        m_last = now;
        emit changed(now);
    });
    m_poll->start(std::chrono::seconds(2));
}

QCoro::Task<QList<ConnectivityResult>> LinuxConnectivity::checkConnectivity() {
    co_return currentLinks();
}

QList<ConnectivityResult> LinuxConnectivity::currentLinks() {
    QList<ConnectivityResult> links;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack) || nic.addressEntries().isEmpty())
            continue;
        ConnectivityResult kind = ConnectivityResult::Other;
        switch (nic.type()) {
        case QNetworkInterface::Ethernet: kind = ConnectivityResult::Ethernet; break;
        case QNetworkInterface::Wifi:
        case QNetworkInterface::Ieee802154: kind = ConnectivityResult::Wifi; break;
        case QNetworkInterface::Ppp:
        case QNetworkInterface::Phonet: kind = ConnectivityResult::Mobile; break;
        case QNetworkInterface::Ieee1394:
        case QNetworkInterface::CanBus: kind = ConnectivityResult::Other; break;
        case QNetworkInterface::Virtual: kind = ConnectivityResult::Vpn; break;
        default: kind = ConnectivityResult::Other; break;
        }
        if (!links.contains(kind)) links.append(kind);
    }
    if (links.isEmpty()) links.append(ConnectivityResult::None);
    return links;
}

}  // namespace platform
