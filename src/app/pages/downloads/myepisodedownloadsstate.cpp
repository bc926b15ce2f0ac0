/*
 * Shows one show's downloaded episodes season by season and deletes them with whatever they leave
 * empty. m_videoId and the type members have to be set before start(), as getData() filters the
 * session's boxes by the show's id. m_mySeasonList holds the show's seasons and m_myEpisodeList
 * the episodes of one season, while the index of that season lives in the shared download holder.
 * selectSeason() swaps the episodes, and row positions are resolved against the current ones.
 * Deletion climbs from the episode to its season and then to the show's title record.
 */
#include "pages/downloads/myepisodedownloadsstate.h"

#include "core/task.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "pages/downloads/downloadedtitles.h"
#include "provider/holders.h"
#include "provider/videodownloadprovider.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/shareutils.h"

using downloads::DownloadItem;
using downloads::EpisodeItem;
using downloads::SessionItem;

namespace {

// Labels and answers at once: openMore() puts them into the sheet's entries and sheetChose()
// compares the chosen text with them.
const QString kWatch = QStringLiteral("watch_now");
const QString kDelete = QStringLiteral("delete_download");
const QString kShare = QStringLiteral("share");
const QString kDetails = QStringLiteral("view_details");

QVariantMap entry(const char *icon, const QString &label) {
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), label}};
}

}  // namespace

MyEpisodeDownloadsState::MyEpisodeDownloadsState(QObject *parent)
    : QObject(parent), m_downloadProvider(Holders::videoDownload()) {
    // selectedSeason() and downloading() read the holder live, so its changes are passed on as
    // this page's own; without this the tabs and the placeholder would go stale.
    connect(m_downloadProvider, &Holder::changed, this, &MyEpisodeDownloadsState::changed);
}

MyEpisodeDownloadsState::~MyEpisodeDownloadsState() {
    // The holder is held by a QPointer, which turns null if the holder is destroyed before the
    // page.
    if (m_downloadProvider) m_downloadProvider->clearProvider();
}

QStringList MyEpisodeDownloadsState::seasons() const {
    QStringList names;
    if (!m_mySeasonList) return names;
    for (const SessionItem &season : *m_mySeasonList) names << season.name.value_or(QStringLiteral("-"));
    return names;
}

int MyEpisodeDownloadsState::selectedSeason() const {
    // -1 stands both for no chosen season and for a holder that is gone, and it fails the range
    // test in deleteFromDownloads().
    return m_downloadProvider ? int(m_downloadProvider->selectedSeason().value_or(-1)) : -1;
}

bool MyEpisodeDownloadsState::downloading() const { return m_downloadProvider && m_downloadProvider->isDownloading(); }

QVariantList MyEpisodeDownloadsState::rows() const {
    QVariantList out;
    if (!m_myEpisodeList) return out;
    for (const EpisodeItem &item : *m_myEpisodeList) {
        const qint64 duration = item.videoDuration.value_or(0);
        // The keys are those of MyDownloadsState::rows(), with `isShow` fixed to false and `year`
        // left empty. The episode's `description` fills the name; its `name` is used in the shared
        // text instead.
        out.append(QVariantMap{
            {QStringLiteral("name"), item.description.value_or(QString())},
            {QStringLiteral("isShow"), false},
            {QStringLiteral("picture"), item.landscape.value_or(QString())},
            {QStringLiteral("year"), QString()},
            {QStringLiteral("duration"), duration >= 1 ? Utils::convertInMin(duration) : QString()},
            {QStringLiteral("premium"), item.isPremium.value_or(0) == 1},
            {QStringLiteral("rent"), item.isRent.value_or(0) == 1},
        });
    }
    return out;
}

void MyEpisodeDownloadsState::start() {
    FirstFrame::after(this, [this] { getData(); });
}

QList<EpisodeItem> MyEpisodeDownloadsState::episodesOf(const utils::Box &episodes,
                                                       std::optional<qint64> seasonId) const {
    QList<EpisodeItem> out;
    // An episode's `sessionId` is the id of its season, and absent ids count as 0 on both sides.
    // With m_videoId 12 and season 3, an episode of show 12 and season 3 is kept, while 12 with 4
    // and 9 with 3 are left out.
    for (const EpisodeItem &item : downloads::episodes(episodes))
        if (item.showId.value_or(0) == m_videoId && item.sessionId.value_or(0) == seasonId.value_or(0))
            out.append(item);
    return out;
}

void MyEpisodeDownloadsState::getData() {
    const std::optional<downloadpages::SessionBoxes> boxes = downloadpages::sessionBoxes();
    // Without open boxes both lists and the chosen season stay as they are, and no signal goes
    // out.
    if (!boxes) return;
    QList<SessionItem> seasons;
    for (const SessionItem &season : downloads::seasons(boxes->seasons))
        if (season.showId.value_or(0) == m_videoId) seasons.append(season);
    m_mySeasonList = seasons;
    // Set to an empty list, not to an absent one, so a show without seasons counts as loaded with
    // nothing in it.
    m_myEpisodeList = QList<EpisodeItem>();
    if (!seasons.isEmpty()) {
        // A load goes back to the first tab, so index 0 and the episodes of seasons.first() have
        // to be set together.
        if (m_downloadProvider) m_downloadProvider->setSelectedSeason(0);
        m_myEpisodeList = episodesOf(boxes->episodes, seasons.first().id);
    }
    emit changed();
}

void MyEpisodeDownloadsState::selectSeason(int index) {
    if (!m_mySeasonList || index < 0 || index >= m_mySeasonList->size()) return;
    // Emptied beforehand, so if the boxes turn out not to be open, the new tab shows nothing
    // instead of the previous season's episodes.
    m_myEpisodeList = QList<EpisodeItem>();
    getEpisodeBySeason(index, m_mySeasonList->at(index).id);
}

// The season is given twice: the index marks the tab in the holder, the id picks the episodes from
// the box.
void MyEpisodeDownloadsState::getEpisodeBySeason(int index, std::optional<qint64> seasonId) {
    if (m_downloadProvider) m_downloadProvider->setSelectedSeason(index);
    const std::optional<downloadpages::SessionBoxes> boxes = downloadpages::sessionBoxes();
    if (boxes) m_myEpisodeList = episodesOf(boxes->episodes, seasonId);
    // Sent even without open boxes, because the chosen tab has changed by then.
    emit changed();
}

// The pointer leads into m_myEpisodeList and is void once that list is replaced or loses a row.
// Null means no list yet or a position out of range.
const EpisodeItem *MyEpisodeDownloadsState::at(int position) const {
    if (!m_myEpisodeList || position < 0 || position >= m_myEpisodeList->size()) return nullptr;
    return &m_myEpisodeList->at(position);
}

void MyEpisodeDownloadsState::openPlayer(int position) {
    const EpisodeItem *item = at(position);
    if (!item || !PageGuard(this)) return;
    const std::optional<PlayerModel> request = downloadpages::episodePlayRequest(*item);
    // Types that do not read as whole numbers give no request, and the tap then does nothing.
    if (!request) return;
    core::spawn(Utils::openPlayer(this, *request), "MyEpisodeDownloads openPlayer");
}

void MyEpisodeDownloadsState::openMore(int position) {
    const EpisodeItem *item = at(position);
    if (!item || !PageGuard(this)) return;
    // Episode records carry their show's types, so for them the duration line stays empty.
    const bool typed = downloadpages::wholeNumber(item->videoType) == 2 ||
                       downloadpages::wholeNumber(item->subVideoType) == 2;
    // wholeNumber() reads both 2 and "2" as 2, so either stored form makes `typed` true and the
    // sheet's duration stays empty, although rows() shows it for the same episode.
    const qint64 duration = item->videoDuration.value_or(0);
    // The same keys as for a movie, since both pages open the same sheet. `release` is empty and
    // there is no trailer entry.
    const QVariantMap args{
        {QStringLiteral("title"), item->description.value_or(QString())},
        {QStringLiteral("release"), QString()},
        {QStringLiteral("duration"), duration > 0 && !typed ? Utils::convertInMin(duration) : QString()},
        {QStringLiteral("premium"), item->isPremium.value_or(0) == 1},
        {QStringLiteral("rent"), item->isRent.value_or(0) == 1},
        {QStringLiteral("currencySymbol"), Constant::currencySymbol.value_or(QString())},
        {QStringLiteral("entries"), QVariantList{entry("ic_play.png", kWatch), entry("ic_delete.png", kDelete),
                                                 entry("ic_share.png", kShare), entry("ic_info.png", kDetails)}},
        {QStringLiteral("owner"), QVariant::fromValue<QObject *>(this)},
        {QStringLiteral("position"), position},
    };
    // The map is a parameter, so it is copied into the coroutine's frame and outlives the
    // temporary lambda while the sheet is open.
    core::spawn([](QVariantMap sheetArgs) -> QCoro::Task<> {
        co_await Navigator::instance().showBottomSheet(QStringLiteral("DownloadMoreSheet"), sheetArgs);
    }(args), "MyEpisodeDownloads more sheet");
}

void MyEpisodeDownloadsState::sheetChose(QObject *sheet, int position, const QString &chosen) {
    const EpisodeItem *found = at(position);
    if (!found) return;
    // A copy, because the share text is built after the sheet's route has been popped, when the
    // list may have changed.
    const EpisodeItem item = *found;
    Navigator &navigator = Navigator::instance();
    // Here the sheet closes before any entry is acted on, deletion included, so the row disappears
    // through the changed() that deleteFromDownloads() emits, with no fresh read of the boxes.
    if (sheet && navigator.isShown(sheet)) navigator.popRouteOf(sheet);
    if (!PageGuard(this)) return;
    if (chosen == kWatch) {
        openPlayer(position);
    } else if (chosen == kDelete) {
        deleteFromDownloads(position);
    } else if (chosen == kShare) {
        ShareModel share;
        share.newpage = QStringLiteral("details");
        // A name "Night Train" and a description "Episode 3" give "Night Train - Episode 3".
        share.videotitle = item.name.value_or(QString()) + QStringLiteral(" - ") + item.description.value_or(QString());
        // What is shared is the show's id, not the episode's. The two types are stored as JSON
        // values in an episode, so they go through wholeNumber() and become 0 when they are no
        // whole number.
        share.videoid = item.showId.value_or(0);
        share.videotype = downloadpages::wholeNumber(item.videoType).value_or(0);
        share.subvideotype = downloadpages::wholeNumber(item.subVideoType).value_or(0);
        share.typeid_ = item.typeId.value_or(0);
        Utils::openShareDialog(this, share);
    } else if (chosen == kDetails) {
        // Details open for the show, from the page's own arguments, so the episode record plays no
        // part.
        core::spawn(Utils::openDetails(this, QString(), m_subVideoType, m_typeId, m_videoId, m_videoType),
                    "MyEpisodeDownloads details");
    }
}

bool MyEpisodeDownloadsState::deleteFromDownloads(int position) {
    if (!PageGuard(this)) return false;
    const EpisodeItem *found = at(position);
    if (!found) return false;
    // The ids are copied out up front; the steps below compare records with them while the boxes
    // change.
    const qint64 episodeId = found->id.value_or(0);
    const qint64 showId = found->showId.value_or(0);
    qint64 seasonId = 0;
    // The season is the one whose tab is chosen, not the record's own `sessionId`. Without a valid
    // choice it stays 0.
    const int selected = selectedSeason();
    if (m_mySeasonList && selected >= 0 && selected < m_mySeasonList->size())
        seasonId = m_mySeasonList->at(selected).id.value_or(0);

    const std::optional<downloadpages::SessionBoxes> boxes = downloadpages::sessionBoxes();
    if (boxes) {
        const utils::Box &episodes = boxes->episodes;
        for (const EpisodeItem &record : downloads::episodes(episodes)) {
            // Matched by episode and show, whatever the season, with absent ids counting as 0.
            if (record.id.value_or(0) != episodeId || record.showId.value_or(0) != showId) continue;
            if (!record.savedFile.value_or(QString()).isEmpty())
                downloadpages::deleteFiles({record.savedFile.value_or(QString()), record.thumbnail.value_or(QString()),
                                            record.landscape.value_or(QString())},
                                           "Episode DeleteFile Exception ==> ");
            if (record.storedAt.key) episodes.remove(*record.storedAt.key);
        }
        if (episodes.count() == 0) episodes.clear();

        // Read again from the box after the removal, so the deleted episode no longer counts. With
        // episodes 1 and 2 in a season, deleting 2 keeps the season; deleting 1 after that removes
        // it.
        bool seasonHasEpisodes = false;
        for (const EpisodeItem &record : downloads::episodes(episodes))
            seasonHasEpisodes = seasonHasEpisodes ||
                                (record.showId.value_or(0) == showId && record.sessionId.value_or(0) == seasonId);
        const utils::Box &seasons = boxes->seasons;
        if (!seasonHasEpisodes) {
            for (const SessionItem &record : downloads::seasons(seasons))
                if (record.id.value_or(0) == seasonId && record.showId.value_or(0) == showId && record.storedAt.key)
                    seasons.remove(*record.storedAt.key);
        }
        if (seasons.count() == 0) seasons.clear();

        // The same test one level up, and it has to follow the season's removal: the show's title
        // goes once no season record of the show is left.
        bool showHasSeasons = false;
        for (const SessionItem &record : downloads::seasons(seasons))
            showHasSeasons = showHasSeasons || record.showId.value_or(0) == showId;
        const utils::Box &titles = boxes->titles;
        if (!showHasSeasons) {
            for (const DownloadItem &record : downloads::titles(titles)) {
                // The page's arguments supply the type and type id, because the title record is
                // keyed by the show and not by the episode.
                if (record.id.value_or(0) != showId || record.videoType.value_or(0) != m_videoType ||
                    record.typeId.value_or(0) != m_typeId)
                    continue;
                if (record.storedAt.key) titles.remove(*record.storedAt.key);
                // The show's pictures are its record's alone: they go with it, other titles or not.
                downloadpages::deleteFiles({record.savedFile.value_or(QString()), record.thumbnailImg.value_or(QString()),
                                            record.landscapeImg.value_or(QString())},
                                           "Video DeleteFile Exception ==> ");
            }
        }
        // The download folder itself stays: every account and profile on the machine shares it.
        if (titles.count() == 0) titles.clear();
    }
    if (m_downloadProvider) m_downloadProvider->notifyListeners();
    // The position was checked by at() above. The row leaves the list even when the boxes were not
    // open.
    m_myEpisodeList->removeAt(position);
    if (!PageGuard(this)) return false;
    emit changed();
    return true;
}
