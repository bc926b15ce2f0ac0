// The player page: its start, its video controllers, the progress it follows and its leaving steps;
// the view and controls, the tracks and the countdown live in playervideo{view,tracks,countdown}.cpp.
#include "players/playervideostate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QQuickWindow>
#include <QWindow>
#include <cmath>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "downloads/playbackcopy.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "players/orientationmanager.h"
#include "players/playervideoparts.h"
#include "players/qtvideocontroller.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/translations.h"
#include "webservice/httpclient.h"
#include "utils/keptplaces.h"

namespace {

VideoControllerFactory &controllerFactory() {
    static VideoControllerFactory factory;
    return factory;
}

PlayerVideoState::PlaybackCopier &playbackCopier() {
    static PlayerVideoState::PlaybackCopier copier;
    return copier;
}


const QString kPipUpdateState = QStringLiteral("updateVideoState");
const QString kPipProgress = QStringLiteral("videoProgress");
const QString kPipClosed = QStringLiteral("pipClosed");

// Interface-text keys of the failure line.
const QString kFailPlay = QStringLiteral("player_cannot_play");
const QString kFailSlot = QStringLiteral("player_slot_failed");
const QString kFailCopy = QStringLiteral("player_copy_failed");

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
    return playervideo::isWebAddress(url) ? url : QUrl();
}

void PlayerVideoState::setModel(const QVariant &model) {
    if (m_started) return;
    if (model.canConvert<PlayerModel>()) m_model = model.value<PlayerModel>();
    emit changed();
}

QVariant PlayerVideoState::modelValue() const { return QVariant::fromValue(m_model); }

QObject *PlayerVideoState::videoSinkObject() const { return m_videoSink; }

void PlayerVideoState::setVideoSinkObject(QObject *sink) {
    if (m_videoSink) m_videoSink->disconnect(this);
    m_videoSink = qobject_cast<QVideoSink *>(sink);
    if (m_controller) m_controller->setVideoSink(m_videoSink);
    if (!m_videoSink) return;
    if (!m_framesMoving) {
        m_framesMoving = new QTimer(this);
        m_framesMoving->setSingleShot(true);
        m_framesMoving->setInterval(kStallAfter);
        connect(m_framesMoving, &QTimer::timeout, this, &PlayerVideoState::setLoadingShown);
    }
    // The player hands the view frames of this play only once it is asked to play, from its start
    // position: the first one on screen is the play's start, however long the player then takes to
    // say that it plays (a file's pipeline: seconds). The loading view and the still times go then.
    connect(m_videoSink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid()) return;
        m_framesMoving->start();
        if (m_contentStarted || !m_failure.isEmpty() || !initialized() || !isOpen()) {
            setLoadingShown();
            return;
        }
        m_contentStarted = true;
        m_isVideoStarted = true;
        setLoadingShown();
        emit changed();
        startDurationTimer();
        attachController(m_controller.get());
    });
}

bool PlayerVideoState::showLoadingView() const {
    if (!m_failure.isEmpty()) return true;
    if (!m_contentStarted || !initialized()) return true;
    // A pipeline may say it buffers while its pictures move on (a file, for seconds after its
    // start): only a picture that stands still is a stall.
    return m_controller->isBuffering() && !(m_framesMoving && m_framesMoving->isActive());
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
    RouteObserver *routes = Navigator::instance().routeObserver();
    connect(routes, &RouteObserver::didPush, this, &PlayerVideoState::onRoutePushed);
    connect(routes, &RouteObserver::didRemove, this,
            [this](const RouteInfo &route, const RouteInfo &) { onRouteGone(route); });
    connect(routes, &RouteObserver::didReplace, this, [this](const RouteInfo &, const RouteInfo &old) {
        if (m_route.isNull()) m_route = Navigator::instance().routeOf(this);
        onRouteGone(old);
    });
    if (QQuickItem *host = Navigator::instance().host()) m_window = host->window();
    if (std::optional<int> &before = playervideo::windowBeforeHandedOn()) {
        m_windowBefore = before;
        before.reset();
    } else if (m_window) {
        m_windowBefore = int(m_window->visibility());
    }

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
        // Whether a saved place lies at the end (and the play starts over) is known only with
        // the duration, which the player may learn after it can show its first frame.
        if (m_model.stopTime > 0) {
            co_await controller->durationKnown();
            if (!current()) co_return;
        }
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
    connect(controller, &VideoController::changed, this, &PlayerVideoState::updateVideoProgress, Qt::UniqueConnection);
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
    // The player plays, pauses and ends by itself too (at the end, a seek after it): the buttons
    // follow it at once rather than at the next tap (the time label keeps its once-a-second tick).
    const bool playing = m_controller->isPlaying() && !ended();
    if (m_contentStarted && isOpen() && (playing != m_isVideoStarted || ended() != m_shownEnded)) {
        m_isVideoStarted = playing;
        m_shownEnded = ended();
        emit changed();
    }
    setLoadingShown();
    followSubtitles();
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
    // The time labels read where the play stands from its start (a resume included), not after
    // the first tick.
    durationMonitor();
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
    // A track follows the player's every tick (followSubtitles); the told position would set the
    // cue of the last tick back over the one reckoned since.
    const auto &track = Holders::player()->cSubtitleList();
    if (track && track->isNotEmpty()) followSubtitles();
    else Holders::player()->setSubtitlePosition(m_controller->position());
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
    restoreWindow();
    PlayerProvider *holder = Holders::player();
    if (needsSlot()) core::spawn(holder->addRemoveDevice(2), "PlayerVideo release slot");
    const qint64 position = m_playerCPosition.value_or(0);
    if (isFullPlay() && signedIn() && position > 0) {
        // The place is kept here and goes out on its own: the viewer never waits for the
        // backend to leave, and a backend that is away or hangs loses nothing.
        holder->keepPlace(m_model, position, durationMs());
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
    // Kept first, so a post the grace cuts short loses nothing: it goes out at the next start.
    const bool keep = isFullPlay() && signedIn() && position > 0;
    if (keep) holder->keepPlace(m_model, position, durationMs(), true);
    QCoro::Task<> post = keep && online() ? KeptPlaces::instance().sendAll() : []() -> QCoro::Task<> { co_return; }();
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
    // The navigator's word that this page went is its own doing, not a link's.
    m_leaving = true;
    restoreWindow();
    emit closed(result);
    Navigator &navigator = Navigator::instance();
    // A page the access check opened may lie over this one: the player still goes.
    if (!navigator.popRouteOf(this, result)) navigator.closeRoute(navigator.routeOf(this), result);
}

void PlayerVideoState::onRoutePushed() {
    if (m_closed || m_leaving || m_nextEpisodeStarted) return;
    Navigator &navigator = Navigator::instance();
    if (m_route.isNull()) m_route = navigator.routeOf(this);
    const QList<RouteInfo> routes = navigator.routes();
    const qsizetype mine = routes.indexOf(m_route);
    if (m_route.isNull() || mine < 0) return;
    // Sheets and dialogs (the options, the device limit) are questions of this play.
    bool covered = false;
    for (qsizetype i = mine + 1; i < routes.size(); ++i) covered = covered || routes[i].kind == QLatin1String("page");
    if (!covered) return;
    TRACE("PlayerVideo covered by", routes.last().name);
    stopPlayback();
    core::spawn(onBackPressed(), "PlayerVideo covered");
}

void PlayerVideoState::onRouteGone(const RouteInfo &route) {
    if (m_closed || m_leaving || m_route.isNull() || !(route == m_route)) return;
    m_leaving = true;
    stopPlayback();
    if (m_nextEpisodeStarted) return;  // the next episode carries on: nothing of this play to end
    TRACE("PlayerVideo removed by", Navigator::instance().current().name);
    restoreWindow();
    // The page goes with its route: the slot and the place go out on the holder, which outlives it.
    PlayerProvider *holder = Holders::player();
    if (needsSlot()) core::spawn(holder->addRemoveDevice(2), "PlayerVideo release slot");
    const qint64 position = m_playerCPosition.value_or(0);
    if (isFullPlay() && signedIn() && position > 0) holder->keepPlace(m_model, position, durationMs());
}

void PlayerVideoState::stopPlayback() {
    if (m_countdownTimer) m_countdownTimer->stop();
    if (m_hideTimer) m_hideTimer->stop();
    m_pendingController.reset();
    ++m_qualityGeneration;
    if (m_controller) {
        // The place to save is where the play stood: a pipeline paused after its end starts over
        // at 0, and would say so.
        m_controller->disconnect(this);
        if (m_controller->isPlaying()) m_controller->pause();
    }
    m_isVideoStarted = false;
}

void PlayerVideoState::restoreWindow() {
    if (!m_window || !m_windowBefore || m_windowHandedOn) return;
    // Only what the play did is undone: a window being hidden or minimised is left alone.
    if (m_window->visibility() != QWindow::FullScreen || *m_windowBefore == QWindow::FullScreen) return;
    if (*m_windowBefore == QWindow::Maximized) m_window->showMaximized();
    else m_window->showNormal();
}

qint64 PlayerVideoState::startPosition(qint64 stopTime, qint64 durationMs) {
    if (stopTime <= 0) return 0;
    // A position saved at (or past) the end of this file starts the play over.
    if (durationMs > 0 && stopTime >= durationMs - kEndMargin.count()) return 0;
    return stopTime;
}
