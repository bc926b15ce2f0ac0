/*
 * Runs what the players share: the device watching slot, the reports on what was watched and the
 * view state shown over the video. Slot requests go through a generation, so that only the newest
 * one decides isDeviceAdded. A position leaves by one of two routes, as a direct request in
 * addToContinue or through the KeptPlaces store in keepPlace, and both raise the same counter. The
 * view setters store a value and notify at once, except for the seek popup, which also clears
 * itself after a delay.
 */
#include "provider/playerprovider.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

#include "core/clock.h"
#include "core/trace.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "utils/constant.h"
#include "webservice/apiservice.h"
#include "utils/keptplaces.h"

PlayerProvider::PlayerProvider(QObject *parent) : Holder(parent) {}

// Hands QML the instance held by Holders, so pages and C++ players see the same slot and view
// state.
PlayerProvider *PlayerProvider::create(QQmlEngine *, QJSEngine *) { return Holders::player(); }

QCoro::Task<> PlayerProvider::addRemoveDevice(int watchType) {
    TRACE("addRemoveDevice watchType", watchType);
    // A release started without waiting may still be on its way when the next player asks for
    // a slot; its late reply must not decide whether that player holds one.
    const RequestGeneration::Ticket ticket = m_slotGeneration.supersede();
    m_loading = true;
    const paging::Pending pending{.generation = &m_slotGeneration, .ticket = ticket, .loading = &m_loading};
    // The closure may capture by reference because this function is itself a coroutine: watchType
    // lives in its frame, which lasts until the request has been awaited.
    QCoro::Task<std::optional<DeviceSyncModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.addRemoveDeviceWatching(watchType);
        });
    std::optional<DeviceSyncModel> reply = co_await std::move(request);
    // No reply to apply: the slot state stays as it was, for the newer request to settle.
    if (!reply) co_return;
    // Has to precede the move below, which empties the reply.
    paging::traceReply("addRemoveDevice", *reply);
    m_deviceSyncModel = std::move(*reply);
    // Reads the member, not the moved-from reply. Status 200 gives true; another status, such as
    // 400, gives false even if a slot was held before.
    m_isDeviceAdded = isOk(m_deviceSyncModel);
    m_loading = false;
    notifyListeners();
}

QCoro::Task<> PlayerProvider::addVideoView(QString videoId, QString videoType, QString subVideoType,
                                           QString episodeId) {
    // The null flag means that counting a view shows no loading state; the reply goes to
    // m_viewModel, apart from the continue-watching one.
    return paging::loadPlain<ApiService>(
        this, m_viewModel, nullptr, {.resetEnvelope = false}, "addVideoView",
        [videoId = std::move(videoId), videoType = std::move(videoType), subVideoType = std::move(subVideoType),
         episodeId = std::move(episodeId)](ApiService &api) {
            return api.videoView(rec::textJson(videoId), rec::textJson(videoType), rec::textJson(subVideoType),
                                 rec::textJson(episodeId));
        });
}

QCoro::Task<> PlayerProvider::addToContinue(QString videoId, QString episodeId, QString videoType,
                                            QString subVideoType, QString stopTime) {
    // Counted when the call is made, before a reply can exist, so a page comparing counts notices
    // the position even if the request fails.
    ++m_positionsSent;
    return paging::loadPlain<ApiService>(
        this, m_successModel, nullptr, {.resetEnvelope = false}, "addToContinue",
        [videoId = std::move(videoId), episodeId = std::move(episodeId), videoType = std::move(videoType),
         subVideoType = std::move(subVideoType), stopTime = std::move(stopTime)](ApiService &api) {
            return api.addContinueWatching(videoId, episodeId, videoType, subVideoType, stopTime);
        });
}

void PlayerProvider::keepPlace(const PlayerModel &model, qint64 positionMs, qint64 durationMs, bool quitting) {
    // Without a user there is nobody to keep the place for, and at position 0 or below nothing has
    // been watched. Such calls leave the counter unchanged too.
    if (!Constant::userID || positionMs <= 0) return;
    // Raised before the online check below, so a place that is only stored counts as well.
    ++m_positionsSent;
    KeptPlace place;
    // The check at the top guarantees a value here.
    place.userId = *Constant::userID;
    // An unset kids flag counts as false, an ordinary profile.
    place.kids = Constant::userIsKid.value_or(false);
    place.videoId = model.videoId;
    place.episodeId = model.episodeId;
    place.videoType = model.videoType;
    place.subVideoType = model.subVideoType;
    place.stopTime = positionMs;
    // Wall-clock milliseconds since the epoch, which still compare after a restart, unlike a
    // timer's elapsed time.
    place.keptAt = QDateTime::currentMSecsSinceEpoch();
    place.typeId = model.typeId;
    place.name = model.videoTitle;
    place.landscape = model.videoThumb;
    place.uploadType = model.uploadType;
    place.videoUrl = model.videoUrl;
    place.trailerUrl = model.trailerUrl;
    // A negative duration is stored as 0: -1 becomes 0, 90000 stays 90000.
    place.durationMs = std::max<qint64>(durationMs, 0);
    place.isPremium = model.isPremium;
    place.isBuy = model.isBuy;
    place.isRent = model.isRent;
    place.rentBuy = model.rentBuy;
    // Offline, or on the way out, it waits for the backend to answer again (or the next start).
    if (quitting || !Holders::connectivity()->isOnline()) KeptPlaces::instance().keepQuietly(place);
    else KeptPlaces::instance().keep(place);
}

// Takes microseconds, whereas keepPlace works in milliseconds; the chrono type keeps callers from
// mixing the two.
void PlayerProvider::setSubtitlePosition(std::chrono::microseconds position) {
    m_subtitlePosition = position;
    notifyListeners();
}

void PlayerProvider::setSubtitles(QList<std::optional<Subtitle>> entries) {
    // After the first call the optional holds a value even for an empty list, so nullopt means
    // that no list was ever set.
    m_cSubtitleList = Subtitles{std::move(entries)};
    notifyListeners();
}

// The label is stored as given, without checking that the current subtitle list contains it.
void PlayerProvider::setCurrentSubtitle(const QString &label) {
    m_currentSubtitle = label;
    notifyListeners();
}

void PlayerProvider::setCurrentQuality(const QString &label) {
    m_currentQuality = label;
    notifyListeners();
}

// Stores the value without clamping, so the range is the caller's to keep.
void PlayerProvider::setDecryptProgress(double progress) {
    m_decryptProgress = progress;
    notifyListeners();
}

void PlayerProvider::changeBoxFit(BoxFit fit) {
    m_boxFit = fit;
    notifyListeners();
}

// Flips the switch only: the list and the chosen label survive, and turning subtitles on again
// needs no reload.
void PlayerProvider::setSubtitleState(bool on) {
    m_subtitleOn = on;
    notifyListeners();
}

QCoro::Task<> PlayerProvider::showSeekPopupTexts(QString text, bool forward) {
    // The provider can be destroyed during the sleep below while this coroutine lives on; the
    // QPointer then turns null.
    QPointer<PlayerProvider> guard(this);
    m_seekText = std::move(text);
    m_seekForward = forward;
    m_showSeekPopup = true;
    co_await core::sleepFor(kSeekTextTime);
    // Must come before any member is touched, as `this` may no longer exist.
    if (!guard) co_return;
    // Text and visibility are both cleared before listeners hear of it, so they do not see a
    // visible popup without text.
    m_seekText.reset();
    m_showSeekPopup = false;
    notifyListeners();
    notifyListeners();
}

QVariantMap PlayerProvider::deviceSyncModelValue() const { return rec::toVariant(m_deviceSyncModel); }
// With no popup text QML reads undefined rather than an empty string.
QVariant PlayerProvider::seekTextValue() const { return m_seekText ? QVariant(*m_seekText) : QVariant(); }
