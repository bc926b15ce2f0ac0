/*
 * Turns the title's or trailer's address into a numeric Vimeo id and shows the embeddable player
 * for it in the base class's web view. Starting asks for landscape and then hands over to the base
 * class; the initialisation first obtains a playing slot where one is held, then picks the address
 * and shows the player. Going back gives the slot up under the same condition.
 */
#include "players/playervimeostate.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include "core/task.h"
#include "core/trace.h"
#include "players/orientationmanager.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"

PlayerVimeoState::PlayerVimeoState(QObject *parent) : HostedPlayerState(parent) {
    connect(bridge(), &WebViewBridge::loadingChanged, this, &PlayerVimeoState::changed);
}

QString PlayerVimeoState::extractVimeoId(const QString &address) {
    static const QRegularExpression form(QStringLiteral(R"(vimeo\.com/(?:video/)?(\d+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(address);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString PlayerVimeoState::idOf(const QString &address) {
    if (address.contains(QLatin1String("vimeo"))) return extractVimeoId(address);
    // Anything but digits would reach the player's address as a path.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString bare = address.trimmed();
    return digits.match(bare).hasMatch() ? bare : QString();
}

bool PlayerVimeoState::isLoading() const {
    // Nothing is chosen until the slot is settled, so the page counts as loading until then unless
    // a failure is set.
    if (!m_chosen) return failure().isEmpty();
    return failure().isEmpty() && (view().loading() || view().progress() < 100);
}

void PlayerVimeoState::start() {
    core::spawn(OrientationManager::forceLandscape(), "PlayerVimeo forceLandscape");
    HostedPlayerState::start();
}

QCoro::Task<> PlayerVimeoState::playerInit() {
    // The page may be destroyed while the slot request is awaited, so this guard is tested before
    // the object is touched again.
    QPointer<PlayerVimeoState> self(this);
    if (holdsSlot()) {
        bool goOn = false;
        try {
            goOn = co_await takeSlotOrAsk();
        } catch (const std::exception &e) {
            TRACE("PlayerVimeo slot request failed", e.what());
            if (self) fail(QStringLiteral("player_slot_failed"));
            co_return;
        }
        if (!goOn || !self) co_return;
    }
    m_vimeoVideoId = idOf(titlePlay() ? m_model.videoUrl : m_model.trailerUrl);
    TRACE("PlayerVimeo video id", m_vimeoVideoId);
    QUrl url = HostedPlayerEndpoints::withId(endpoints().vimeoPlayerRoot, m_vimeoVideoId);
    // An empty address stays empty: a query added to it would make it look like something to load.
    if (!url.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("autoplay"), QStringLiteral("1"));
        url.setQuery(query);
    }
    m_chosen = true;
    showPlayer(url);
    if (titlePlay()) countView();
}

QCoro::Task<> PlayerVimeoState::onBackPressed() {
    leaveLandscape();
    // Spawned rather than awaited, so the page closes without waiting for the answer.
    if (holdsSlot()) core::spawn(Holders::player()->addRemoveDevice(2), "PlayerVimeo release slot");
    closePage(false);
    co_return;
}
