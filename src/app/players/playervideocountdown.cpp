// The player page's next-episode countdown and the hand-over to the next episode.
#include "players/playervideostate.h"

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "navigation/navigationutils.h"
#include "utils/navigator.h"
#include "navigation/playerutils.h"
#include "players/playervideoparts.h"

void PlayerVideoState::countdownCheck() {
    if (isTrailerPlay()) return;
    if (!m_controller || !m_controller->isInitialized() || !hasEpisodeList() || !m_controller->isPlaying()) return;
    if (m_countdownTriggered || !m_playerCPosition || !m_videoDuration) return;
    // The last episode plays to its end: there is nothing to count down to.
    if (nextEpisode().isEmpty()) return;
    const qint64 remaining = *m_videoDuration - *m_playerCPosition;
    if (remaining <= 0 || remaining > kCountdownWindowMs) return;
    if (!(*m_videoDuration > kCountdownWindowMs || *m_playerCPosition >= 3000)) return;
    m_countdownSeconds = int(std::min<qint64>(remaining / 1000, kCountdownSeconds));
    if (!isOpen()) return;
    m_countdownShown = true;
    m_countdownTriggered = true;
    emit changed();
    startCountdown();
}

void PlayerVideoState::startCountdown() {
    m_countdownTimer->stop();
    m_countdownTotal = m_countdownSeconds;
    m_countdownProgress = 1.0;
    if (!isOpen()) return;
    emit changed();
    m_countdownTimer->start();
}

void PlayerVideoState::countdownTick() {
    if (!isOpen()) return;
    if (m_countdownSeconds > 1) {
        --m_countdownSeconds;
        m_countdownProgress = double(m_countdownSeconds) / m_countdownTotal;
        emit changed();
        return;
    }
    m_countdownTimer->stop();
    core::spawn(playNextEpisode(), "PlayerVideo next episode");
}

void PlayerVideoState::cancelNextEpisode() {
    if (!isOpen()) return;
    m_countdownTimer->stop();
    m_countdownShown = false;
    emit changed();
}

void PlayerVideoState::playNextEpisodeNow() { core::spawn(playNextEpisode(), "PlayerVideo next episode"); }

PlayerModel PlayerVideoState::nextEpisodeRequest(const PlayerModel &model, std::optional<vdociphermodel::Result> grant) {
    const auto &episode = model.episodeList->at(model.currentEpiPos + 1);
    PlayerModel next;
    next.playType = model.playType;
    next.isLive = false;
    next.videoId = model.videoId;
    next.videoTitle = model.videoTitle;
    next.videoType = model.videoType;
    next.subVideoType = 0;
    next.typeId = model.typeId;
    next.episodeId = episode.id.value_or(0);
    next.stopTime = episode.stopTime.value_or(0);
    // Each episode carries its own access flags; the rental is the show's.
    next.isPremium = episode.isPremium.value_or(0);
    next.isBuy = episode.isBuy.value_or(0);
    next.isRent = model.isRent;
    next.rentBuy = model.rentBuy;
    next.videoUrl = episode.video320.value_or(QString());
    next.trailerUrl = model.trailerUrl;
    next.uploadType = model.uploadType;
    next.videoThumb = episode.landscape.value_or(QString());
    next.securityKey = model.securityKey;
    next.securityIVKey = model.securityIVKey.value_or(QString());
    next.currentEpiPos = model.currentEpiPos + 1;
    next.episodeList = model.episodeList;
    next.cipherMediaDetails = std::move(grant);
    return next;
}

QCoro::Task<> PlayerVideoState::playNextEpisode() {
    QPointer<PlayerVideoState> self(this);
    if (!isOpen() || m_nextEpisodeStarted) co_return;
    m_countdownOpacity = 0;
    emit changed();
    co_await core::sleepFor(kCardFade);
    if (!self || !isOpen() || !m_countdownShown || m_nextEpisodeStarted) co_return;
    m_nextEpisodeStarted = true;
    const qint64 next = m_model.currentEpiPos + 1;
    if (!hasEpisodeList() || isTrailerPlay() || next < 0 || next >= m_model.episodeList->size()) {
        co_await onBackPressed();
        co_return;
    }
    const auto episode = m_model.episodeList->at(next);
    PlayerModel request = nextEpisodeRequest(m_model, std::nullopt);
    // The next episode passes the same access check as a tap on it would.
    const bool allowed = co_await Utils::checkSubsRentLogin(
        this, request.isBuy, request.isPremium, request.isRent, QString(), QString(), request.rentBuy, QString(),
        QString(), QString::number(request.subVideoType), QString::number(request.typeId), request.videoTitle,
        QString::number(request.videoType), QString::number(request.videoId));
    if (!self || m_closed) co_return;
    if (!allowed) {
        // The check has opened its page (sign-in, plans): this play ends as any other.
        if (m_controller) m_controller->pause();
        co_await onBackPressed();
        co_return;
    }
    std::optional<vdociphermodel::Result> grant;
    if (episode.videoUploadType.value_or(QString()) == QLatin1String("vdocipher_id") &&
        m_model.playType != QLatin1String("Trailer")) {
        if (!isOpen()) co_return;
        try {
            const std::optional<VdoCipherModel> reply =
                co_await Utils::getVdoCipherOTP(this, episode.video320.value_or(QString()));
            if (reply) grant = reply->result;
        } catch (const std::exception &e) {
            TRACE("PlayerVideo next episode grant", e.what());
        }
        if (!self) co_return;
    }
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    Utils::setQualityURLs(t(episode.video1080), t(episode.video320), t(episode.video480), t(episode.video720));
    // The subtitles of the episode that plays next, not of this one.
    Utils::setSubtitleURLs(t(episode.subtitleLang1), t(episode.subtitleLang2), t(episode.subtitleLang3),
                           t(episode.subtitle1), t(episode.subtitle2), t(episode.subtitle3));
    request.cipherMediaDetails = std::move(grant);
    if (!isOpen()) co_return;
    // A slot this page holds goes back when the next episode needs none; one that needs a slot
    // takes it on its own page.
    if (needsSlot() && request.isPremium != 1)
        core::spawn(Holders::player()->addRemoveDevice(2), "PlayerVideo release slot");
    // The next episode's page leaves the window to how it was before this play.
    m_windowHandedOn = true;
    playervideo::windowBeforeHandedOn() = m_windowBefore;
    // The replacement closes this page at once: nothing of it may be touched afterwards.
    Navigator &navigator = Navigator::instance();
    // The page that opened this play learns how it ended, on whichever episode.
    core::spawn(navigator.continueRoute(navigator.routeOf(this), QStringLiteral("PlayerVideo"),
                                       {{QStringLiteral("model"), QVariant::fromValue(request)}}),
                "PlayerVideo next episode page");
    // Taken by the new page as it opened; not left for a later play when it could not open.
    playervideo::windowBeforeHandedOn().reset();
    if (self && !navigator.routeOf(this).isNull()) m_windowHandedOn = false;
}
