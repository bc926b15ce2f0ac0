/*
 * Runs a pager of short episodes for one series: it loads the series details, then the episodes of
 * the first season, and prepares players for the first few. Details, episodes and the chosen
 * season live in the shared clips holder, while the players and the current position come from the
 * base feed. Until m_loaded is set, the holder's episodes are treated as not belonging to this
 * page and the list reads as empty. A season change goes through the same holder call under a
 * window-wide overlay, and m_seasonChanging keeps the pager's own events out meanwhile.
 */
#include "pages/clips/clipsepisodesstate.h"

#include <QPointer>

#include "core/record.h"
#include "core/task.h"
#include "core/trace.h"
#include "platform/playerplatform.h"
#include "players/videocontroller.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/firstframe.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/snackbarutils.h"

ClipsEpisodesState::ClipsEpisodesState(QObject *parent)
    : ShortFeedState(parent), clipsProvider(Holders::clips()) {
    connect(clipsProvider, &Holder::changed, this, [this] {
        // The pager's model is rebuilt only when the episode list itself changed.
        const void *now = clipsProvider->clipEpisodesModel().result.constData();
        // The address of the list's data is compared, not its contents, which keeps the check
        // cheap on each change of the holder. The pointer is only compared and must not be read
        // through, since its list may be gone.
        if (now != m_shownEpisodes) {
            m_shownEpisodes = now;
            emit episodesChanged();
        }
        emit changed();
    });
    connect(this, &ShortFeedState::currentChanged, this, &ClipsEpisodesState::changed);
}

// The players are released with the page, so none plays on after it.
ClipsEpisodesState::~ClipsEpisodesState() { m_players.releaseAll(); }

bool ClipsEpisodesState::loading() const { return clipsProvider->epiLoading(); }

int ClipsEpisodesState::count() const {
    return m_loaded ? int(clipsProvider->clipEpisodesModel().result.size()) : 0;
}

bool ClipsEpisodesState::empty() const { return !loading() && count() == 0; }

QVariantList ClipsEpisodesState::episodes() const {
    QVariantList out;
    if (!m_loaded) return out;
    const auto &list = clipsProvider->clipEpisodesModel().result;
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap episode = rec::toVariant(list.at(i));
        // The lock is worked out here and added to the record's own fields, so the delegate needs
        // no rule of its own.
        episode.insert(QStringLiteral("locked"), checkPremium(i));
        out.append(episode);
    }
    return out;
}

QVariantList ClipsEpisodesState::seasons() const {
    QVariantList out;
    const auto &detail = clipsProvider->contentDetailModel().result;
    if (detail.isEmpty()) return out;
    for (const auto &s : detail.first().season)
        out.append(QVariantMap{{QStringLiteral("name"), s.name.value_or(QStringLiteral("-"))}});
    return out;
}

int ClipsEpisodesState::season() const { return clipsProvider->season(); }

bool ClipsEpisodesState::checkPremium(int index) const {
    const auto &list = clipsProvider->clipEpisodesModel().result;
    if (index < 0 || index >= list.size()) return false;
    // Locked means premium and not bought: isPremium 1 with isBuy 0 is locked, isPremium 1 with
    // isBuy 1 is not.
    return list.at(index).isPremium == 1 && list.at(index).isBuy != 1;
}

bool ClipsEpisodesState::isFreeOrBuy(int index) const {
    const auto &list = clipsProvider->clipEpisodesModel().result;
    if (index < 0 || index >= list.size()) return false;
    // Not the exact opposite of checkPremium(): an index outside the list gives false in both, and
    // so does an isPremium that is neither 0 nor 1 on an episode not bought.
    return list.at(index).isPremium == 0 || list.at(index).isBuy == 1;
}

QUrl ClipsEpisodesState::source(int index) const {
    const auto &list = clipsProvider->clipEpisodesModel().result;
    if (index < 0 || index >= list.size()) return {};
    return QUrl(list.at(index).video320.value_or(QString()));
}

qint64 ClipsEpisodesState::seriesId() const {
    const auto &detail = clipsProvider->contentDetailModel().result;
    return detail.isEmpty() ? 0 : detail.first().id.value_or(0);
}

void ClipsEpisodesState::start() {
    if (m_started) return;
    m_started = true;
    // Episodes already in the holder are noted as seen, so a change that leaves that list alone
    // does not raise episodesChanged.
    m_shownEpisodes = clipsProvider->clipEpisodesModel().result.constData();
    FirstFrame::after(this, [this] { core::spawn(getData(), "ClipsEpisodes getData"); });
}

QCoro::Task<> ClipsEpisodesState::getData() {
    QPointer<ClipsEpisodesState> self(this);
    ClipsProvider *holder = clipsProvider;
    try {
        // The details have to come first, because the season ids used for the episodes are read
        // from them.
        QCoro::Task<> details = holder->getShortsDetails(m_typeId, m_videoType, m_videoId, detailsSubVideoType());
        co_await std::move(details);
        if (!self || !pageShown()) co_return;
        const auto &detail = clipsProvider->contentDetailModel().result;
        // Without a season there are no episodes to ask for; m_loaded stays false and count()
        // stays 0.
        if (detail.isEmpty() || detail.first().season.isEmpty()) co_return;
        QCoro::Task<> episodes = getAllEpisodes();
        co_await std::move(episodes);
    } catch (const std::exception &error) {
        TRACE("ClipsEpisodes load failed", QString::fromUtf8(error.what()));
        co_return;
    }
    // A page closed meanwhile prepares nothing: its players would outlive it.
    if (!self || !pageShown()) co_return;
    // Only now are the holder's episodes this series' own: before, they may be another's.
    m_loaded = true;
    emit episodesChanged();
    emit changed();
    // Has to follow m_loaded, because count() is 0 before that and nothing would be prepared.
    preLoadEpisodes();
}

QCoro::Task<> ClipsEpisodesState::getAllEpisodes() {
    // The season index is set together with asking for that season's episodes, so the selection
    // matches the list that arrives.
    clipsProvider->setSeason(0);
    const auto &detail = clipsProvider->contentDetailModel().result;
    const qint64 seasonId =
        detail.isEmpty() || detail.first().season.isEmpty() ? 0 : detail.first().season.first().id.value_or(0);
    ClipsProvider *holder = clipsProvider;
    QCoro::Task<> load = holder->getEpisodesBySeason(m_videoId, seasonId);
    co_await std::move(load);
}

void ClipsEpisodesState::preLoadEpisodes() {
    if (count() == 0) return;
    // The first five positions are prepared, both on opening and after a season change.
    m_players.prepareAll({0, 1, 2, 3, 4});
}

void ClipsEpisodesState::showSystemBars() {
    core::spawn(platform::PlayerPlatform::systemUi().setEnabledSystemUiMode(
                    QStringLiteral("manual"), {QStringLiteral("top"), QStringLiteral("bottom")}),
                "ClipsEpisodes system bars");
}

void ClipsEpisodesState::pageChanged(int index) {
    // The pager empties and refills under the first load and a season change.
    if (!m_loaded || m_seasonChanging) return;
    showSystemBars();
    ShortFeedState::pageChanged(index);
}

void ClipsEpisodesState::jumpTo(int index) {
    if (index < 0 || index >= count()) return;
    // Only asks the view to move; the current position is not changed here.
    emit moveRequested(index, 0);
}

void ClipsEpisodesState::seasonChange(int position, QObject *sheet) {
    // Choosing the season already shown does nothing, and a second choice waits for no turn: it is
    // dropped while one is loading.
    if (position == clipsProvider->season() || m_seasonChanging) return;
    core::spawn(onSeasonChange(position, sheet), "ClipsEpisodes onSeasonChange");
}

// The sheet is held by a QPointer, since the viewer may close it before the episodes arrive.
QCoro::Task<> ClipsEpisodesState::onSeasonChange(int position, QPointer<QObject> sheet) {
    QPointer<ClipsEpisodesState> self(this);
    ClipsProvider *holder = clipsProvider;
    // Kept so that a failed load can put the old selection back.
    const int before = holder->season();
    const auto &detail = holder->contentDetailModel().result;
    const qint64 series = seriesId();
    qint64 seasonId = 0;
    // A position outside the season list leaves the id at 0.
    if (!detail.isEmpty() && position >= 0 && position < detail.first().season.size())
        seasonId = detail.first().season.at(position).id.value_or(0);

    // From here pageChanged() ignores the pager, which empties and refills while the episodes are
    // replaced.
    m_seasonChanging = true;
    LoadingOverlay::instance().show();
    if (VideoController *p = m_players.player(current()); p && p->isPlaying()) p->pause();
    holder->setEpiLoading();
    holder->setSeason(position);
    try {
        QCoro::Task<> load = holder->getEpisodesBySeason(series, seasonId);
        co_await std::move(load);
    } catch (const std::exception &error) {
        // The overlay would otherwise hold the whole window: the season shown stays selected
        // and the viewer hears why nothing changed.
        TRACE("ClipsEpisodes season change failed", QString::fromUtf8(error.what()));
        LoadingOverlay::instance().hide();
        // The holder and the overlay are shared and outlast the page, so both are put right before
        // the check for self.
        holder->setSeason(before);
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("season_load_failed"), true);
        if (!self) co_return;
        m_seasonChanging = false;
        // Playback resumes only on a player that is initialized and an episode that may be played.
        if (VideoController *p = m_players.player(current()); p && p->isInitialized() && playable(current()))
            core::spawn(p->play(), "ClipsEpisodes resume");
        co_return;
    }
    if (!self) {
        // The overlay covers the window, not just this page, so it has to be hidden even when the
        // page is gone.
        LoadingOverlay::instance().hide();
        co_return;
    }
    // The old season's players go first, then the position returns to 0 and the view is told to
    // follow. m_seasonChanging is cleared only after that, so a page event raised during the move
    // is ignored.
    m_players.releaseAll();
    m_players.resetCurrent(0);
    emit moveRequested(0, 0);
    m_seasonChanging = false;
    preLoadEpisodes();
    LoadingOverlay::instance().hide();
    if (!pageShown()) co_return;
    // The all-episodes sheet the season was chosen in.
    if (sheet) Navigator::instance().popRouteOf(sheet);
    emit changed();
}
