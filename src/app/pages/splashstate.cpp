#include "pages/splashstate.h"

#include <algorithm>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "main/myappstate.h"
#include "provider/connectivityprovider.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "utils/firstframe.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"

SplashState::SplashState(QObject *parent) : QObject(parent) {}

void SplashState::start() {
    generalProvider = Holders::general();
    connectivityProvider = Holders::connectivity();
    FirstFrame::after(this, [this] { core::spawn(_getData(), "Splash _getData"); });
}

QCoro::Task<> SplashState::_getData() {
    QPointer<SplashState> guard(this);
    m_deadline = core::Clock::instance().nowMs() + std::chrono::milliseconds(kIntroWait).count();
    if (connectivityProvider && connectivityProvider->isOnline() && generalProvider) {
        // Not awaited: a request the backend leaves unanswered would hold the splash until the
        // client gives it up, far past the bound.
        core::spawn(fetchSettings(), "Splash getGeneralsetting");
        if (!guard) co_return;
        const std::chrono::milliseconds left = remainingWait();
        if (!m_settingsSettled && left.count() > 0) co_await core::waitForSignal(this, &SplashState::settingsSettled, left);
    }
    if (!guard || !PageGuard(m_page)) co_return;
    core::spawn(isFirstCheck(), "Splash isFirstCheck");
}

QCoro::Task<> SplashState::fetchSettings() {
    QPointer<SplashState> guard(this);
    QPointer<GeneralProvider> general = generalProvider;
    try {
        co_await general->getGeneralsetting(m_page);
    } catch (const std::exception &error) {
        // Settings that cannot be read must not hold the start on the splash: the next page
        // decides with what the store already knows.
        TRACE("Splash getGeneralsetting failed", QString::fromUtf8(error.what()));
    }
    if (!guard) co_return;
    m_settingsSettled = true;
    emit settingsSettled();
}

std::chrono::milliseconds SplashState::remainingWait() const {
    if (!m_deadline) return kIntroWait;
    return std::chrono::milliseconds(std::max<qint64>(0, *m_deadline - core::Clock::instance().nowMs()));
}

QCoro::Task<> SplashState::isFirstCheck() {
    QPointer<SplashState> guard(this);
    Holders::home()->setLoading();
    // Deciding before the start-up has fetched the intro pages and the settings would never
    // show the intro on a normal start.
    const std::chrono::milliseconds left = remainingWait();
    if (left.count() > 0) co_await MyAppState::waitForIntroStep(left);
    if (!guard) co_return;
    const QString onboarding = Utils::configByStatus(QStringLiteral("on_boarding_screen_status"));
    seen = sharedPre.read(QStringLiteral("seen")).value_or(QStringLiteral("0"));
    if (!PageGuard(m_page)) co_return;
    const qsizetype pages = generalProvider ? generalProvider->introScreenModel().result.size() : 0;
    const QString next = nextPage(onboarding, seen, pages);
    TRACE("Splash next page", next);
    Navigator &navigator = Navigator::instance();
    // Its own route: a page the start-up opened above the splash (sign-in) stays on top.
    core::spawn(navigator.replaceRoute(navigator.routeOf(m_page), next, {}, Navigator::Transition::Standard),
                "Splash replace");
}

QString SplashState::nextPage(const QString &onboardingStatus, const QString &seen, qsizetype introPages) {
    if (onboardingStatus == QStringLiteral("1") && seen != QStringLiteral("1") && introPages > 0)
        return QStringLiteral("Intro");
    return QStringLiteral("Bottombar");
}
