/*
 * Watches for the network's return in two ways: the holder's signal and a timer started after the
 * first frame. Both update m_shownOnline, the value last announced to the view, so a tick emits
 * only when the link differs from it. The first tick that finds a link ends the poll and, if the
 * page is still open, redirects to the main page.
 */
#include "pages/nointernetstate.h"

#include "core/clock.h"
#include "core/task.h"
#include "navigation/navigationutils.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/firstframe.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"

NoInternetState::NoInternetState(QObject *parent) : QObject(parent) {}

bool NoInternetState::online() const { return connectivityProvider && connectivityProvider->linkUp(); }

void NoInternetState::start() {
    connectivityProvider = Holders::connectivity();
    m_shownOnline = online();
    connect(connectivityProvider, &Holder::changed, this, [this] {
        m_shownOnline = online();
        emit changed();
    });
    emit changed();
    FirstFrame::after(this, [this] { _setTimer(); });
}

void NoInternetState::_setTimer() {
    // Owned by the holder, not the page: a tick after the page has gone still ends the poll.
    auto *timer = new core::ClockTimer(connectivityProvider);
    pollTimer = timer;
    // Weak pointers, because the lambda can outlive the page; a missing holder reads as no link.
    QPointer<NoInternetState> state(this);
    QPointer<ConnectivityProvider> connectivity(connectivityProvider);
    connect(timer, &core::ClockTimer::timeout, timer, [timer, state, connectivity] {
        const bool up = connectivity && connectivity->linkUp();
        // The holder tells only its flag: a link that comes and goes within its grace is seen here.
        if (state && up != state->m_shownOnline) {
            state->m_shownOnline = up;
            emit state->changed();
        }
        if (!up) return;
        // Stopped before the redirect so that no later tick starts a second one. Deletion is
        // deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        if (state && PageGuard(state->m_page))
            core::spawn(Utils::redirectToMainPage(state->m_page), "NoInternet redirectToMainPage");
    });
    timer->start(kPollInterval);
}

void NoInternetState::goHome() {
    // Asks for the link afresh instead of relying on m_shownOnline, which can lag by one poll
    // interval.
    if (online() && PageGuard(m_page))
        core::spawn(Utils::redirectToMainPage(m_page), "NoInternet redirectToMainPage");
}

void NoInternetState::openDownloads() {
    if (!PageGuard(m_page)) return;
    core::spawn(Navigator::instance().push(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QStringLiteral("home")}},
                                           Navigator::Transition::Standard),
                "NoInternet MyDownloads");
}
