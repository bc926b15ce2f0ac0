#include "players/playervideostate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVideoSink>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "players/orientationmanager.h"
#include "players/qtvideocontroller.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "utils/navigator.h"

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
        emit changed();
    });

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

void PlayerVideoState::createController(const QUrl &source) {
    m_controller = controllerFactory() ? controllerFactory()(source) : std::make_unique<QtVideoController>(source);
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
    std::optional<QString> copy;
    if (playbackCopier()) {
        copy = co_await playbackCopier()(m_model.videoUrl, m_model.securityKey, m_model.securityIVKey.value_or(QString()),
                                         this);
    } else {
        TRACE("PlayerVideo", "no decrypting copy on this build");
    }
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
                answer = co_await Navigator::instance().showDialog(
                    QStringLiteral("WebDialogs"),
                    {{QStringLiteral("dialogType"), QStringLiteral("cannotwatch")}, {QStringLiteral("text"), QString()}},
                    {.barrierDismissible = false});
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
    try {
        if (m_model.stopTime > 0) co_await controller->seekTo(std::chrono::milliseconds(m_model.stopTime));
        if (!current()) co_return;
        try {
            co_await controller->play();
        } catch (const std::exception &e) {
            TRACE("PlayerVideo play failed", e.what());
        }
        if (!current()) co_return;
        if (controller->isPlaying()) {
            m_isVideoStarted = true;
            resumeContent();
            updateVideoState(true);
        }
        if (!isOpen()) co_return;
        Holders::player()->notifyProvider();
        restartHideTimer();
        startDurationTimer();
        connect(controller, &VideoController::changed, this, &PlayerVideoState::updateVideoProgress);
        updateVideoProgress();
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

void PlayerVideoState::updateVideoProgress() {
    if (!m_controller) return;
    m_playerCPosition = m_controller->position().count() / 1000;
    m_videoDuration = m_controller->duration().count() / 1000;
    platform::PlayerPlatform::pip().invokeMethod(
        kPipProgress, QVariantMap{{QStringLiteral("position"), qint64(m_controller->position().count() / 1000000)}});
    setLoadingShown();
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

void PlayerVideoState::seekBy(int seconds) {
    if (!m_controller || !m_controller->isInitialized() || m_model.isLive) return;
    const qint64 duration = m_controller->duration().count() / 1000;
    qint64 target = m_controller->position().count() / 1000 + qint64(seconds) * 1000;
    if (duration > 0) target = std::min(target, duration);
    target = std::max<qint64>(target, 0);
    core::spawn(m_controller->seekTo(std::chrono::milliseconds(target)), "PlayerVideo seek");
}

void PlayerVideoState::changeVolumeBy(double delta) {
    PlayerProvider *holder = Holders::player();
    const double volume = std::clamp(holder->volume() + delta, 0.0, 1.0);
    holder->setVolume(volume);
    holder->setMuted(volume <= 0);
    if (volume > 0) holder->setLastVolume(volume);
    platform::PlayerPlatform::volume().setVolume(volume);
    applyVolume();
    holder->notifyProvider();
}

void PlayerVideoState::toggleMute() {
    PlayerProvider *holder = Holders::player();
    holder->setMuted(!holder->isMuted());
    platform::PlayerPlatform::volume().setMuted(holder->isMuted());
    applyVolume();
    holder->notifyProvider();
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

QCoro::Task<> PlayerVideoState::onBackPressed() {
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
                if (self) closePage(false);
                co_return;
            }
        }
        if (self) closePage(true);
        co_return;
    }
    closePage(false);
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

void PlayerVideoState::fail(const QString &key) {
    m_failure = key;
    m_loadingShown = true;
    emit changed();
}

void PlayerVideoState::closePage(const QVariant &result) {
    if (m_closed) return;
    emit closed(result);
    Navigator::instance().popRouteOf(this, result);
}
