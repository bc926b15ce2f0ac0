/*
 * Adds to a feed item what an episode page needs: the lock, the speed, the overlay, the episodes
 * sheet and the view count. The lock is asked of the feed on each call, while the series and
 * episode records come from the clips holder. start() counts the view after the first frame and,
 * if the page follows routes, connects onPush() and onPop(), which pause and resume the player.
 * The sheet sets the holder's dialog flag, and while that is set route changes leave the player
 * alone.
 */
#include "pages/clips/episodeplayerstate.h"

#include <QPointer>

#include "core/task.h"
#include "model/sharemodel.h"
#include "pages/clips/heldseries.h"
#include "pages/clips/clipsepisodesstate.h"
#include "platform/playerplatform.h"
#include "players/videocontroller.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/firstframe.h"
#include "navigation/navigationutils.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/shareutils.h"

using namespace std::chrono;

namespace {
// Null for an index outside the list. The pointer leads into the holder's own list, so use it at
// once and don't keep it across a reload.
const clipepisodesmodel::Result *episodeAt(int index) {
    const auto &list = Holders::clips()->clipEpisodesModel().result;
    return index >= 0 && index < list.size() ? &list.at(index) : nullptr;
}

}  // namespace

const QList<double> &EpisodePlayerState::speeds() {
    static const QList<double> list{0.5, 1.0, 1.5, 2.0};
    return list;
}

QString EpisodePlayerState::duration2String(microseconds duration) {
    if (duration < seconds(1)) return QStringLiteral("00:00");
    // Fractions of a second are cut, not rounded: 75 min 3.9 s gives 4503 whole seconds, 4503 / 60
    // = 75 and 4503 % 60 = 3, so "75:03".
    const qint64 total = duration_cast<seconds>(duration).count();
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

EpisodePlayerState::EpisodePlayerState(QObject *parent) : FeedItemState(parent) {}

// Without a ClipsEpisodesState as feed the cast gives null, and both this and freeOrBuy() are
// false; neither can stand in for the negation of the other.
bool EpisodePlayerState::locked() const {
    auto *episodes = qobject_cast<ClipsEpisodesState *>(feed());
    return episodes && episodes->checkPremium(index());
}

bool EpisodePlayerState::freeOrBuy() const {
    auto *episodes = qobject_cast<ClipsEpisodesState *>(feed());
    return episodes && episodes->isFreeOrBuy(index());
}

QString EpisodePlayerState::speedText() const { return Utils::shownDigits(QString::number(speed(), 'f', 1)) + QLatin1Char('x'); }

QString EpisodePlayerState::positionText() const {
    return Utils::shownDigits(duration2String(player() ? player()->position() : microseconds(0)));
}

QString EpisodePlayerState::durationText() const {
    return Utils::shownDigits(duration2String(player() ? player()->duration() : microseconds(0)));
}

void EpisodePlayerState::start() {
    FeedItemState::start();
    // A page closed before its first frame was never seen: no view.
    FirstFrame::after(this, [this] {
        if (stillShown()) addViewAPI();
    });
    // The flag is read only here, so it has to be set before start(). The unique connections keep
    // a repeated call from running the slots twice for one route change.
    if (m_followsRoutes) {
        RouteObserver *observer = Navigator::instance().routeObserver();
        connect(observer, &RouteObserver::didPush, this, &EpisodePlayerState::onPush, Qt::UniqueConnection);
        connect(observer, &RouteObserver::didPop, this, &EpisodePlayerState::onPop, Qt::UniqueConnection);
    }
}

// On a push, previous is the page being covered; on a pop, the page that comes back. Both slots
// act only if that is the route holding this item.
bool EpisodePlayerState::coversPage(const RouteInfo &previous) const {
    // Only the episode in view follows: a neighbour the pager keeps must not start playing.
    return active() && player() && !previous.isNull() && previous == Navigator::instance().routeOf(this) &&
           !Holders::clips()->dialogOpen();
}

void EpisodePlayerState::onPush(const RouteInfo &, const RouteInfo &previous) {
    if (coversPage(previous)) player()->pause();
}

void EpisodePlayerState::onPop(const RouteInfo &, const RouteInfo &previous) {
    if (!coversPage(previous)) return;
    // The lock is asked again on return, and a locked episode is paused rather than resumed.
    if (locked()) {
        player()->pause();
    } else {
        play();
    }
    emit changed();
}

void EpisodePlayerState::addViewAPI() {
    const auto *s = clips::heldSeries();
    // A missing record or field is sent as 0; the view is still reported.
    const auto *e = episodeAt(index());
    core::spawn(Holders::clips()->addViewCount(s ? s->id.value_or(0) : 0, s ? s->videoType.value_or(0) : 0,
                                               e ? e->id.value_or(0) : 0),
                "EpisodePlayer addViewCount");
}

// Brings the overlay back if the episode ended in the full-screen view. The caller emits changed()
// right after, so none is needed here.
void EpisodePlayerState::stoppedAtEnd() { m_controlsVisible = true; }

void EpisodePlayerState::toggleFullScreen() {
    m_controlsVisible = !m_controlsVisible;
    auto &ui = platform::PlayerPlatform::systemUi();
    if (m_controlsVisible) {
        core::spawn(ui.setEnabledSystemUiMode(QStringLiteral("manual"), {QStringLiteral("top"), QStringLiteral("bottom")}),
                    "EpisodePlayer system bars");
    } else {
        core::spawn(ui.setEnabledSystemUiMode(QStringLiteral("manual"), {}), "EpisodePlayer system bars");
    }
    emit changed();
}

void EpisodePlayerState::changeSpeed() {
    // Wraps around: from index 3 (2.0) the next is (3 + 1) % 4 = 0, which is 0.5.
    m_speedIndex = (m_speedIndex + 1) % int(speeds().size());
    if (player()) player()->setPlaybackSpeed(speed());
    emit changed();
}

void EpisodePlayerState::back() {
    // Hidden with the rest of the overlay in the full-screen view.
    if (!m_controlsVisible || !stillShown()) return;
    Navigator::instance().popRouteOf(this);
}

void EpisodePlayerState::openEpisodes() {
    if (!stillShown()) return;
    core::spawn(episodesSheet(), "EpisodePlayer episodes sheet");
}

QCoro::Task<> EpisodePlayerState::episodesSheet() {
    QPointer<EpisodePlayerState> self(this);
    ClipsProvider *holder = Holders::clips();
    QPointer<ClipsProvider> guard(holder);
    // Set before the sheet opens, so coversPage() is already false for route changes during its
    // time on screen.
    holder->setDialogState(true);
    QCoro::Task<QVariant> sheet = Navigator::instance().showBottomSheet(
        QStringLiteral("ClipsEpisodesSheet"),
        {{QStringLiteral("feed"), QVariant::fromValue<QObject *>(feed())}, {QStringLiteral("ownIndex"), index()}});
    co_await std::move(sheet);
    // The page and the holder may each be gone by now and are tested separately: the flag must be
    // cleared even if this page was closed, or other episodes would go on ignoring route changes.
    if (guard) guard->setDialogState(false);
    if (self) emit changed();
}

void EpisodePlayerState::share() {
    Utils::openShareDialog(this, clips::seriesShare(clips::heldSeries()));
}

void EpisodePlayerState::visibleFraction(double fraction) {
    if (locked() || !ready() || !stillShown()) return;
    // Exactly 0.8 falls on the pausing side. The playing() checks keep repeated reports from
    // sending the same command again.
    if (fraction > 0.8) {
        if (!playing()) play();
    } else if (playing()) {
        player()->pause();
    }
}

void EpisodePlayerState::playPausePressed() {
    if (locked() || !ready()) return;
    if (playing()) {
        player()->pause();
    } else {
        play();
    }
    emit changed();
}

void EpisodePlayerState::subscribe() {
    if (!stillShown()) return;
    // Nothing is reloaded afterwards: the episode stays locked until the feed loads again.
    core::spawn(Utils::openSubscription(this), "EpisodePlayer subscribe");
}
