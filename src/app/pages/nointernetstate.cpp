#include "pages/nointernetstate.h"

#include "core/clock.h"
#include "core/task.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/firstframe.h"
#include "utils/navigationutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"

NoInternetState::NoInternetState(QObject *parent) : QObject(parent) {}

bool NoInternetState::online() const { return connectivityProvider && connectivityProvider->isOnline(); }

void NoInternetState::start() {
    connectivityProvider = Holders::connectivity();
    connect(connectivityProvider, &Holder::changed, this, &NoInternetState::changed);
    emit changed();
    FirstFrame::after(this, [this] { _setTimer(); });
}

void NoInternetState::_setTimer() {
    // Owned by the holder, not the page: a tick after the page has gone still ends the poll.
    auto *timer = new core::ClockTimer(connectivityProvider);
    pollTimer = timer;
    QPointer<NoInternetState> state(this);
    QPointer<ConnectivityProvider> connectivity(connectivityProvider);
    connect(timer, &core::ClockTimer::timeout, timer, [timer, state, connectivity] {
        if (!connectivity || !connectivity->isOnline()) return;
        timer->stop();
        timer->deleteLater();
        if (state && PageGuard(state->m_page))
            core::spawn(Utils::redirectToMainPage(state->m_page), "NoInternet redirectToMainPage");
    });
    timer->start(kPollInterval);
}

void NoInternetState::goHome() {
    if (online() && PageGuard(m_page))
        core::spawn(Utils::redirectToMainPage(m_page), "NoInternet redirectToMainPage");
}

void NoInternetState::openDownloads() {
    if (!PageGuard(m_page)) return;
    core::spawn(Navigator::instance().push(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QStringLiteral("home")}},
                                           Navigator::Transition::Standard),
                "NoInternet MyDownloads");
}
