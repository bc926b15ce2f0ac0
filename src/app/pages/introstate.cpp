/*
 * Shows the intro pages already held, then fetches them and rebuilds the list once the request
 * ends. List and position are announced together through one signal. Both ways out meet in
 * leave(), which marks the intro as seen before it replaces the page's own route.
 */
#include "pages/introstate.h"

#include <algorithm>

#include "core/task.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"

IntroState::IntroState(QObject *parent) : QObject(parent) {}

void IntroState::start() {
    generalProvider = Holders::general();
    rebuild();
    core::spawn(_fetchIntro(), "Intro _fetchIntro");
}

QCoro::Task<> IntroState::_fetchIntro() {
    QPointer<IntroState> guard(this);
    GeneralProvider *general = generalProvider;
    if (!general) co_return;
    co_await general->getIntroPages();
    // The page can close during the await, so the guard is tested before any member is touched.
    if (guard && PageGuard(m_page)) rebuild();
}

void IntroState::rebuild() {
    m_pages.clear();
    if (generalProvider) {
        for (const auto &page : generalProvider->introScreenModel().result)
            m_pages.append(QVariantMap{{QStringLiteral("title"), page.title.value_or(QString())},
                                       {QStringLiteral("image"), page.image.value_or(QString())}});
    }
    // A shorter list pulls the position back: position 4 with 3 pages becomes 2. With no pages the
    // inner max keeps the upper bound at 0, as std::clamp needs.
    m_position = std::clamp(m_position, 0, std::max(0, pageCount() - 1));
    emit changed();
}

void IntroState::setPosition(int index) {
    if (index < 0 || index >= pageCount() || index == m_position) return;
    m_position = index;
    emit changed();
}

void IntroState::mainButtonTapped() {
    if (onLastPage()) leave();
}

void IntroState::skip() { leave(); }

void IntroState::leave() {
    if (!PageGuard(m_page)) return;
    Utils::setFirstTime();
    Navigator &navigator = Navigator::instance();
    core::spawn(navigator.replaceRoute(navigator.routeOf(m_page), QStringLiteral("Bottombar"), {},
                                       Navigator::Transition::Standard),
                "Intro leave");
}
