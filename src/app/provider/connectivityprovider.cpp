/*
 * Turns the link reports of a platform service into an online flag that rises at once and falls
 * late. initConnectivity passes the result of a first check to _handleStatus, then connects the
 * same handler to the service's change signal, so both sources follow one rule. A usable report
 * stops the timer; any other report restarts it, and its timeout lowers the flag in
 * offlineGraceEnded. The timer doubles as state, since linkUp reads whether it is running.
 */
#include "provider/connectivityprovider.h"

#include <QStringList>

#include "core/clock.h"
#include "core/trace.h"
#include "platform/platformerror.h"
#include "platform/platformservices.h"
#include "provider/holders.h"

namespace {
using platform::ConnectivityResult;

QString kindName(ConnectivityResult kind) {
    switch (kind) {
    case ConnectivityResult::None: return QStringLiteral("none");
    case ConnectivityResult::Mobile: return QStringLiteral("mobile");
    case ConnectivityResult::Wifi: return QStringLiteral("wifi");
    case ConnectivityResult::Ethernet: return QStringLiteral("ethernet");
    case ConnectivityResult::Vpn: return QStringLiteral("vpn");
    case ConnectivityResult::Bluetooth: return QStringLiteral("bluetooth");
    case ConnectivityResult::Other: return QStringLiteral("other");
    }
    return QStringLiteral("other");
}
}  // namespace

// One usable kind is enough whatever else is listed: {Vpn, Wifi} gives true, while {Vpn} alone and
// an empty list give false.
bool ConnectivityProvider::usable(const QList<ConnectivityResult> &results) {
    return results.contains(ConnectivityResult::Mobile) || results.contains(ConnectivityResult::Wifi) ||
           results.contains(ConnectivityResult::Ethernet);
}

ConnectivityProvider::ConnectivityProvider(QObject *parent, platform::Connectivity *service)
    : Holder(parent), connectivity(service ? service : &platform::PlatformServices::connectivity()) {}

ConnectivityProvider *ConnectivityProvider::create(QQmlEngine *, QJSEngine *) { return Holders::connectivity(); }

QCoro::Task<> ConnectivityProvider::initConnectivity() {
    QPointer<ConnectivityProvider> guard(this);
    QPointer<platform::Connectivity> service = connectivity;
    if (!service) co_return;
    try {
        const QList<ConnectivityResult> results = co_await service->checkConnectivity();
        if (!guard) co_return;
        _handleStatus(results);
    } catch (const platform::PlatformError &error) {
        TRACE("Couldn't check connectivity status: ", QString::fromUtf8(error.what()));
    }
    // After a logged error nothing has checked yet that both objects outlived the wait. The unique
    // connection keeps a second call from making _handleStatus run twice per report.
    if (!guard || !service) co_return;
    connect(service, &platform::Connectivity::changed, this, &ConnectivityProvider::_handleStatus,
            Qt::UniqueConnection);
}

bool ConnectivityProvider::linkUp() const { return m_isOnline && !(offlineTimer && offlineTimer->isActive()); }

void ConnectivityProvider::_handleStatus(const QList<ConnectivityResult> &results) {
    if (usable(results)) {
        if (offlineTimer) offlineTimer->stop();
        if (!m_isOnline) {
            m_isOnline = true;
            QStringList names;
            for (ConnectivityResult kind : results) names << kindName(kind);
            TRACE("connectivity", names.join(QStringLiteral(", ")));
            notifyListeners();
        }
        return;
    }
    if (!offlineTimer) {
        offlineTimer = new core::ClockTimer(this);
        offlineTimer->setSingleShot(true);
        connect(offlineTimer, &core::ClockTimer::timeout, this, &ConnectivityProvider::offlineGraceEnded);
    }
    // Offline reports at 0 s and 2 s lower the flag at 5 s, not at 3 s.
    offlineTimer->stop();
    offlineTimer->start(kOfflineGrace);
}

void ConnectivityProvider::offlineGraceEnded() {
    // The timer also runs when the flag never rose; there is no change to notify then.
    if (!m_isOnline) return;
    m_isOnline = false;
    notifyListeners();
}

void ConnectivityProvider::dispose() {
    if (offlineTimer) offlineTimer->stop();
    if (connectivity) disconnect(connectivity, nullptr, this, nullptr);
}
