#pragma once
#include <QList>
#include <QPointer>
#include <QtQml/qqml.h>

#include "platform/connectivity.h"
#include "provider/holder.h"

namespace core {
class ClockTimer;
}

// Whether the machine is online. The flag rises as soon as a mobile, Wi-Fi or Ethernet link is
// reported and drops only after 3 seconds without one; every offline report restarts the 3
// seconds and an online report within them cancels the drop. `linkUp` tells the grace apart:
// online with no drop pending, so a screen that waits for the link does not take the grace for
// its return.
class ConnectivityProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kOfflineGrace{3000};

    // `service` (not owned) is the source of link reports; null: the platform's.
    explicit ConnectivityProvider(QObject *parent, platform::Connectivity *service = nullptr);
    static ConnectivityProvider *create(QQmlEngine *, QJSEngine *);

    // Whether a report names a link the backend can be reached over: mobile, Wi-Fi or Ethernet.
    static bool usable(const QList<platform::ConnectivityResult> &results);

    bool isOnline() const { return m_isOnline; }
    // Online and the last report named a usable link. Changes within the grace are not
    // notified (the flag itself has not changed): a screen that needs them polls.
    bool linkUp() const;

    // One check, then watching every change report. A platform error of the check is logged
    // and watching still starts; any other failure passes on and nothing is watched.
    QCoro::Task<> initConnectivity();
    // Cancels the pending drop and stops watching.
    void dispose();

private:
    void _handleStatus(const QList<platform::ConnectivityResult> &results);
    void offlineGraceEnded();

    QPointer<platform::Connectivity> connectivity;
    bool m_isOnline = false;
    core::ClockTimer *offlineTimer = nullptr;
};
