/*
 * Takes a continue-watching entry through to a running player. resumePlayback drives the other
 * functions in a fixed order: access gate, shared quality and subtitle lists, DRM grant, play
 * request, ad gate, player. Whether an episode is attached decides which addresses, duration and
 * subtitles are used. Because the page can close during a wait, the coroutine checks its context
 * again before it goes on.
 */
#include "navigation/continuewatching.h"

#include <QPointer>

#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "utils/adhelper.h"
#include "utils/formatutils.h"
#include "utils/pageguard.h"

namespace Utils {

namespace {
// A 2 in either field is enough. This sets only the play type; the choice of addresses depends on
// `episode` being present instead.
bool isShow(const ResumeItem &item) { return item.videoType == 2 || item.subVideoType == 2; }

// Serves both as the play address and as the id sent for the DRM grant. An episode without this
// value gives an empty string, not the item's own address, which belongs to another video.
QString playedId(const ResumeItem &item) {
    return item.episode ? item.episode->video320.value_or(QString()) : item.video320;
}
}  // namespace

qint64 resumeDuration(const ResumeItem &item) {
    return item.episode ? item.episode->videoDuration.value_or(0) : item.videoDuration;
}

double resumeProgress(const ResumeItem &item) { return getPercentage(resumeDuration(item), item.stopTime); }

PlayerModel continueWatchingModel(const ResumeItem &item, std::optional<vdociphermodel::Result> grant) {
    PlayerModel model;
    model.playType = isShow(item) ? QStringLiteral("Show") : QStringLiteral("Video");
    model.isLive = item.uploadType == QLatin1String("live_stream_url");
    model.videoId = item.id;
    model.videoTitle = item.name.value_or(QString());
    model.videoType = item.videoType;
    model.subVideoType = item.subVideoType;
    model.typeId = item.typeId;
    // 0 means no episode, or an episode that came without an id.
    model.episodeId = item.episode ? item.episode->id.value_or(0) : 0;
    model.stopTime = item.stopTime;
    model.isPremium = item.isPremium;
    model.isBuy = item.isBuy;
    model.isRent = item.isRent;
    model.rentBuy = item.rentBuy;
    model.videoUrl = playedId(item);
    model.trailerUrl = item.trailerUrl;
    model.uploadType = item.uploadType;
    model.videoThumb = item.landscape;
    model.securityKey = QString();
    model.currentEpiPos = 0;
    model.cipherMediaDetails = std::move(grant);
    return model;
}

void setResumeLists(const ResumeItem &item) {
    if (item.episode) {
        // The show item's own addresses are those of another video (its trailer or first
        // episode); the player must get the resumed episode's.
        const sectionlistmodel::Episode &e = *item.episode;
        // The order is 1080, 320, 480, 720, not ascending. All four are plain strings, so a swap
        // would still compile.
        setQualityURLs(e.video1080.value_or(QString()), e.video320.value_or(QString()),
                       e.video480.value_or(QString()), e.video720.value_or(QString()));
        setSubtitleURLs(e.subtitleLang1.value_or(QString()), e.subtitleLang2.value_or(QString()),
                        e.subtitleLang3.value_or(QString()), e.subtitle1.value_or(QString()),
                        e.subtitle2.value_or(QString()), e.subtitle3.value_or(QString()));
        return;
    }
    setQualityURLs(item.video1080, item.video320, item.video480, item.video720);
    // Whatever an earlier screen left would belong to another title.
    setSubtitleURLs(item.subtitleLang1, item.subtitleLang2, item.subtitleLang3, item.subtitle1, item.subtitle2,
                    item.subtitle3);
}

// `item` is taken by value so that it lives in the coroutine frame; a reference could dangle once
// the caller moves on during a wait.
QCoro::Task<QVariant> resumePlayback(QObject *context, ResumeItem item) {
    // Turns null if the context is destroyed during a wait, so the code below goes through the
    // guard and not the raw pointer.
    QPointer<QObject> guard(context);
    QCoro::Task<bool> gate = checkSubsRentLogin(
        context, item.isBuy, item.isPremium, item.isRent, QString(), QString::number(item.producerId),
        item.rentBuy, QString::number(item.price), item.productPackage, QString::number(item.subVideoType),
        QString::number(item.typeId), item.name.value_or(QStringLiteral("0")), QString::number(item.videoType),
        QString::number(item.id));
    const bool allowed = co_await std::move(gate);
    if (!allowed || !guard) co_return QVariant();

    // Runs only after the gate has passed, so a refused title leaves the shared lists as they
    // were.
    setResumeLists(item);

    std::optional<vdociphermodel::Result> grant;
    if (item.uploadType == QLatin1String("vdocipher_id")) {
        if (!PageGuard(guard)) co_return QVariant();
        QCoro::Task<std::optional<VdoCipherModel>> otp = getVdoCipherOTP(guard, playedId(item));
        std::optional<VdoCipherModel> reply = co_await std::move(otp);
        // Without a reply the grant stays empty and the resume still goes on to the player.
        if (reply) grant = reply->result;
    }
    const PlayerModel model = continueWatchingModel(item, std::move(grant));

    if (!PageGuard(guard)) co_return QVariant();
    // The ad gate runs its action at once on this build; the player is awaited outside it.
    bool passed = false;
    AdHelper::showAdOnPostClick([&passed] { passed = true; });
    // `passed` is read right after the call, so this relies on the action having run by then; with
    // a later callback it would still be false and no player would open.
    if (!passed || !PageGuard(guard)) co_return QVariant();
    QCoro::Task<QVariant> player = openPlayer(guard, model);
    const QVariant result = co_await std::move(player);
    TRACE("isContinue ===> ", result.toString());
    co_return result;
}

}  // namespace Utils
