/*
 * Feeds the episode list of a season to QML, starts playback and runs the download control of a
 * row. The lists are built from the shared holders at every read, and the holders' change signals
 * tell QML to read again. Work that waits runs as a coroutine, which tests a QPointer to this
 * object before touching members again, since the page can be gone by then. A play passes the
 * access gate, sets the player's addresses, fetches a DRM grant where needed, goes through the ad
 * step and opens the player; afterwards the loaded pages are read anew for their stop times.
 */
#include "pages/details/episodebyseasonstate.h"

#include <QPointer>
#include <QTimer>

#include "core/task.h"
#include "core/trace.h"
#include "downloads/downloadpreparation.h"
#include "pages/details/detailplayrequest.h"
#include "pages/details/episodedownloads.h"
#include "provider/connectivityprovider.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "navigation/navigationutils.h"
#include "utils/rentrule.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "navigation/playerutils.h"
#include "utils/snackbarutils.h"

namespace {

// A missing number counts as 0, so an absent flag reads as not set and an absent id as 0.
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// The show as the show holder holds it; an empty record before its details arrive.
contentdetailmodel::Result showRecord() {
    // The record is returned by value, so a coroutine can keep it across a wait while the holder
    // moves on to other details.
    const auto &result = Holders::showDetails()->contentDetailModel().result;
    return result.isEmpty() ? contentdetailmodel::Result() : result.first();
}

// The label is a text key and also the answer downloadSheet compares with, so an entry's label and
// that comparison have to change together.
QVariantMap entry(const char *icon, const char *label) {
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), QString::fromLatin1(label)}};
}

}  // namespace

// The download controls depend on three holders: the episodes, the show's rent data and the
// running download. They have their own signal, so download progress makes QML read the controls
// again without rebuilding the rows.
EpisodeBySeasonState::EpisodeBySeasonState(QObject *parent) : QObject(parent) {
    connect(Holders::episode(), &Holder::changed, this, &EpisodeBySeasonState::changed);
    connect(Holders::episode(), &Holder::changed, this, &EpisodeBySeasonState::downloadsChanged);
    connect(Holders::showDetails(), &Holder::changed, this, &EpisodeBySeasonState::downloadsChanged);
    connect(Holders::videoDownload(), &Holder::changed, this, &EpisodeBySeasonState::downloadsChanged);
}

bool EpisodeBySeasonState::shown() const { return PageGuard(this).stillShown(); }

// Gives 0 when the position names no season, for instance while the season list is still empty.
qint64 EpisodeBySeasonState::selectedSeasonId() const {
    if (m_seasonPos < 0 || m_seasonPos >= m_seasonList.size()) return 0;
    return m_seasonList.at(m_seasonPos).toMap().value(QStringLiteral("id")).toLongLong();
}

// ---- what the list shows ------------------------------------------------------------------------

bool EpisodeBySeasonState::placeholderShown() const {
    // getAllEpisode marks a first page with setLoading and a further one with setLoadMore.
    // Excluding the second keeps the rows on screen while more are fetched.
    const EpisodeProvider *episodes = Holders::episode();
    return episodes->loading() && !episodes->loadMore();
}

bool EpisodeBySeasonState::loadingMore() const { return Holders::episode()->loadMore(); }

bool EpisodeBySeasonState::viewMoreShown() const {
    const EpisodeProvider *episodes = Holders::episode();
    // An unset morePage still shows the block; it takes an explicit false to hide it.
    return episodes->morePage() != std::optional<bool>(false) && !episodes->loadMore();
}

QVariantList EpisodeBySeasonState::rows() const {
    QVariantList out;
    for (const auto &episode : Holders::episode()->episodeList()) {
        const qint64 duration = num(episode.videoDuration);
        // A bar needs both a stop time above 0 and a known duration; otherwise the progress is -1.
        // A missing duration becomes 0 and shows as "-".
        const bool started = num(episode.stopTime) > 0 && episode.videoDuration.has_value();
        out.append(QVariantMap{
            {QStringLiteral("durationText"), duration < 1 ? QStringLiteral("-") : Utils::convertInMin(duration)},
            {QStringLiteral("progress"), started ? Utils::getPercentage(duration, num(episode.stopTime)) : -1.0},
            {QStringLiteral("premium"), num(episode.isPremium) == 1},
        });
    }
    return out;
}

// An episode not marked for download is refused first. A premium one then needs a purchase, or a
// running rent if the show can be rented; a free one needs the rent only when the show is
// rentable. With isPremium 1, isRent 1, isBuy 0 and a rent that is running, the answer is true;
// with isRent 0 the same episode is refused.
bool EpisodeBySeasonState::entitled(const episodebyseasonmodel::Result &episode,
                                    const contentdetailmodel::Result &show) {
    if (num(episode.isDownload) == 0) return false;
    const bool bought = num(episode.isBuy) == 1, rented = Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate) == 1;
    const bool rentable = num(show.isRent) == 1;
    if (num(episode.isPremium) == 1) return rentable ? (bought || rented) : bought;
    return rentable ? rented : true;
}

// Both conditions must hold: a plain file source, and an extension containing "mp4" in lower case.
// An "external" episode with the extension "m3u8" gets no download control.
bool EpisodeBySeasonState::downloadable(const episodebyseasonmodel::Result &episode) {
    const QString upload = text(episode.videoUploadType);
    return (upload == QLatin1String("server_video") || upload == QLatin1String("external")) &&
           text(episode.videoExtension).contains(QLatin1String("mp4"));
}

// Every episode adds one entry, even one without a control, because QML matches entries to rows by
// index. The kind comes from the stored record first and from the running download second.
QVariantList EpisodeBySeasonState::downloads() const {
    QVariantList out;
    const contentdetailmodel::Result show = showRecord();
    const VideoDownloadProvider *holder = Holders::videoDownload();
    const int progress = holder->downloadProgress();
    const std::optional<episodedownloads::Boxes> boxes = episodedownloads::viewerBoxes();
    for (const auto &episode : Holders::episode()->episodeList()) {
        if (!entitled(episode, show) || !downloadable(episode)) {
            // A hidden entry holds the place; leaving it out would shift the controls of the rows
            // below.
            out.append(QVariantMap{{QStringLiteral("shown"), false}});
            continue;
        }
        // Without open boxes nothing counts as downloaded, and the row offers the download.
        const bool downloaded =
            boxes && episodedownloads::isDownloaded(boxes->episodes, num(episode.id), num(episode.showId));
        QString kind = downloaded ? QStringLiteral("complete") : QStringLiteral("download");
        // The holder tracks a single current download, so its progress belongs to the one episode
        // whose id matches. For that row, progress 40 gives "progress" and 0 gives "waiting"; at
        // 100 the kind stays "download" until the stored record says complete.
        const bool mine = !downloaded && holder->currentDownloadId().value_or(0) == num(episode.id);
        if (mine && progress >= 1 && progress <= 99) kind = QStringLiteral("progress");
        // Started, and nothing has come yet: it waits.
        else if (mine && progress < 1) kind = QStringLiteral("waiting");
        // The percentage is the holder's and is the same number in every shown entry; it describes
        // a row only when its kind is "progress".
        out.append(QVariantMap{{QStringLiteral("shown"), true},
                               {QStringLiteral("kind"), kind},
                               {QStringLiteral("percent"), progress}});
    }
    return out;
}

// ---- pages --------------------------------------------------------------------------------------

void EpisodeBySeasonState::start() { core::spawn(getAllEpisode(), "EpisodeBySeason getAllEpisode"); }

// A tap while a page is loading is dropped, since a second request would start from the same
// current page and ask for the same one again.
void EpisodeBySeasonState::viewMore() {
    const EpisodeProvider *episodes = Holders::episode();
    // One page at a time.
    if (episodes->loading() || episodes->loadMore()) return;
    core::spawn(getAllEpisode(), "EpisodeBySeason getAllEpisode");
}

// The holder's current page decides both the number asked for and the loading mark. With no page
// loaded it asks for page 1 under the placeholder rows; with current page 2 it asks for page 3
// below the existing rows.
QCoro::Task<> EpisodeBySeasonState::getAllEpisode() {
    QPointer<EpisodeBySeasonState> self(this);
    EpisodeProvider *episodes = Holders::episode();
    const qint64 current = episodes->currentPage().value_or(0);
    if (current != 0) episodes->setLoadMore(true);
    else episodes->setLoading();
    co_await episodes->getEpisodeBySeason(selectedSeasonId(), m_videoId, current + 1);
    if (!self) co_return;
    // The show holder gets the whole list gathered so far, not just the new page.
    Holders::showDetails()->setEpisodeBySeason(episodes->episodeList());
    // The signal goes out on the next turn of the event loop. The timer is bound to this object
    // and dropped if it is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self && self->shown()) emit self->changed();
    });
}

// ---- playback -----------------------------------------------------------------------------------

void EpisodeBySeasonState::play(int row) {
    core::spawn(openPlayer(row, Holders::episode()->episodeList()), "EpisodeBySeason openPlayer");
}

// Takes the list by value, so the position keeps naming the tapped episode even if the holder's
// list changes during the waits. The pass is held from here until the player has closed; an early
// return gives up this coroutine's share of it.
QCoro::Task<> EpisodeBySeasonState::openPlayer(int position, QList<episodebyseasonmodel::Result> episodes) {
    QPointer<EpisodeBySeasonState> self(this);
    if (episodes.isEmpty() || position < 0 || position >= episodes.size()) co_return;
    // The range is tested before this, so a bad row never occupies the guard. A second tap during
    // a slow access check or grant request ends here instead of opening another player.
    std::optional<InFlightGuard::Pass> entered = m_playGuard.tryEnter();
    if (!entered) {
        TRACE("EpisodeBySeason openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    // Shared because its life outlasts this coroutine: the ad callback holds it next, then
    // playTask.
    auto pass = std::make_shared<InFlightGuard::Pass>(std::move(*entered));
    const contentdetailmodel::Result show = showRecord();
    const episodebyseasonmodel::Result episode = episodes.at(position);
    // Purchase and premium flags come from the episode, while rent, price and product data come
    // from the show.
    const bool allowed = co_await Utils::checkSubsRentLogin(
        this, num(episode.isBuy), num(episode.isPremium), num(show.isRent), QString(),
        QString::number(num(show.producerId)), Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate), QString::number(num(show.price)),
        text(show.androidProductPackage), QString::number(num(show.subVideoType)), QString::number(num(show.typeId)),
        text(show.name), QString::number(num(show.videoType)), QString::number(num(show.id)));
    // The gate can take the viewer elsewhere, so both the object and the page are tested before
    // anything is shown or set.
    if (!allowed || !self || !self->shown()) co_return;
    // The 320 address is the one an episode must have. For a "vdocipher_id" upload the same field
    // holds the id the grant is requested for.
    if (text(episode.video320).isEmpty()) {
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("episode_not_found"), true);
        co_return;
    }
    Utils::setQualityURLs(text(episode.video1080), text(episode.video320), text(episode.video480),
                          text(episode.video720));
    // The subtitles of the episode that plays.
    Utils::setSubtitleURLs(text(episode.subtitleLang1), text(episode.subtitleLang2), text(episode.subtitleLang3),
                           text(episode.subtitle1), text(episode.subtitle2), text(episode.subtitle3));
    // Stays empty for other upload types and when the reply is missing or has no result; the model
    // then carries no grant.
    std::optional<vdociphermodel::Result> grant;
    if (text(episode.videoUploadType) == QLatin1String("vdocipher_id")) {
        const std::optional<VdoCipherModel> reply = co_await Utils::getVdoCipherOTP(this, text(episode.video320));
        if (!self) co_return;
        if (reply && reply->result) grant = *reply->result;
    }
    PlayerModel model = detailplay::episodeRequest(show, episodes, position, m_typeId);
    model.cipherMediaDetails = grant;
    // The grant request may have taken a while, so a page left in the meantime opens no player.
    if (!self->shown()) co_return;
    // The callback may run after this coroutine has ended, so it captures copies and a QPointer,
    // never a reference to a local.
    AdHelper::showAdOnPostClick([self, model, pass] {
        if (self) core::spawn(self->playTask(model, pass), "EpisodeBySeason player");
    });
}

// Waits until the player closes and reads its result. A map can carry the request to open the
// comments; a plain bool false means that no stop time was posted.
QCoro::Task<> EpisodeBySeasonState::playTask(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass) {
    QPointer<EpisodeBySeasonState> self(this);
    const QVariant result = co_await Utils::openPlayer(this, std::move(model));
    // Dropped before the reload below, so that this task does not hold up another play while the
    // pages are fetched.
    pass.reset();
    if (!self || !self->shown()) co_return;
    const bool openComments = result.toMap().value(QStringLiteral("openComments")).toBool();
    if (openComments) emit commentsRequested();
    // Only a play that posted nothing leaves the stop times as they were: a play the next
    // episode replaced gives no result, yet its episodes posted theirs.
    if (result.typeId() != QMetaType::Bool || result.toBool()) co_await refreshLoaded();
}

QCoro::Task<> EpisodeBySeasonState::refreshLoaded() {
    QPointer<EpisodeBySeasonState> self(this);
    EpisodeProvider *episodes = Holders::episode();
    // Page count and season are read before the old data is cleared, so neither the clearing nor a
    // season change during the loop alters what is fetched. With current page 3 the loop asks for
    // pages 1, 2 and 3; with none it asks for page 1.
    const qint64 loaded = std::max<qint64>(episodes->currentPage().value_or(1), 1);
    const qint64 seasonId = selectedSeasonId();
    episodes->clearOldData();
    // The pages the viewer had, afresh, so the rows keep their place.
    for (qint64 page = 1; page <= loaded; ++page) {
        co_await episodes->getEpisodeBySeason(seasonId, m_videoId, page);
        // A failed page ends the loop, as going on would leave a gap in the list. The pages
        // fetched before it are still handed on.
        if (!self || !isOk(episodes->episodeBySeasonModel())) break;
    }
    if (!self) co_return;
    Holders::showDetails()->setEpisodeBySeason(episodes->episodeList());
    if (self->shown()) emit self->changed();
}

// ---- downloads ----------------------------------------------------------------------------------

QCoro::Task<> EpisodeBySeasonState::signIn() {
    QPointer<EpisodeBySeasonState> self(this);
    co_await Utils::openLogin(this, Utils::AfterSignIn::BackToPage);
    // Sent however the sign-in ended, as long as the page is still there.
    if (self && self->shown()) emit self->signInClosed();
}

void EpisodeBySeasonState::tapDownload(int row) { core::spawn(downloadTap(row), "EpisodeBySeason download"); }

// The tap leads to one of four outcomes: sign-in, the sheet of a downloaded episode, a new
// download, or a request to wait. After a sign-in the tap is not carried on; the viewer taps again
// once the page has read its data anew.
QCoro::Task<> EpisodeBySeasonState::downloadTap(int row) {
    const auto &episodes = Holders::episode()->episodeList();
    if (row < 0 || row >= episodes.size()) co_return;
    if (!Constant::userID) {
        co_await signIn();
        co_return;
    }
    // This reference into the holder's list is not used after a wait; what follows gets the row
    // number and looks the episode up again.
    const episodebyseasonmodel::Result &episode = episodes.at(row);
    const std::optional<episodedownloads::Boxes> boxes = episodedownloads::viewerBoxes();
    if (boxes && episodedownloads::isDownloaded(boxes->episodes, num(episode.id), num(episode.showId))) {
        co_await downloadSheet(row);
        co_return;
    }
    const VideoDownloadProvider *holder = Holders::videoDownload();
    // One download runs at a time. A current id counts as busy too, even when isDownloading is
    // false.
    if (!holder->isDownloading() && holder->currentDownloadId().value_or(0) == 0) {
        checkAndDownload(row);
        co_return;
    }
    Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("please_wait"), true);
}

// Checks the connection, then the address, then the page, and starts the preparation only when all
// three hold.
void EpisodeBySeasonState::checkAndDownload(int row) {
    const auto &episodes = Holders::episode()->episodeList();
    if (row < 0 || row >= episodes.size()) return;
    const episodebyseasonmodel::Result episode = episodes.at(row);
    if (!Holders::connectivity()->isOnline()) {
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("no_internet"), true);
        return;
    }
    if (text(episode.video320).isEmpty()) {
        if (shown()) Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("invalid_url"), true);
        return;
    }
    if (!shown()) return;
    const auto &result = Holders::showDetails()->contentDetailModel().result;
    // Missing details are passed on as no show at all, unlike showRecord, which would give an
    // empty record.
    const std::optional<contentdetailmodel::Result> show =
        result.isEmpty() ? std::nullopt : std::optional<contentdetailmodel::Result>(result.first());
    core::spawn(prepareShowDownload(this, show, episode, row, Holders::showDetails()->seasonPos()),
                "EpisodeBySeason prepareShowDownload");
}

// The row can go stale while the sheet is open, which is why deleteFromDownloads tests its range
// again. Closing the sheet without a choice matches neither branch and changes nothing.
QCoro::Task<> EpisodeBySeasonState::downloadSheet(int row) {
    QPointer<EpisodeBySeasonState> self(this);
    if (!shown()) co_return;
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("DetailOptionsSheet"),
        {{QStringLiteral("entries"),
          QVariantList{entry("ic_setting.png", "take_me_to_the_downloads_page"), entry("ic_delete.png", "delete_download")}},
         {QStringLiteral("title"), QStringLiteral("download_options")},
         {QStringLiteral("note"), QStringLiteral("download_options_note")}});
    if (!self || !self->shown()) co_return;
    if (chosen.toString() == QLatin1String("take_me_to_the_downloads_page")) {
        // The session is tested again here, because it may have ended while the sheet was open.
        if (!Constant::userID) {
            co_await signIn();
            co_return;
        }
        co_await Navigator::instance().push(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QString()}},
                                            Navigator::Transition::Standard);
        // Downloads may have been removed on that page, so the controls are read again on return.
        if (self) emit self->downloadsChanged();
    } else if (chosen.toString() == QLatin1String("delete_download")) {
        deleteFromDownloads(row);
    }
}

void EpisodeBySeasonState::deleteFromDownloads(int row) {
    const auto &episodes = Holders::episode()->episodeList();
    if (row < 0 || row >= episodes.size() || !shown()) return;
    const contentdetailmodel::Result show = showRecord();
    const int seasonPos = Holders::showDetails()->seasonPos();
    episodedownloads::Removal what;
    what.episodeId = num(episodes.at(row).id);
    // The season comes from the show holder's own position, not from m_seasonPos; the id is 0 when
    // that position names none.
    what.seasonId = seasonPos >= 0 && seasonPos < show.season.size() ? num(show.season.at(seasonPos).id) : 0;
    what.showId = num(show.id);
    what.showVideoType = num(show.videoType);
    what.typeId = m_typeId;
    // With a box closed nothing is removed, though the listeners are still told.
    if (const std::optional<episodedownloads::Boxes> boxes = episodedownloads::viewerBoxes())
        episodedownloads::remove(*boxes, what);
    Holders::videoDownload()->notifyListeners();
}
