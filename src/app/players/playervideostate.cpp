#include "players/playervideostate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVideoSink>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "downloads/playbackcopy.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "players/orientationmanager.h"
#include "players/qtvideocontroller.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/translations.h"
#include "webservice/httpclient.h"

namespace {

VideoControllerFactory &controllerFactory() {
    static VideoControllerFactory factory;
    return factory;
}

PlayerVideoState::PlaybackCopier &playbackCopier() {
    static PlayerVideoState::PlaybackCopier copier;
    return copier;
}


// The window's brightness is the application's own once a gesture has set it; until then the
// picture is left as it is.
bool &brightnessSet() {
    static bool set = false;
    return set;
}

const QString kPipUpdateState = QStringLiteral("updateVideoState");
const QString kPipProgress = QStringLiteral("videoProgress");
const QString kPipClosed = QStringLiteral("pipClosed");

// Interface-text keys of the failure line.
const QString kFailPlay = QStringLiteral("player_cannot_play");
const QString kFailSlot = QStringLiteral("player_slot_failed");
const QString kFailCopy = QStringLiteral("player_copy_failed");

bool isWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

}  // namespace

PlayerVideoState::PlayerVideoState(QObject *parent) : QObject(parent) {}

PlayerVideoState::~PlayerVideoState() {
    // Closing: the countdown and the page's timers go with the page (children).
    m_closed = true;
    if (m_started) {
        updateVideoState(false);
        core::spawn(OrientationManager::forcePortrait(), "PlayerVideo forcePortrait");
    }
    if (m_controller) m_controller->disconnect(this);
    m_pendingController.reset();
    m_controller.reset();
}

void PlayerVideoState::setControllerFactory(VideoControllerFactory factory) {
    controllerFactory() = std::move(factory);
}

void PlayerVideoState::setPlaybackCopier(PlaybackCopier copier) { playbackCopier() = std::move(copier); }

QUrl PlayerVideoState::streamSource(const PlayerModel &model, const QList<QualityModel> &qualities) {
    QString address;
    if (model.playType == QLatin1String("Video") || model.playType == QLatin1String("Show")) {
        address = qualities.isEmpty() ? model.videoUrl : qualities.first().url;
    } else {
        address = model.trailerUrl;
    }
    const QUrl url(address.trimmed());
    return isWebAddress(url) ? url : QUrl();
}

void PlayerVideoState::setModel(const QVariant &model) {
    if (m_started) return;
    if (model.canConvert<PlayerModel>()) m_model = model.value<PlayerModel>();
    emit changed();
}

QVariant PlayerVideoState::modelValue() const { return QVariant::fromValue(m_model); }

QObject *PlayerVideoState::videoSinkObject() const { return m_videoSink; }

void PlayerVideoState::setVideoSinkObject(QObject *sink) {
    m_videoSink = qobject_cast<QVideoSink *>(sink);
    if (m_controller) m_controller->setVideoSink(m_videoSink);
}

bool PlayerVideoState::showLoadingView() const {
    if (!m_failure.isEmpty()) return true;
    if (!m_contentStarted || !initialized()) return true;
    return m_controller->isBuffering();
}

bool PlayerVideoState::isFullPlay() const {
    return m_model.playType == QLatin1String("Video") || m_model.playType == QLatin1String("Show");
}

bool PlayerVideoState::signedIn() const { return Constant::userID.has_value(); }

bool PlayerVideoState::online() const { return Holders::connectivity()->isOnline(); }

bool PlayerVideoState::needsSlot() const { return online() && isFullPlay() && signedIn() && m_model.isPremium == 1; }

bool PlayerVideoState::isOpen() const {
    if (m_closed) return false;
    // A page not (yet) placed in the navigator counts as open until it has been shown once.
    if (Navigator::instance().isShown(this)) {
        m_wasShown = true;
        return true;
    }
    return !m_wasShown;
}

void PlayerVideoState::start() {
    if (m_started) return;
    m_started = true;
    // The screen that opened the player filled these for this play; later plays refill them.
    m_qualities = Constant::resolutionsUrls;
    m_subtitles = Constant::subtitleUrls;

    m_hideTimer = new core::ClockTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kHideControlsAfter);
    connect(m_hideTimer, &core::ClockTimer::timeout, this, [this] {
        m_showControls = false;
        m_isVideoStarted = m_controller && m_controller->isPlaying();
        if (isOpen()) emit changed();
    });
    m_tapResetTimer = new core::ClockTimer(this);
    m_tapResetTimer->setSingleShot(true);
    m_tapResetTimer->setInterval(kTapReset);
    connect(m_tapResetTimer, &core::ClockTimer::timeout, this, &PlayerVideoState::resetDoubleTapCount);
    m_countdownTimer = new core::ClockTimer(this);
    m_countdownTimer->setInterval(kCountdownTick);
    connect(m_countdownTimer, &core::ClockTimer::timeout, this, &PlayerVideoState::countdownTick);
    // The overlay, the bars and the seek popup follow the holder.
    connect(Holders::player(), &Holder::changed, this, &PlayerVideoState::changed);

    connect(&platform::PlayerPlatform::lifecycle(), &platform::AppLifecycle::stateChanged, this,
            &PlayerVideoState::didChangeAppLifecycleState);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &PlayerVideoState::onQuit);

    // The subtitle track of the previous play must not show over this one.
    Holders::player()->setSubtitles({});
    setVideoURL();
    core::spawn(OrientationManager::forceLandscape(), "PlayerVideo forceLandscape");
    core::spawn(playerInit(), "PlayerVideo playerInit");
    restartHideTimer();
}

std::unique_ptr<VideoController> PlayerVideoState::createVideoController(const QUrl &source) {
    return controllerFactory() ? controllerFactory()(source) : std::make_unique<QtVideoController>(source);
}

std::unique_ptr<VideoController> PlayerVideoState::makeController(const QUrl &source) const {
    return createVideoController(source);
}

void PlayerVideoState::createController(const QUrl &source) {
    m_controller = makeController(source);
    if (m_videoSink) m_controller->setVideoSink(m_videoSink);
}

void PlayerVideoState::setVideoURL() {
    if (isDownload()) {
        core::spawn(makeDownloadPlayer(), "PlayerVideo decrypting copy");
        return;
    }
    const QUrl source = streamSource(m_model, m_qualities);
    if (source.isEmpty()) {
        TRACE("PlayerVideo refused source", m_model.playType);
        fail(kFailPlay);
        return;
    }
    createController(source);
}

QCoro::Task<> PlayerVideoState::makeDownloadPlayer() {
    QPointer<PlayerVideoState> self(this);
    const QString iv = m_model.securityIVKey.value_or(QString());
    const std::optional<QString> copy =
        co_await (playbackCopier() ? playbackCopier()(m_model.videoUrl, m_model.securityKey, iv, this)
                                   : Utils::decryptUsingFFMPEG(m_model.videoUrl, m_model.securityKey, iv, this));
    if (!self || m_closed) co_return;
    if (!copy || !QFileInfo(*copy).isFile()) {
        fail(kFailCopy);
        co_return;
    }
    createController(QUrl::fromLocalFile(QFileInfo(*copy).absoluteFilePath()));
    emit changed();
    if (m_initRequested) core::spawn(initializePlayer(), "PlayerVideo initializePlayer");
}

QCoro::Task<> PlayerVideoState::playerInit() {
    QPointer<PlayerVideoState> self(this);
    PlayerProvider *holder = Holders::player();
    if (needsSlot()) {
        try {
            co_await holder->addRemoveDevice(1);
        } catch (const std::exception &e) {
            TRACE("PlayerVideo slot request failed", e.what());
            if (self && !m_closed) fail(kFailSlot);
            co_return;
        }
        if (!self) co_return;
        if (!holder->isDeviceAdded()) {
            if (!isOpen()) co_return;
            QVariant answer;
            try {
                answer = co_await Utils::openWebDialog(this, QStringLiteral("cannotwatch"), QString());
            } catch (const std::exception &e) {
                TRACE("PlayerVideo device-limit dialog", e.what());
            }
            if (!self || !isOpen()) co_return;
            TRACE("PlayerVideo device-limit answer", answer.toString());
            if (answer.typeId() == QMetaType::Bool && !answer.toBool()) {
                closePage(false);
                co_return;
            }
        }
    }
    if (isFullPlay()) {
        if (!m_qualities.isEmpty()) holder->setCurrentQuality(m_qualities.first().label);
    } else {
        m_qualities.clear();
        Constant::resolutionsUrls.clear();
    }
    core::spawn(readVolume(), "PlayerVideo volume");
    holder->notifyProvider();
    m_initRequested = true;
    if (m_controller) core::spawn(initializePlayer(), "PlayerVideo initializePlayer");
    if (online() && isFullPlay()) {
        core::spawn(holder->addVideoView(QString::number(m_model.videoId), QString::number(m_model.videoType),
                                         QString::number(m_model.subVideoType), QString::number(m_model.episodeId)),
                    "PlayerVideo addVideoView");
    }
}

QCoro::Task<> PlayerVideoState::readVolume() {
    QPointer<PlayerVideoState> self(this);
    platform::SystemVolume &service = platform::PlayerPlatform::volume();
    const double volume = co_await service.getVolume();
    PlayerProvider *holder = Holders::player();
    holder->setVolume(volume);
    holder->setLastVolume(volume);
    const bool muted = co_await service.isMuted();
    holder->setMuted(muted);
    if (self) applyVolume();
}

QCoro::Task<> PlayerVideoState::initializePlayer() {
    QPointer<PlayerVideoState> self(this);
    VideoController *controller = m_controller.get();
    const auto current = [&] { return self && !m_closed && m_controller.get() == controller; };
    try {
        co_await controller->initialize();
    } catch (const std::exception &e) {
        qWarning().noquote() << "VIDEO INITIALIZATION ERROR => " << e.what();
        if (current()) {
            fail(kFailPlay);
            installChannelHandler();
        }
        co_return;
    }
    if (!current() || !isOpen()) co_return;
    applyVolume();
    controller->setPlaybackSpeed(m_speed);
    emit changed();
    if (!m_subtitles.isEmpty()) {
        Holders::player()->setCurrentSubtitle(m_subtitles.first().label);
        core::spawn(loadSubtitle(m_subtitles.first().url, true), "PlayerVideo first subtitle");
    }
    try {
        const qint64 from = startPosition(m_model.stopTime, controller->duration().count() / 1000);
        if (from > 0) co_await controller->seekTo(std::chrono::milliseconds(from));
        if (!current()) co_return;
        try {
            co_await controller->play();
        } catch (const std::exception &e) {
            TRACE("PlayerVideo play failed", e.what());
        }
        if (!current()) co_return;
        if (!controller->errorText().isEmpty()) {
            fail(kFailPlay);
            installChannelHandler();
            co_return;
        }
        if (controller->isPlaying()) {
            m_isVideoStarted = true;
            resumeContent();
            updateVideoState(true);
        }
        if (!isOpen()) co_return;
        Holders::player()->notifyProvider();
        restartHideTimer();
        startDurationTimer();
        attachController(controller);
    } catch (const std::exception &e) {
        TRACE("PlayerVideo initialisation", e.what());
        if (!current()) co_return;
    }
    installChannelHandler();
}

void PlayerVideoState::installChannelHandler() {
    if (m_channelHandlerInstalled) return;
    m_channelHandlerInstalled = true;
    connect(&platform::PlayerPlatform::pip(), &platform::PipChannel::methodCalled, this,
            &PlayerVideoState::onChannelCall);
}

void PlayerVideoState::resumeContent() {
    if (!isOpen()) return;
    m_contentStarted = true;
    setLoadingShown();
    emit changed();
    if (m_controller) core::spawn(m_controller->play(), "PlayerVideo play");
}

void PlayerVideoState::updateVideoState(bool playing) {
    const qint64 seconds = m_controller ? qint64(m_controller->position().count() / 1000000) : 0;
    platform::PlayerPlatform::pip().invokeMethod(
        kPipUpdateState, QVariantMap{{QStringLiteral("isPlaying"), playing},
                                     {QStringLiteral("videoUrl"), m_model.videoUrl},
                                     {QStringLiteral("position"), seconds}});
}

void PlayerVideoState::attachController(VideoController *controller) {
    connect(controller, &VideoController::changed, this, &PlayerVideoState::updateVideoProgress);
    updateVideoProgress();
}

void PlayerVideoState::updateVideoProgress() {
    if (!m_controller) return;
    // A stream that breaks off mid-play says so; a black, silent page is no answer.
    if (m_failure.isEmpty() && !m_controller->errorText().isEmpty() && isOpen()) {
        TRACE("PlayerVideo playback error", m_controller->errorText());
        m_isVideoStarted = false;
        fail(kFailPlay);
        return;
    }
    m_playerCPosition = m_controller->position().count() / 1000;
    m_videoDuration = m_controller->duration().count() / 1000;
    platform::PlayerPlatform::pip().invokeMethod(
        kPipProgress, QVariantMap{{QStringLiteral("position"), qint64(m_controller->position().count() / 1000000)}});
    emit progressChanged();
    setLoadingShown();
    countdownCheck();
}

void PlayerVideoState::setLoadingShown() {
    const bool shown = showLoadingView();
    if (shown == m_loadingShown) return;
    m_loadingShown = shown;
    emit changed();
}

void PlayerVideoState::startDurationTimer() {
    if (m_monitorTimer && m_monitorTimer->isActive()) return;
    resetDurationTimer();
}

void PlayerVideoState::resetDurationTimer() {
    delete m_monitorTimer;
    m_monitorTimer = new core::ClockTimer(this);
    m_monitorTimer->setInterval(kMonitorInterval);
    connect(m_monitorTimer, &core::ClockTimer::timeout, this, &PlayerVideoState::durationMonitor);
    m_monitorTimer->start();
}

void PlayerVideoState::durationMonitor() {
    if (!isOpen() || !m_controller) return;
    const qint64 duration = m_controller->duration().count() / 1000000;
    const qint64 position = m_controller->position().count() / 1000000;
    bool rebuild = false;
    if (m_lastSecDuration != duration) {
        m_lastSecDuration = duration;
        rebuild = true;
    }
    if (m_lastSecPosition != position) {
        m_lastSecPosition = position;
        rebuild = true;
    }
    if (rebuild) emit changed();
    Holders::player()->setSubtitlePosition(m_controller->position());
}

void PlayerVideoState::restartHideTimer() {
    if (m_hideTimer) m_hideTimer->start();
}

void PlayerVideoState::pointerActivity() {
    if (!m_showControls) {
        m_showControls = true;
        emit changed();
    }
    restartHideTimer();
}

void PlayerVideoState::pointerLeft() { restartHideTimer(); }

void PlayerVideoState::playPausePlayer() {
    if (!m_controller || !m_controller->isInitialized()) return;
    if (m_controller->isPlaying()) {
        m_controller->pause();
    } else {
        core::spawn(m_controller->play(), "PlayerVideo play");
    }
    m_isVideoStarted = m_controller->isPlaying();
    emit changed();
}

void PlayerVideoState::seekTo(qint64 ms) {
    if (!m_controller || !m_controller->isInitialized() || m_model.isLive) return;
    const qint64 duration = m_controller->duration().count() / 1000;
    if (duration > 0) ms = std::min(ms, duration);
    core::spawn(m_controller->seekTo(std::chrono::milliseconds(std::max<qint64>(ms, 0))), "PlayerVideo seek");
}

void PlayerVideoState::applyVolume() {
    if (!m_controller) return;
    PlayerProvider *holder = Holders::player();
    m_controller->setVolume(holder->isMuted() ? 0.0 : holder->volume());
}

void PlayerVideoState::didChangeAppLifecycleState(platform::LifecycleState state) {
    using platform::LifecycleState;
    if (state == LifecycleState::Hidden || state == LifecycleState::Paused) {
        if (needsSlot()) core::spawn(Holders::player()->addRemoveDevice(2), "PlayerVideo release slot");
    } else if (state == LifecycleState::Resumed) {
        if (needsSlot()) core::spawn(Holders::player()->addRemoveDevice(1), "PlayerVideo take slot");
    }
    m_lastLifecycleState = state;
}

void PlayerVideoState::onChannelCall(const QString &method, const QVariant &argument) {
    if (method != kPipClosed || !m_controller) return;
    bool ok = false;
    const qint64 seconds = argument.toLongLong(&ok);
    if (!ok || argument.isNull()) return;
    core::spawn(m_controller->seekTo(std::chrono::seconds(seconds)), "PlayerVideo pipClosed seek");
    playPausePlayer();
}

void PlayerVideoState::backRequested() { core::spawn(onBackPressed(), "PlayerVideo onBackPressed"); }

QCoro::Task<> PlayerVideoState::onBackPressed() { return leave(std::nullopt); }

QCoro::Task<> PlayerVideoState::leave(std::optional<QVariant> result) {
    QPointer<PlayerVideoState> self(this);
    m_leaving = true;
    core::spawn(OrientationManager::forcePortrait(), "PlayerVideo forcePortrait");
    PlayerProvider *holder = Holders::player();
    if (needsSlot()) core::spawn(holder->addRemoveDevice(2), "PlayerVideo release slot");
    const qint64 position = m_playerCPosition.value_or(0);
    if (isFullPlay() && signedIn() && position > 0) {
        if (online()) {
            try {
                co_await holder->addToContinue(QString::number(m_model.videoId), QString::number(m_model.episodeId),
                                               QString::number(m_model.videoType),
                                               QString::number(m_model.subVideoType), QString::number(position));
            } catch (const std::exception &e) {
                // The viewer still gets out; the position is lost for this once.
                qWarning().noquote() << "PlayerVideo continue watching failed:" << e.what();
                if (self) closePage(result.value_or(false));
                co_return;
            }
        }
        if (self) closePage(result.value_or(true));
        co_return;
    }
    closePage(result.value_or(false));
}

void PlayerVideoState::onQuit() {
    if (m_leaving || m_closed) return;
    m_leaving = true;
    // The window closes mid-play: the slot and the position go out, best effort, briefly.
    PlayerProvider *holder = Holders::player();
    const qint64 position = m_playerCPosition.value_or(0);
    QCoro::Task<> release = needsSlot() ? holder->addRemoveDevice(2) : []() -> QCoro::Task<> { co_return; }();
    QCoro::Task<> post = (online() && isFullPlay() && signedIn() && position > 0)
                             ? holder->addToContinue(QString::number(m_model.videoId), QString::number(m_model.episodeId),
                                                     QString::number(m_model.videoType),
                                                     QString::number(m_model.subVideoType), QString::number(position))
                             : []() -> QCoro::Task<> { co_return; }();
    try {
        core::runTask(core::whenAll(std::move(release), std::move(post)), kQuitGrace);
    } catch (const std::exception &e) {
        qWarning().noquote() << "PlayerVideo closing mid-play:" << e.what();
    }
}

void PlayerVideoState::retry() {
    if (m_failure.isEmpty() || !isOpen() || m_leaving) return;
    const QString failed = m_failure;
    m_failure.clear();
    m_contentStarted = false;
    m_isVideoStarted = false;
    emit changed();
    if (failed == kFailSlot) {
        // Nothing went further than the slot request: the playback rules run again.
        core::spawn(playerInit(), "PlayerVideo playerInit");
        return;
    }
    // A new player resumes where the broken one stood.
    if (m_playerCPosition.value_or(0) > 0) m_model.stopTime = *m_playerCPosition;
    if (m_monitorTimer) m_monitorTimer->stop();
    if (m_controller) {
        m_controller->disconnect(this);
        m_controller.release()->deleteLater();
    }
    setVideoURL();
    if (m_controller && m_initRequested) core::spawn(initializePlayer(), "PlayerVideo initializePlayer");
}

void PlayerVideoState::fail(const QString &key) {
    m_failure = key;
    m_loadingShown = true;
    emit changed();
}

void PlayerVideoState::closePage(const QVariant &result) {
    if (m_closed) return;
    emit closed(result);
    Navigator &navigator = Navigator::instance();
    // A page the access check opened may lie over this one: the player still goes.
    if (!navigator.popRouteOf(this, result)) navigator.closeRoute(navigator.routeOf(this), result);
}

qint64 PlayerVideoState::startPosition(qint64 stopTime, qint64 durationMs) {
    if (stopTime <= 0) return 0;
    // A position saved at (or past) the end of this file starts the play over.
    if (durationMs > 0 && stopTime >= durationMs - kEndMargin.count()) return 0;
    return stopTime;
}

// ---- Times and view values ----

QString PlayerVideoState::duration2String(std::chrono::microseconds duration) {
    const qint64 seconds = duration.count() / 1000000;
    if (seconds < 1) return QStringLiteral("🔴 Live");
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600)
                             .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return text.rightJustified(8, QLatin1Char('0'));
}

const QList<double> &PlayerVideoState::playbackSpeeds() {
    static const QList<double> speeds{0.5, 1.0, 1.5, 2.0};
    return speeds;
}

bool PlayerVideoState::ended() const {
    if (!m_controller) return false;
    const auto duration = m_controller->duration();
    return duration >= std::chrono::seconds(1) && m_controller->position() >= duration;
}

qint64 PlayerVideoState::livePositionMs() const { return m_controller ? m_controller->position().count() / 1000 : 0; }

qint64 PlayerVideoState::liveDurationMs() const { return m_controller ? m_controller->duration().count() / 1000 : 0; }

QString PlayerVideoState::positionText() const {
    // A live stream reads "Live"; a video in its first second reads its time, not "Live".
    if (m_model.isLive) return duration2String(std::chrono::microseconds(0));
    return duration2String(std::chrono::milliseconds(std::max<qint64>(positionMs(), 0))).replace(
        QStringLiteral("🔴 Live"), QStringLiteral("00:00:00"));
}

QString PlayerVideoState::durationText() const {
    if (durationMs() < 1000) return QStringLiteral("00:00:00");
    return duration2String(std::chrono::milliseconds(durationMs()));
}

bool PlayerVideoState::subtitleShown() const {
    const PlayerProvider *holder = Holders::player();
    if (!holder->subtitleOn() || !holder->cSubtitleList() || m_model.isLive || !holder->subtitlePosition()) return false;
    return !holder->cSubtitleList()->getByPosition(*holder->subtitlePosition()).isEmpty();
}

QString PlayerVideoState::subtitleText() const {
    if (!subtitleShown()) return {};
    const PlayerProvider *holder = Holders::player();
    return holder->cSubtitleList()->getByPosition(*holder->subtitlePosition()).first().text;
}

double PlayerVideoState::dimLevel() const {
    if (!brightnessSet()) return 0;
    return (1.0 - std::clamp(Holders::player()->brightness(), 0.0, 1.0)) * 0.85;
}

QVariantMap PlayerVideoState::nextEpisode() const {
    if (!hasEpisodeList()) return {};
    const qint64 next = m_model.currentEpiPos + 1;
    if (next < 0 || next >= m_model.episodeList->size()) return {};
    const auto &episode = m_model.episodeList->at(next);
    return {{QStringLiteral("description"), episode.description.value_or(QString())},
            {QStringLiteral("landscape"), episode.landscape.value_or(QString())}};
}

// ---- Controls and gestures ----

void PlayerVideoState::toggleControls() {
    if (!m_contentStarted || !isOpen()) return;
    m_showControls = !m_showControls;
    m_isVideoStarted = m_controller && m_controller->isPlaying();
    if (m_showControls) restartHideTimer();
    emit changed();
}

void PlayerVideoState::cancelAndRestartTimer() {
    if (m_hideTimer) m_hideTimer->stop();
    if (!isOpen()) return;
    m_showControls = true;
    m_isVideoStarted = m_controller && m_controller->isPlaying();
}

void PlayerVideoState::doubleTapAt(double x, double width) {
    if (m_model.isLive || !m_contentStarted || ended()) return;
    core::spawn(handleDoubleTap(x >= width / 2), "PlayerVideo double tap");
}

void PlayerVideoState::seekForwardPressed() {
    toggleControls();
    doubleTapAt(1, 1);
}

void PlayerVideoState::seekBackwardPressed() {
    toggleControls();
    doubleTapAt(0, 1);
}

void PlayerVideoState::seekStep(bool forward, qint64 stepMs) {
    if (!m_controller || !m_controller->isInitialized()) return;
    const qint64 position = m_controller->position().count() / 1000;
    seekTo(forward ? position + stepMs : position - stepMs);
}

QCoro::Task<> PlayerVideoState::handleDoubleTap(bool forward) {
    QPointer<PlayerVideoState> self(this);
    int &count = forward ? m_forwardTaps : m_backwardTaps;
    ++count;
    const qint64 step = count * kSeekStep.count();
    seekStep(forward, step);
    PlayerProvider *holder = Holders::player();
    QCoro::Task<> popup = holder->showSeekPopupTexts(
        (forward ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(step / 1000), forward);
    // The popup shows at once, not only with the next change of the page.
    holder->notifyProvider();
    co_await std::move(popup);
    if (!self) co_return;
    m_tapResetTimer->start();
}

void PlayerVideoState::resetDoubleTapCount() {
    m_forwardTaps = 0;
    m_backwardTaps = 0;
    m_tapResetTimer->stop();
}

void PlayerVideoState::keySeek(bool forward) {
    if (m_model.isLive || !m_contentStarted) return;
    seekStep(forward, kSeekStep.count());
    PlayerProvider *holder = Holders::player();
    QCoro::Task<> popup = holder->showSeekPopupTexts(forward ? QStringLiteral("+10") : QStringLiteral("-10"), forward);
    holder->notifyProvider();
    core::spawn(std::move(popup), "PlayerVideo key seek popup");
}

void PlayerVideoState::verticalDragUpdate(double x, double width, double dy) {
    PlayerProvider *holder = Holders::player();
    const double change = dy * kDragFactor;
    if (x >= width / 2) {
        const double volume = std::clamp(holder->volume() - change, 0.0, 1.0);
        holder->setVolume(volume);
        platform::SystemVolume &service = platform::PlayerPlatform::volume();
        service.setVolume(volume);
        holder->setShowVolumeBar(true);
        service.setMuted(volume <= 0);
        holder->setMuted(volume <= 0);
        applyVolume();
    } else {
        holder->setBrightness(std::clamp(holder->brightness() - change, 0.0, 1.0));
        brightnessSet() = true;
        holder->setShowBrightnessBar(true);
    }
    holder->notifyProvider();
}

void PlayerVideoState::verticalDragEnd() { core::spawn(hideVolumeAndBrightnessBars(), "PlayerVideo hide bars"); }

void PlayerVideoState::wheelAt(double x, double width, double angleDeltaY) {
    verticalDragUpdate(x, width, -angleDeltaY / 120.0 * kWheelNotchPoints);
    verticalDragEnd();
}

void PlayerVideoState::changeVolumeBy(double delta) {
    verticalDragUpdate(1, 1, -delta / kDragFactor);
    verticalDragEnd();
}

QCoro::Task<> PlayerVideoState::hideVolumeAndBrightnessBars() {
    QPointer<PlayerVideoState> self(this);
    co_await core::sleepFor(kBarsHideAfter);
    if (!self || !isOpen()) co_return;
    PlayerProvider *holder = Holders::player();
    holder->setShowVolumeBar(false);
    holder->setShowBrightnessBar(false);
    holder->notifyProvider();
}

void PlayerVideoState::updateMuteStatus(bool muted) {
    PlayerProvider *holder = Holders::player();
    if (muted) {
        holder->setLastVolume(holder->volume());
        holder->setVolume(0);
    } else {
        holder->setVolume(holder->lastVolume());
    }
    platform::PlayerPlatform::volume().setMuted(muted);
    holder->setMuted(muted);
    applyVolume();
    holder->notifyProvider();
}

void PlayerVideoState::toggleMute() { updateMuteStatus(!Holders::player()->isMuted()); }

void PlayerVideoState::centrePlayPressed() {
    if (!m_controller || !m_controller->isInitialized()) return;
    if (m_isVideoStarted) {
        m_controller->pause();
    } else {
        if (ended()) core::spawn(m_controller->seekTo(std::chrono::milliseconds(0)), "PlayerVideo replay");
        core::spawn(m_controller->play(), "PlayerVideo play");
    }
    if (!isOpen()) return;
    if (m_controller->isPlaying()) {
        m_isVideoStarted = true;
        restartHideTimer();
    } else {
        cancelAndRestartTimer();
    }
    Holders::player()->notifyProvider();
}

void PlayerVideoState::playPauseButton() {
    playPausePlayer();
    if (!isOpen()) return;
    Holders::player()->notifyProvider();
    restartHideTimer();
}

void PlayerVideoState::changeFit() {
    using Fit = PlayerProvider::BoxFit;
    PlayerProvider *holder = Holders::player();
    const Fit fit = holder->boxFit();
    holder->changeBoxFit(fit == Fit::Contain ? Fit::Cover : fit == Fit::Cover ? Fit::Fill : Fit::Contain);
    restartHideTimer();
}

void PlayerVideoState::openComments() {
    // The comments open on the page below: this play ends as any other, slot and position included.
    core::spawn(leave(QVariantMap{{QStringLiteral("openComments"), true}}), "PlayerVideo comments");
}

void PlayerVideoState::openSpeedSheet() { core::spawn(speedDialog(), "PlayerVideo speed sheet"); }

QCoro::Task<> PlayerVideoState::speedDialog() {
    QPointer<PlayerVideoState> self(this);
    if (m_hideTimer) m_hideTimer->stop();
    QVariantList speeds;
    for (double speed : playbackSpeeds()) speeds.append(speed);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("PlaybackSpeedDialog"), {{QStringLiteral("speeds"), speeds}, {QStringLiteral("current"), m_speed}});
    if (!self) co_return;
    bool ok = false;
    const double speed = chosen.toDouble(&ok);
    if (chosen.isValid() && ok && playbackSpeeds().contains(speed)) {
        m_speed = speed;
        if (m_controller) m_controller->setPlaybackSpeed(speed);
        emit changed();
    }
    if (m_controller && m_controller->isPlaying()) restartHideTimer();
}

// ---- Quality and subtitles ----

void PlayerVideoState::openOptions() { core::spawn(optionsDialog(), "PlayerVideo options"); }

QCoro::Task<> PlayerVideoState::optionsDialog() {
    QPointer<PlayerVideoState> self(this);
    if (m_hideTimer) m_hideTimer->stop();
    QList<OptionItem> items;
    if (!m_qualities.isEmpty()) {
        items.append({OptionItem::action([this] { core::spawn(qualityDialog(), "PlayerVideo quality sheet"); }),
                      QString::fromLatin1(OptionItem::kVideoCollectionIcon), Translations::instance().text(TEXT_KEY("quality")), std::nullopt});
    }
    if (!m_subtitles.isEmpty()) {
        items.append({OptionItem::action([this] { core::spawn(subtitleDialog(), "PlayerVideo subtitle sheet"); }),
                      QString::fromLatin1(OptionItem::kVideoCollectionIcon), Translations::instance().text(TEXT_KEY("subtitles")), std::nullopt});
    }
    QStringList titles;
    for (const OptionItem &item : items) titles.append(item.title);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("CupertinoOptionsDialog"),
        {{QStringLiteral("titles"), titles}, {QStringLiteral("cancelLabel"), Translations::instance().text(TEXT_KEY("cancel"))}});
    if (!self) co_return;
    bool ok = false;
    const int index = chosen.toInt(&ok);
    if (chosen.isValid() && ok && index >= 0 && index < items.size()) items[index].tap();
    if (m_controller && m_controller->isPlaying()) restartHideTimer();
}

QCoro::Task<> PlayerVideoState::qualityDialog() {
    QPointer<PlayerVideoState> self(this);
    QStringList labels;
    for (const QualityModel &quality : m_qualities) labels.append(quality.label);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("PlayerChoiceSheet"), {{QStringLiteral("kind"), QStringLiteral("quality")},
                                              {QStringLiteral("labels"), labels},
                                              {QStringLiteral("current"), Holders::player()->currentQuality()}});
    if (!self) co_return;
    bool ok = false;
    const int index = chosen.toInt(&ok);
    if (chosen.isValid() && ok && index >= 0 && index < m_qualities.size()) {
        core::spawn(updateQualityUrl(m_qualities[index].label, m_qualities[index].url), "PlayerVideo quality change");
    }
    if (isOpen()) emit changed();
}

QCoro::Task<> PlayerVideoState::subtitleDialog() {
    QPointer<PlayerVideoState> self(this);
    QStringList labels;
    for (const SubTitleModel &subtitle : m_subtitles) labels.append(subtitle.label);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("PlayerChoiceSheet"), {{QStringLiteral("kind"), QStringLiteral("subtitle")},
                                              {QStringLiteral("labels"), labels},
                                              {QStringLiteral("current"), Holders::player()->currentSubtitle()}});
    if (!self) co_return;
    bool ok = false;
    const int index = chosen.toInt(&ok);
    if (chosen.isValid() && ok && index >= 0 && index < m_subtitles.size()) {
        Holders::player()->setCurrentSubtitle(m_subtitles[index].label);
        core::spawn(updateSubtitleUrl(m_subtitles[index].url), "PlayerVideo subtitle change");
    }
    if (isOpen()) emit changed();
}

QCoro::Task<> PlayerVideoState::updateQualityUrl(QString label, QString address) {
    QPointer<PlayerVideoState> self(this);
    // Any newer choice, also of the quality that plays, ends one still loading.
    const quint64 ticket = ++m_qualityGeneration;
    dropPendingController();
    PlayerProvider *holder = Holders::player();
    if (label == holder->currentQuality()) co_return;
    VideoController *old = m_controller.get();
    if (!old || !old->isInitialized()) co_return;
    m_playerCPosition = old->position().count() / 1000;
    const qint64 keep = *m_playerCPosition;
    const bool wasPlaying = old->isPlaying();
    const QUrl source(address.trimmed());
    if (!isWebAddress(source)) {
        TRACE("PlayerVideo refused quality", label);
        co_return;
    }
    m_pendingController = makeController(source);
    VideoController *fresh = m_pendingController.get();
    const auto current = [&] {
        return self && !m_closed && m_qualityGeneration == ticket && m_pendingController.get() == fresh;
    };
    try {
        co_await fresh->initialize();
        if (!current()) co_return;
        // Speed first: a rate change after the seek would move the picture back.
        fresh->setPlaybackSpeed(m_speed);
        co_await fresh->seekTo(std::chrono::milliseconds(keep));
    } catch (const std::exception &e) {
        qWarning().noquote() << "PlayerVideo quality change failed:" << e.what();
        if (current()) dropPendingController();
        co_return;
    }
    if (!current()) co_return;
    holder->notifyProvider();
    if (!isOpen() || m_controller.get() != old) {
        dropPendingController();
        co_return;
    }
    old->disconnect(this);
    old->pause();
    std::unique_ptr<VideoController> released = std::move(m_controller);
    m_controller = std::move(m_pendingController);
    released.reset();
    if (m_videoSink) m_controller->setVideoSink(m_videoSink);
    applyVolume();
    attachController(fresh);
    if (wasPlaying) {
        try {
            co_await fresh->play();
        } catch (const std::exception &e) {
            TRACE("PlayerVideo play after quality change", e.what());
        }
        if (!self || m_controller.get() != fresh) co_return;
        startDurationTimer();
    }
    holder->setCurrentQuality(label);
    emit changed();
}

void PlayerVideoState::dropPendingController() {
    // Later: this may run while the player is still telling of its own failure.
    if (m_pendingController) m_pendingController.release()->deleteLater();
}

QList<std::optional<Subtitle>> PlayerVideoState::toSubtitles(const QList<SrtEntry> &entries) {
    QList<std::optional<Subtitle>> out;
    out.reserve(entries.size());
    for (const SrtEntry &entry : entries) {
        out.append(Subtitle{entry.number, std::chrono::milliseconds(entry.startMs), std::chrono::milliseconds(entry.endMs),
                            entry.text});
    }
    return out;
}

QCoro::Task<> PlayerVideoState::updateSubtitleUrl(QString address) {
    PlayerProvider *holder = Holders::player();
    holder->setCurrentSubtitle(holder->currentSubtitle());
    return loadSubtitle(std::move(address), false);
}

QCoro::Task<> PlayerVideoState::loadSubtitle(QString address, bool first) {
    QPointer<PlayerVideoState> self(this);
    const quint64 ticket = ++m_subtitleGeneration;
    HttpReply reply;
    try {
        // A file past the cap is no subtitle track: its transfer stops there.
        reply = co_await HttpClient::getCapped(QUrl(address.trimmed()), SrtParser::kMaxBytes);
        if (!reply.ok()) throw core::TransportError(QStringLiteral("HTTP status %1").arg(reply.status), reply.status);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Subtitle Exception =====> " << e.what();
        co_return;
    }
    // A newer choice of language wins, whichever file arrives first.
    if (!self || m_closed || ticket != m_subtitleGeneration) co_return;
    m_track = SrtParser::parse(reply.body);
    PlayerProvider *holder = Holders::player();
    holder->setSubtitles(toSubtitles(*m_track));
    if (first || !isOpen()) co_return;
    if (m_controller) holder->setSubtitlePosition(m_controller->position());
    holder->setSubtitleState(true);
}

void PlayerVideoState::subtitleToggle() {
    if (!isOpen()) return;
    Holders::player()->setSubtitleState(!Holders::player()->subtitleOn());
}

// ---- Next-episode countdown ----

void PlayerVideoState::countdownCheck() {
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
    if (!hasEpisodeList() || next < 0 || next >= m_model.episodeList->size()) {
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
    // The replacement closes this page at once: nothing of it may be touched afterwards.
    Navigator &navigator = Navigator::instance();
    core::spawn(navigator.replaceRoute(navigator.routeOf(this), QStringLiteral("PlayerVideo"),
                                       {{QStringLiteral("model"), QVariant::fromValue(request)}}),
                "PlayerVideo next episode page");
}
