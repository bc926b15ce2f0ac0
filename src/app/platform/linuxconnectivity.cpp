/*
 * Tells which kinds of network link the machine has and emits changed when the answer differs from
 * the last one. currentLinks asks Qt's network information object first and turns to
 * interfaceLinks when that cannot name a medium. The constructor takes a first reading into
 * m_last, then hooks the service's signals and a timer to one report step, which reads again and
 * compares.
 */
#include "platform/linuxconnectivity.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <chrono>

#include "core/clock.h"

namespace platform {

LinuxConnectivity::LinuxConnectivity(QObject *parent) : Connectivity(parent) {
    m_last = currentLinks();
    const auto report = [this] {
        const auto now = currentLinks();
        // One change can reach this step through both service signals and the poll; comparing with
        // m_last lets it be emitted once.
        if (now == m_last) return;
        m_last = now;
        emit changed(now);
    };
    // The system's network service, where one answers, tells changes as they happen; the poll
    // covers systems without one and a service that cannot tell the link.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation *info = QNetworkInformation::instance()) {
            // Passing this as the context object ends the connection together with the
            // LinuxConnectivity, which the captured pointer needs because the information object
            // can outlive it.
            connect(info, &QNetworkInformation::reachabilityChanged, this, report);
            connect(info, &QNetworkInformation::transportMediumChanged, this, report);
        }
    }
    m_poll = new core::ClockTimer(this);
    connect(m_poll, &core::ClockTimer::timeout, this, report);
    m_poll->start(std::chrono::seconds(2));
}

// Leaves m_last alone, so a change first seen here is still announced by the next report.
QCoro::Task<QList<ConnectivityResult>> LinuxConnectivity::checkConnectivity() {
    co_return currentLinks();
}

QList<ConnectivityResult> LinuxConnectivity::currentLinks() {
    if (const QNetworkInformation *info = QNetworkInformation::instance()) {
        // Disconnected settles the answer even if an interface still holds an address.
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {ConnectivityResult::None};
        // With the reachability unknown the medium is not consulted; that case and an unknown
        // medium both end in interfaceLinks.
        if (info->reachability() != QNetworkInformation::Reachability::Unknown) {
            switch (info->transportMedium()) {
            case QNetworkInformation::TransportMedium::Ethernet: return {ConnectivityResult::Ethernet};
            case QNetworkInformation::TransportMedium::WiFi: return {ConnectivityResult::Wifi};
            case QNetworkInformation::TransportMedium::Cellular: return {ConnectivityResult::Mobile};
            case QNetworkInformation::TransportMedium::Bluetooth: return {ConnectivityResult::Bluetooth};
            case QNetworkInformation::TransportMedium::Unknown: break;
            }
        }
    }
    return interfaceLinks();
}

QList<ConnectivityResult> LinuxConnectivity::interfaceLinks() {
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
        // Each kind is listed once, in the order first met: two Ethernet cards and a Wifi one give
        // Ethernet, Wifi.
        if (!links.contains(kind)) links.append(kind);
    }
    // The result is never empty: with no usable interface it holds None alone.
    if (links.isEmpty()) links.append(ConnectivityResult::None);
    return links;
}

}  // namespace platform
