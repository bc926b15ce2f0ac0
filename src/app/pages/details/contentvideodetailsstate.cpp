/*
 * Runs the detail page of a single video: its watch button, resume position, bookmark and like
 * actions, and the download button with its option sheet. The title's record comes from the video
 * details holder through ownRecord(), and download progress comes from the shared download holder,
 * whose changes refresh the action row. Playing and downloading are coroutines that copy the
 * record before they wait, then check that the page still exists before they go on. Playback
 * passes the in-flight guard, the subscription or rent check, the play plan and, for protected
 * titles, a playback grant before it reaches the ad gate. The subtitle and quality lists are
 * shared by the whole process, so they are set again at each start of playback.
 */
#include "pages/details/contentvideodetailsstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "downloads/downloadpreparation.h"
#include "downloads/downloadrecords.h"
#include "pages/details/detailplayrequest.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/videodetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "navigation/navigationutils.h"
#include "utils/rentrule.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"
#include "navigation/playerutils.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"

namespace {
// An absent number counts as 0, so a missing flag reads as "no" and a missing stop time as "not
// started".
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// The label also identifies the choice: downloadSheet compares the chosen value with these same
// strings, so a label must be changed in both places.
QVariantMap entry(const char *icon, const char *label) {
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), QString::fromLatin1(label)}};
}
}  // namespace

ContentVideoDetailsState::ContentVideoDetailsState(QObject *parent)
    : DetailPageState(Holders::videoDetails(), parent) {
    // downloadButton() reads its progress from this holder, so each change there has to make the
    // action row read it again.
    connect(Holders::videoDownload(), &Holder::changed, this, &DetailPageState::actionsChanged);
}

// Sets the page up through the ordinary constructor, then raises the flag that makes the
// destructor leave both holders as they are.
ContentVideoDetailsState::ContentVideoDetailsState(QObject *parent, KeepHolderOnClose)
    : ContentVideoDetailsState(parent) {
    m_keepHolderOnClose = true;
}

ContentVideoDetailsState::~ContentVideoDetailsState() {
    beginClosing();
    VideoDownloadProvider *downloads = Holders::videoDownload();
    // The holders are cleared once the progress has reached 100. Closing the page at 40 leaves
    // both untouched, so the download that outlives the page keeps its state.
    if (!m_keepHolderOnClose && downloads->downloadProgress() >= 100) {
        downloads->clearProvider();
        Holders::videoDetails()->clearProvider();
    }
    releaseTrailer();
}

// Called with the loaded record and again by openPlayer just before playback. Absent languages and
// addresses go in as empty strings, so all six values are passed each time.
void ContentVideoDetailsState::afterDetailLoaded(const contentdetailmodel::Result &record) {
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    Utils::setSubtitleURLs(t(record.subtitleLang1), t(record.subtitleLang2), t(record.subtitleLang3),
                           t(record.subtitle1), t(record.subtitle2), t(record.subtitle3));
}

std::optional<QString> ContentVideoDetailsState::durationPart(const contentdetailmodel::Result &record) const {
    if (!record.videoDuration) return std::nullopt;
    // A missing duration gives no value at all, while a duration of 0 or less gives an empty
    // string; callers can tell the two apart.
    return *record.videoDuration > 0 ? Utils::convertTimeToText(*record.videoDuration) : QString();
}

bool ContentVideoDetailsState::premium(const contentdetailmodel::Result &record) const {
    return record.isPremium.value_or(0) == 1;
}

// ---- watch and the action row -------------------------------------------------------------------

double ContentVideoDetailsState::watchProgress() const {
    const auto *record = ownRecord();
    // -1 takes the place of a percentage when there is no record, no positive stop time or no
    // duration to measure against.
    if (!record || num(record->stopTime) <= 0 || !record->videoDuration) return -1;
    return Utils::getPercentage(*record->videoDuration, num(record->stopTime));
}

bool ContentVideoDetailsState::startOverShown() const {
    const auto *record = ownRecord();
    // Stop times are whole numbers, so "at least 1" matches the "above 0" test in watchProgress():
    // the start-over button and the progress appear under the same conditions.
    return record && num(record->stopTime) >= 1 && record->videoDuration.has_value();
}

std::optional<qint64> ContentVideoDetailsState::moreStopTime() const {
    const auto *record = ownRecord();
    // No record gives no value, which differs from the 0 of a loaded title that has not been
    // started.
    if (!record) return std::nullopt;
    return num(record->stopTime);
}

void ContentVideoDetailsState::toggleBookmark() {
    Holders::videoDetails()->setBookMark(this, videoType(), subVideoType(), videoId());
}

void ContentVideoDetailsState::toggleLike() {
    Holders::videoDetails()->setLikeDislike(subVideoType(), videoId(), videoType());
}

void ContentVideoDetailsState::watch() { core::spawn(openPlayer(detailplay::kVideo), "ContentVideoDetails watch"); }

QCoro::Task<> ContentVideoDetailsState::openPlayer(QString playType) {
    QPointer<ContentVideoDetailsState> self(this);
    std::optional<InFlightGuard::Pass> entered = m_playGuard.tryEnter();
    if (!entered) {
        TRACE("openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    // The pass keeps a second tap from starting another playback. Each early return below drops it
    // and frees the guard; on success it is handed on with the play request, so the guard can stay
    // taken after this coroutine ends.
    auto pass = std::make_shared<InFlightGuard::Pass>(std::move(*entered));
    pauseTrailer();
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) co_return;
    // A copy, because the holder may reload or clear its record while this coroutine waits.
    const contentdetailmodel::Result title = *record;
    // Trailers skip the sign-in, subscription and rent check.
    if (playType != detailplay::kTrailer) {
        const bool allowed = co_await Utils::checkSubsRentLogin(
            this, num(title.isBuy), num(title.isPremium), num(title.isRent), QString(),
            QString::number(num(title.producerId)), Utils::rentBuyNow(title.rentBuy, title.rentExpiryDate), QString::number(num(title.price)),
            text(title.androidProductPackage), QString::number(num(title.subVideoType)),
            QString::number(num(title.typeId)), text(title.name), QString::number(num(title.videoType)),
            QString::number(num(title.id)));
        // The page may be destroyed during the wait, so self is tested before any member is used
        // again.
        if (!allowed || !self) co_return;
    }
    detailplay::Plan plan = detailplay::videoPlan(title, playType);
    if (plan.trailer) {
        Utils::clearQualitySubtitle();
    } else {
        Utils::setQualityURLs(plan.qualities[0], plan.qualities[1], plan.qualities[2], plan.qualities[3]);
        // The lists are the process's: a trailer or another title may have replaced them since.
        afterDetailLoaded(title);
    }
    if (!plan.playable) {
        Utils::showSnackbar(QStringLiteral("info"), plan.missingKey, true);
        co_return;
    }
    if (plan.drmVideoId) {
        const std::optional<VdoCipherModel> grant = co_await Utils::getVdoCipherOTP(this, *plan.drmVideoId);
        if (!self) co_return;
        if (grant && grant->result) plan.model.cipherMediaDetails = *grant->result;
    }
    // A page can be closing without being destroyed yet; playback must not start over whatever is
    // shown by then.
    if (!self->alive()) co_return;
    playThroughAdGate(std::move(plan.model), std::move(pass));
}

QCoro::Task<> ContentVideoDetailsState::afterPlayer(bool result) {
    // The reload is started but not awaited, so this returns before the new stop time has arrived.
    if (result) core::spawn(getData(true), "ContentVideoDetails getData");
    co_return;
}

// ---- download button ----------------------------------------------------------------------------

bool ContentVideoDetailsState::isInDownload(const contentdetailmodel::Result &title) {
    const QString name = Utils::hiveBoxNames().value(0);
    const utils::ObjectStore &store = utils::ObjectStore::instance();
    // A box that is not open counts as "not downloaded".
    if (!store.isBoxOpen(name)) return false;
    for (const downloads::DownloadItem &item : downloads::titles(store.box(name))) {
        // Video type and sub type must match along with the id. The first entry that matches
        // decides the answer, and later ones are not looked at.
        if (num(item.id) != num(title.id) || num(item.videoType) != num(title.videoType) ||
            num(item.subVideoType) != num(title.subVideoType))
            continue;
        return num(item.isDownload) == 1;
    }
    return false;
}

QVariantMap ContentVideoDetailsState::downloadButton() const {
    QVariantMap button{{QStringLiteral("shown"), false}};
    const auto *record = ownRecord();
    if (!record || num(record->isDownload) != 1) return button;
    // The viewer's entitlement: a bought plan for premium titles, a rental for rentable ones.
    const bool premium = num(record->isPremium) == 1, rentable = num(record->isRent) == 1;
    const bool bought = num(record->isBuy) == 1, rented = Utils::rentBuyNow(record->rentBuy, record->rentExpiryDate) == 1;
    // A title that is both premium and rentable opens with either right: bought 0 and rented 1 is
    // enough. A premium title that is not rentable needs bought, so the same values fail. A title
    // that is neither is open to everyone.
    const bool entitled = premium && rentable ? (bought || rented) : premium ? bought : rentable ? rented : true;
    if (!entitled) return button;
    // Only files of the service's own storage can be downloaded.
    const QString upload = text(record->videoUploadType);
    if ((upload != QLatin1String("server_video") && upload != QLatin1String("external")) ||
        !text(record->videoExtension).contains(QLatin1String("mp4")))
        return button;

    const bool downloaded = isInDownload(*record);
    const VideoDownloadProvider *holder = Holders::videoDownload();
    const int progress = holder->downloadProgress();
    button[QStringLiteral("shown")] = true;
    button[QStringLiteral("percent")] = progress;
    // The holder tracks one download at a time, so its percentage belongs to this title only when
    // the ids match. For a matching title not yet in the store, 0 gives "waiting" and 1 to 99 give
    // "progress"; from 100 on, the stored record decides between "complete" and "download".
    const bool mine = !downloaded && holder->currentDownloadId().value_or(0) == num(record->id);
    if (mine && progress >= 1 && progress <= 99)
        button[QStringLiteral("kind")] = QStringLiteral("progress");
    else if (mine && progress < 1)
        // Started, and nothing has come yet (a host that is slow to answer or hangs): it waits.
        button[QStringLiteral("kind")] = QStringLiteral("waiting");
    else
        button[QStringLiteral("kind")] = downloaded ? QStringLiteral("complete") : QStringLiteral("download");
    return button;
}

void ContentVideoDetailsState::tapDownload() { core::spawn(downloadTap(), "ContentVideoDetails download"); }

QCoro::Task<> ContentVideoDetailsState::downloadTap() {
    QPointer<ContentVideoDetailsState> self(this);
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) co_return;
    const contentdetailmodel::Result title = *record;
    if (!Constant::userID) {
        co_await signInAndReload();
        co_return;
    }
    // A title already stored gets the option sheet, before the state of any running download is
    // considered.
    if (isInDownload(title)) {
        co_await downloadSheet(title);
        co_return;
    }
    const VideoDownloadProvider *holder = Holders::videoDownload();
    // Both must hold: nothing is running and no title's id is still held. Otherwise the tap only
    // shows the "please wait" message.
    if (!holder->isDownloading() && holder->currentDownloadId().value_or(0) == 0) {
        checkAndDownload(title);
        co_return;
    }
    Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("please_wait"), true);
}

void ContentVideoDetailsState::checkAndDownload(const contentdetailmodel::Result &title) {
    if (!Holders::connectivity()->isOnline()) {
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("no_internet"), true);
        return;
    }
    // The download needs the video320 address; without it nothing is started.
    if (text(title.video320).isEmpty()) {
        if (alive()) Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("invalid_url"), true);
        return;
    }
    try {
        // The download runs on after the page closes; it reports its own failures.
        core::spawn(prepareVideoDownload(this, title), "ContentVideoDetails prepareVideoDownload");
    } catch (const std::exception &e) {
        TRACE("checkAndDownload Exception", QString::fromUtf8(e.what()));
    }
}

// The title is taken by value so that the coroutine owns its copy while the sheet is open.
QCoro::Task<> ContentVideoDetailsState::downloadSheet(contentdetailmodel::Result title) {
    QPointer<ContentVideoDetailsState> self(this);
    const QString chosen = co_await chooseOption(
        {entry("ic_setting.png", "take_me_to_the_downloads_page"), entry("ic_delete.png", "delete_download")},
        QStringLiteral("download_options"), QStringLiteral("download_options_note"));
    if (!self || !self->alive()) co_return;
    // A result that matches neither label changes nothing.
    if (chosen == QLatin1String("take_me_to_the_downloads_page")) {
        if (!Constant::userID) {
            co_await signInAndReload();
            co_return;
        }
        co_await Navigator::instance().push(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QString()}},
                                            Navigator::Transition::Standard);
        // The downloads page may have removed this title.
        if (self) emit self->actionsChanged();
    } else if (chosen == QLatin1String("delete_download")) {
        try {
            Holders::videoDetails()->addRemoveDownload(this, title.id, title.videoType, title.subVideoType);
        } catch (const std::exception &e) {
            TRACE("addRemoveDownload Exception", QString::fromUtf8(e.what()));
        }
    }
}
