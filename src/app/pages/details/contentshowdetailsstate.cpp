#include "pages/details/contentshowdetailsstate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "pages/details/detailplayrequest.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "utils/formatutils.h"
#include "utils/rentrule.h"
#include "utils/snackbarutils.h"

ContentShowDetailsState::ContentShowDetailsState(QObject *parent)
    : DetailPageState(Holders::showDetails(), parent) {
    connect(Holders::episode(), &Holder::changed, this, &DetailPageState::lowerChanged);
    connect(Holders::episode(), &Holder::changed, this, &DetailPageState::actionsChanged);
    // The running time shown is the episode to resume's: it follows the episodes as they load
    // (also after a play that moved on to a later one).
    connect(Holders::episode(), &Holder::changed, this, &ContentShowDetailsState::refreshInfoLine);
    connect(Holders::showDetails(), &Holder::changed, this, &ContentShowDetailsState::refreshInfoLine);
}

ContentShowDetailsState::~ContentShowDetailsState() {
    beginClosing();
    // The holders are shared with the show pages below this one: only this show's data goes.
    if (Holders::showDetails()->lastIds() == ids()) {
        Holders::videoDownload()->clearProvider();
        Holders::showDetails()->clearProvider();
        Holders::episode()->clearProvider();
    }
    releaseTrailer();
}

QVariantList ContentShowDetailsState::seasons() const {
    QVariantList out;
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) return out;
    for (const auto &season : record->season) {
        out.append(QVariantMap{{QStringLiteral("id"), season.id.value_or(0)},
                               {QStringLiteral("name"), season.name.value_or(QStringLiteral("-"))}});
    }
    return out;
}

int ContentShowDetailsState::seasonPos() const { return Holders::showDetails()->seasonPos(); }

std::optional<episodebyseasonmodel::Result> ContentShowDetailsState::resumeEpisode() const {
    const int at = Holders::showDetails()->mCurrentEpiPos();
    const auto &episodes = Holders::episode()->episodeList();
    if (at < 0 || at >= episodes.size()) return std::nullopt;
    return episodes.at(at);
}

std::optional<QString> ContentShowDetailsState::durationPart(const contentdetailmodel::Result &) const {
    const auto episode = resumeEpisode();
    if (!episode || episode->videoDuration.value_or(0) <= 0) return std::nullopt;
    return Utils::convertTimeToText(*episode->videoDuration);
}

bool ContentShowDetailsState::premium(const contentdetailmodel::Result &) const {
    const auto episode = resumeEpisode();
    return episode && episode->isPremium.value_or(0) == 1;
}

void ContentShowDetailsState::selectSeason(int index) {
    core::spawn(selectSeasonTask(index), "ContentShowDetails selectSeason");
}

QCoro::Task<> ContentShowDetailsState::selectSeasonTask(int index) {
    Holders::episode()->setLoading();
    ShowDetailsProvider *show = Holders::showDetails();
    show->setSeasonPosition(index);
    std::optional<QList<contentdetailmodel::Season>> seasons;
    if (const contentdetailmodel::Result *record = ownRecord()) seasons = record->season;
    co_await getAllEpisode(show->seasonPos(), seasons);
}

QCoro::Task<> ContentShowDetailsState::getAllEpisode(int position,
                                                     std::optional<QList<contentdetailmodel::Season>> seasons) {
    QPointer<ContentShowDetailsState> self(this);
    EpisodeProvider *episodes = Holders::episode();
    episodes->clearOldData();
    qint64 seasonId = 0;
    if (seasons && position >= 0 && position < seasons->size()) seasonId = seasons->at(position).id.value_or(0);
    co_await episodes->getEpisodeBySeason(seasonId, videoId(), 1);
    // A page closed meanwhile (its route gone, the page itself not destroyed yet) leaves the
    // shared holders and the subtitle list to the page now shown.
    if (!self || !self->alive()) co_return;
    // The show holder finds the episode to resume in the season now shown, so the watch button
    // and the resume index follow the season switch.
    ShowDetailsProvider *show = Holders::showDetails();
    show->setEpisodeBySeason(episodes->episodeList());
    const int at = show->mCurrentEpiPos();
    const auto &list = episodes->episodeList();
    if (isOk(episodes->episodeBySeasonModel()) && !list.isEmpty() && at >= 0 && at < list.size()) {
        const auto &episode = list.at(at);
        const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
        Utils::setSubtitleURLs(t(episode.subtitleLang1), t(episode.subtitleLang2), t(episode.subtitleLang3),
                               t(episode.subtitle1), t(episode.subtitle2), t(episode.subtitle3));
    }
}

// ---- watch and the action row -------------------------------------------------------------------

namespace {
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// An episode the viewer stopped part-way through.
bool startedPartWay(const episodebyseasonmodel::Result &episode) {
    return num(episode.stopTime) > 0 && episode.videoDuration.has_value();
}
}  // namespace

QString ContentShowDetailsState::watchLabel() const {
    const int at = Holders::showDetails()->mCurrentEpiPos();
    if (at == -1) return QStringLiteral("Watch Episode 1");
    return QStringLiteral("Continue Watching Episode ") + QString::number(at + 1);
}

double ContentShowDetailsState::watchProgress() const {
    const auto episode = resumeEpisode();
    if (!episode || !startedPartWay(*episode)) return -1;
    return Utils::getPercentage(*episode->videoDuration, num(episode->stopTime));
}

bool ContentShowDetailsState::startOverShown() const {
    const auto episode = resumeEpisode();
    return episode && startedPartWay(*episode);
}

std::optional<qint64> ContentShowDetailsState::moreStopTime() const {
    // No episode to resume, or one outside the loaded episodes: the more button does nothing.
    const auto episode = resumeEpisode();
    if (!episode) return std::nullopt;
    return num(episode->stopTime);
}

void ContentShowDetailsState::toggleBookmark() {
    Holders::showDetails()->setBookMark(this, subVideoType(), videoType(), videoId());
}

void ContentShowDetailsState::toggleLike() {
    Holders::showDetails()->setLikeDislike(subVideoType(), videoId(), videoType());
}

void ContentShowDetailsState::watch() {
    ShowDetailsProvider *show = Holders::showDetails();
    if (show->mCurrentEpiPos() == -1) show->setCurrentEpiPos(0);
    core::spawn(openPlayer(detailplay::kShow), "ContentShowDetails watch");
}

QCoro::Task<> ContentShowDetailsState::openPlayer(QString playType) {
    QPointer<ContentShowDetailsState> self(this);
    std::optional<InFlightGuard::Pass> entered = m_playGuard.tryEnter();
    if (!entered) {
        TRACE("openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    auto pass = std::make_shared<InFlightGuard::Pass>(std::move(*entered));
    pauseTrailer();
    const contentdetailmodel::Result *record = ownRecord();
    const int at = Holders::showDetails()->mCurrentEpiPos();
    const QList<episodebyseasonmodel::Result> episodes = Holders::episode()->episodeList();
    const bool trailer = playType == detailplay::kTrailer;
    const bool hasEpisode = !episodes.isEmpty() && at >= 0 && at < episodes.size();
    // No episode to resume, or an index outside the loaded episodes: nothing but the show's own
    // trailer starts (a channel original's show lists no episodes).
    if (!record || (!hasEpisode && !trailer)) co_return;
    const contentdetailmodel::Result show = *record;
    const episodebyseasonmodel::Result episode = hasEpisode ? episodes.at(at) : episodebyseasonmodel::Result();
    if (!trailer && Utils::gateAsksSignIn(num(episode.isPremium), num(show.isRent))) {
        // The viewer signs in over this page and comes back to the show, read again for them.
        pass.reset();
        co_await signInAndReload();
        co_return;
    }
    if (!trailer) {
        const bool allowed = co_await Utils::checkSubsRentLogin(
            this, num(episode.isBuy), num(episode.isPremium), num(show.isRent), QString(),
            QString::number(num(show.producerId)), Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate), QString::number(num(show.price)),
            text(show.androidProductPackage), QString::number(num(show.subVideoType)),
            QString::number(num(show.typeId)), text(show.name), QString::number(num(show.videoType)),
            QString::number(num(show.id)));
        if (!allowed || !self) co_return;
    }
    detailplay::Plan plan = detailplay::showPlan(
        show, episodes, at, playType,
        {.videoId = videoId(), .videoType = videoType(), .subVideoType = subVideoType(), .typeId = typeId()});
    if (plan.trailer) {
        Utils::clearQualitySubtitle();
    } else {
        Utils::setQualityURLs(plan.qualities[0], plan.qualities[1], plan.qualities[2], plan.qualities[3]);
        // The subtitles of the episode that plays; the lists are the process's and may hold
        // another title's by now.
        Utils::setSubtitleURLs(text(episode.subtitleLang1), text(episode.subtitleLang2), text(episode.subtitleLang3),
                               text(episode.subtitle1), text(episode.subtitle2), text(episode.subtitle3));
    }
    if (!plan.playable) {
        Utils::showSnackbar(QStringLiteral("info"), plan.missingKey, true);
        co_return;
    }
    if (plan.drmVideoId) {
        if (!self->alive()) co_return;
        const std::optional<VdoCipherModel> grant = co_await Utils::getVdoCipherOTP(this, *plan.drmVideoId);
        if (!self) co_return;
        if (grant && grant->result) plan.model.cipherMediaDetails = *grant->result;
    }
    if (!self->alive()) co_return;
    playThroughAdGate(std::move(plan.model), std::move(pass));
}

QCoro::Task<> ContentShowDetailsState::afterPlayer(bool result) {
    if (result) co_await reloadOwnTitle();
}

QCoro::Task<> ContentShowDetailsState::reloadOwnTitle() {
    QPointer<ContentShowDetailsState> self(this);
    if (putOffWhileCovered()) co_return;
    co_await getData(true);
    if (!self || !self->alive()) co_return;
    // The episodes too are the show page's on top, if another lies over this one by now.
    if (self->putOffWhileCovered()) co_return;
    std::optional<QList<contentdetailmodel::Season>> seasons;
    if (const contentdetailmodel::Result *record = ownRecord()) seasons = record->season;
    co_await getAllEpisode(Holders::showDetails()->seasonPos(), seasons);
}
