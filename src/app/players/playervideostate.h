#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <optional>

#include "model/playermodel.h"
#include "model/qualitymodel.h"
#include "model/subtitlemodel.h"
#include "platform/playerplatform.h"
#include "players/videocontroller.h"

namespace core {
class ClockTimer;
}
class QVideoSink;

// The client's own full-screen player: plays one stream or one downloaded file, holds a device
// slot while signed-in premium content plays, counts the view, and on leaving posts the
// position to continue watching. The page closes with true when it posted (or would have,
// offline), false otherwise.
class PlayerVideoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The route's PlayerModel; read once, by start().
    Q_PROPERTY(QVariant model READ modelValue WRITE setModel NOTIFY changed)
    Q_PROPERTY(bool contentStarted READ contentStarted NOTIFY changed)
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool isDownload READ isDownload NOTIFY changed)
    Q_PROPERTY(bool isLive READ isLive NOTIFY changed)
    // The loading view with its exit arrow: before playback begins and while it stalls.
    Q_PROPERTY(bool showLoadingView READ showLoadingView NOTIFY changed)
    // An interface-text key telling why nothing plays; empty while nothing failed.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool showControls READ showControls NOTIFY changed)
    Q_PROPERTY(bool isVideoStarted READ isVideoStarted NOTIFY changed)
    // Whole-second refreshed position and duration in milliseconds (-1: not known yet).
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY changed)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY changed)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed NOTIFY changed)
    Q_PROPERTY(QObject *videoSink READ videoSinkObject WRITE setVideoSinkObject NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kHideControlsAfter{3000};
    static constexpr std::chrono::milliseconds kMonitorInterval{1000};
    // How long closing the application waits for the slot release and the position post.
    static constexpr std::chrono::milliseconds kQuitGrace{2000};

    // Copies a downloaded file into a playable temporary file: (file, key, iv, context) gives the
    // copy's path, or nothing.
    using PlaybackCopier =
        std::function<QCoro::Task<std::optional<QString>>(QString file, QString key, QString iv, QObject *context)>;

    explicit PlayerVideoState(QObject *parent = nullptr);
    ~PlayerVideoState() override;

    // Tests put fakes here; an empty function restores the default.
    static void setControllerFactory(VideoControllerFactory factory);
    static void setPlaybackCopier(PlaybackCopier copier);

    // Where a play of `model` comes from, or an empty address when it cannot play: streams only
    // over http or https, a local file only for a downloaded title's copy.
    static QUrl streamSource(const PlayerModel &model, const QList<QualityModel> &qualities);

    void setModel(const QVariant &model);
    QVariant modelValue() const;
    const PlayerModel &request() const { return m_model; }

    bool contentStarted() const { return m_contentStarted; }
    bool initialized() const { return m_controller && m_controller->isInitialized(); }
    bool isDownload() const { return m_model.playType == QLatin1String("Download"); }
    bool isLive() const { return m_model.isLive; }
    bool showLoadingView() const;
    QString failure() const { return m_failure; }
    bool showControls() const { return m_showControls; }
    bool isVideoStarted() const { return m_isVideoStarted; }
    qint64 positionMs() const { return m_lastSecPosition ? *m_lastSecPosition * 1000 : -1; }
    qint64 durationMs() const { return m_lastSecDuration ? *m_lastSecDuration * 1000 : -1; }
    double playbackSpeed() const { return m_speed; }
    std::optional<qint64> playerCPosition() const { return m_playerCPosition; }
    std::optional<qint64> videoDuration() const { return m_videoDuration; }
    VideoController *controller() const { return m_controller.get(); }
    const QList<QualityModel> &qualities() const { return m_qualities; }
    const QList<SubTitleModel> &subtitles() const { return m_subtitles; }

    QObject *videoSinkObject() const;
    void setVideoSinkObject(QObject *sink);

    // Opening: lifecycle watching, the source, landscape, the playback rules and initialisation.
    Q_INVOKABLE void start();
    // Every back request (Escape, the mouse's Back button, the exit arrows).
    Q_INVOKABLE void backRequested();
    Q_INVOKABLE void playPausePlayer();
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void changeVolumeBy(double delta);
    Q_INVOKABLE void toggleMute();
    // The pointer moved over the page: the controls show and hide again after 3 seconds.
    Q_INVOKABLE void pointerActivity();
    Q_INVOKABLE void pointerLeft();

    // The leaving steps; completes when the page has closed (or stayed open).
    QCoro::Task<> onBackPressed();

signals:
    void changed();
    // The page closed itself with `result` (also when it is no route of the navigator).
    void closed(const QVariant &result);

private:
    void setVideoURL();
    QCoro::Task<> playerInit();
    QCoro::Task<> initializePlayer();
    QCoro::Task<> makeDownloadPlayer();
    QCoro::Task<> readVolume();
    void resumeContent();
    void updateVideoState(bool playing);
    void updateVideoProgress();
    void startDurationTimer();
    void resetDurationTimer();
    void durationMonitor();
    void restartHideTimer();
    void didChangeAppLifecycleState(platform::LifecycleState state);
    void onChannelCall(const QString &method, const QVariant &argument);
    void installChannelHandler();
    void onQuit();
    void applyVolume();
    void fail(const QString &key);
    void closePage(const QVariant &result);
    void createController(const QUrl &source);
    void setLoadingShown();

    bool isOpen() const;
    bool isFullPlay() const;
    bool signedIn() const;
    bool online() const;
    bool needsSlot() const;

    PlayerModel m_model;
    QList<QualityModel> m_qualities;
    QList<SubTitleModel> m_subtitles;
    std::unique_ptr<VideoController> m_controller;
    QPointer<QVideoSink> m_videoSink;
    bool m_started = false;
    mutable bool m_wasShown = false;
    bool m_closed = false;
    bool m_leaving = false;
    bool m_initRequested = false;
    bool m_contentStarted = false;
    bool m_isVideoStarted = false;
    bool m_showControls = true;
    bool m_loadingShown = true;
    QString m_failure;
    double m_speed = 1.0;
    std::optional<qint64> m_playerCPosition;
    std::optional<qint64> m_videoDuration;
    std::optional<qint64> m_lastSecPosition;
    std::optional<qint64> m_lastSecDuration;
    core::ClockTimer *m_hideTimer = nullptr;
    core::ClockTimer *m_monitorTimer = nullptr;
    platform::LifecycleState m_lastLifecycleState = platform::LifecycleState::Resumed;
    bool m_channelHandlerInstalled = false;
};
