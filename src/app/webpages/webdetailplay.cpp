/*
 * Turns detail records into a detailplay::Plan: the player's model, its sources and whether there
 * is anything to play. Normally an address and upload type are picked first, from the trailer's
 * fields or the main ones, then the model is filled and playable follows from whether that address
 * is empty. Nothing is requested or stored here, so the caller must act on playable, missingKey,
 * drmVideoId and needsGate.
 */
#include "webpages/webdetailplay.h"

#include "utils/rentrule.h"

namespace webdetailplay {

namespace {
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
}  // namespace

detailplay::Plan videoPlan(const contentdetailmodel::Result &title, const QString &playType) {
    detailplay::Plan plan;
    // Only an exact match with kTrailer makes a trailer; any other playType, kStartOver included,
    // plays the title itself.
    const bool trailer = playType == detailplay::kTrailer;
    plan.trailer = trailer;
    QString address;
    QString uploadType;
    if (trailer) {
        address = text(title.trailerUrl);
        uploadType = text(title.trailerType);
    } else {
        // The order is 1080, 320, 480, 720, not ascending, and an absent source becomes an empty
        // string, so the others keep their positions.
        plan.qualities = {text(title.video1080), text(title.video320), text(title.video480), text(title.video720)};
        address = text(title.video320);
        uploadType = text(title.videoUploadType);
    }

    PlayerModel &m = plan.model;
    m.playType = trailer ? detailplay::kTrailer : detailplay::kVideo;
    m.isLive = !trailer && uploadType == QLatin1String("live_stream_url");
    m.videoId = num(title.id);
    m.videoTitle = text(title.name);
    m.videoType = num(title.videoType);
    m.subVideoType = num(title.subVideoType);
    m.typeId = num(title.typeId);
    m.episodeId = 0;
    // The condition groups as (start over or trailer), and both begin at 0. With a stored stopTime
    // of 90000, kVideo resumes at 90000 and kStartOver at 0.
    m.stopTime = playType == detailplay::kStartOver || trailer ? 0 : num(title.stopTime);
    m.isPremium = num(title.isPremium);
    m.isBuy = num(title.isBuy);
    m.isRent = num(title.isRent);
    m.rentBuy = Utils::rentBuyNow(title.rentBuy, title.rentExpiryDate);
    // The player plays a trailer from `trailerUrl`; `videoUrl` stays the title's own source.
    m.videoUrl = text(title.video320);
    m.trailerUrl = text(title.trailerUrl);
    m.uploadType = uploadType;
    m.videoThumb = text(title.landscape);
    m.securityKey = QString();
    m.currentEpiPos = 0;

    plan.playable = !address.isEmpty();
    // Filled in even when the plan is playable, so it has meaning only while playable is false.
    plan.missingKey = trailer ? QStringLiteral("trailer_not_found") : QStringLiteral("video_not_found");
    // For this upload type the 320 field also serves as the DRM video id; a trailer leaves
    // drmVideoId unset.
    if (!trailer && uploadType == QLatin1String("vdocipher_id")) plan.drmVideoId = text(title.video320);
    return plan;
}

ShowPlan showPlan(const contentdetailmodel::Result &show, const QList<episodebyseasonmodel::Result> &episodes,
                  int position, const QString &playType, const detailplay::PageIds &page) {
    ShowPlan out;
    detailplay::Plan &plan = out.plan;
    const bool trailer = playType == detailplay::kTrailer;
    plan.trailer = trailer;
    PlayerModel &m = plan.model;

    // No episode to start: none loaded, or the loaded ones without a place chosen in them (a
    // season's list being redone). The tap says so; the show's trailer needs no episode.
    if (position < 0 || position >= episodes.size()) {
        if (!trailer) {
            // Returns with playable and needsGate not set here, and with the model unfilled apart
            // from its defaults.
            plan.missingKey = QStringLiteral("episode_not_found");
            return out;
        }
        // The show's own trailer; there is no episode to take the access flags from, so the
        // show's stand in for them.
        m.playType = detailplay::kTrailer;
        m.videoId = num(show.id);
        m.videoTitle = text(show.name);
        m.videoType = num(show.videoType);
        m.subVideoType = num(show.subVideoType);
        m.typeId = num(show.typeId);
        m.episodeId = 0;
        m.stopTime = 0;
        m.isPremium = num(show.isPremium);
        m.isBuy = num(show.isBuy);
        m.isRent = num(show.isRent);
        m.rentBuy = Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate);
        m.videoUrl = text(show.trailerUrl);
        m.trailerUrl = text(show.trailerUrl);
        m.uploadType = text(show.trailerType);
        m.videoThumb = text(show.landscape);
        m.securityKey = QString();
        // No episode is playing, hence -1, although the loaded list is still handed over.
        m.currentEpiPos = -1;
        m.episodeList = episodes;
        plan.playable = !m.videoUrl.isEmpty();
        plan.missingKey = QStringLiteral("trailer_not_found");
        return out;
    }

    // The range check above has returned for every other position, which is what makes at() valid
    // here.
    const episodebyseasonmodel::Result &episode = episodes.at(position);
    // A trailer skips the access gate; the episode itself has to pass it.
    out.needsGate = !trailer;
    QString address;
    QString uploadType;
    if (trailer) {
        address = text(show.trailerUrl);
        uploadType = text(show.trailerType);
    } else {
        plan.qualities = {text(episode.video1080), text(episode.video320), text(episode.video480),
                          text(episode.video720)};
        address = text(episode.video320);
        uploadType = text(episode.videoUploadType);
    }
    m.playType = trailer ? detailplay::kTrailer : detailplay::kShow;
    m.isLive = false;
    // The model mixes three sources: the show id, premium and buy flags come from the episode, the
    // title, rent state and trailer from the show, and the type ids from the page.
    m.videoId = num(episode.showId);
    m.videoTitle = text(show.name);
    m.videoType = page.videoType;
    m.subVideoType = page.subVideoType;
    m.typeId = page.typeId;
    m.episodeId = num(episode.id);
    m.stopTime = playType == detailplay::kStartOver || trailer ? 0 : num(episode.stopTime);
    m.isPremium = num(episode.isPremium);
    m.isBuy = num(episode.isBuy);
    m.isRent = num(show.isRent);
    m.rentBuy = Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate);
    // Unlike in videoPlan, this follows the chosen address, so for a trailer videoUrl and
    // trailerUrl hold the same value.
    m.videoUrl = address;
    m.trailerUrl = text(show.trailerUrl);
    m.uploadType = uploadType;
    m.videoThumb = text(episode.landscape);
    m.securityKey = QString();
    m.currentEpiPos = position;
    // Every loaded episode, so the next episode after this one is the next in the list.
    m.episodeList = episodes;
    plan.playable = !address.isEmpty();
    plan.missingKey = trailer ? QStringLiteral("trailer_not_found") : QStringLiteral("episode_not_found");
    if (!trailer && uploadType == QLatin1String("vdocipher_id")) plan.drmVideoId = text(episode.video320);
    return out;
}

}  // namespace webdetailplay
