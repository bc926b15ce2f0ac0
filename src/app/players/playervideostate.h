#pragma once
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <optional>

#include "model/optionitem.h"
#include "model/playermodel.h"
#include "model/qualitymodel.h"
#include "model/subtitlemodel.h"
#include "model/subtitles.h"
#include "platform/playerplatform.h"
#include "players/srtparser.h"
#include "players/videocontroller.h"
#include "utils/routeinfo.h"

namespace core {
class ClockTimer;
}
class QTimer;
class QVideoSink;
class QWindow;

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
    // The position has reached a duration of at least one whole second.
    Q_PROPERTY(bool ended READ ended NOTIFY changed)
    // The player's own position and duration (milliseconds), on every change of the player.
    Q_PROPERTY(qint64 livePositionMs READ livePositionMs NOTIFY progressChanged)
    Q_PROPERTY(qint64 liveDurationMs READ liveDurationMs NOTIFY progressChanged)
    // A seek is on its way: the spinner shows until the picture has reached its place.
    Q_PROPERTY(bool seekPending READ seekPending NOTIFY progressChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(bool hasQualities READ hasQualities NOTIFY changed)
    Q_PROPERTY(bool hasSubtitles READ hasSubtitles NOTIFY changed)
    // The subtitle of the moment: shown or not, and its text.
    Q_PROPERTY(bool subtitleShown READ subtitleShown NOTIFY changed)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY changed)
    // How much the picture is darkened by the brightness gesture (0: not at all).
    Q_PROPERTY(double dimLevel READ dimLevel NOTIFY changed)
    // The next-episode card.
    Q_PROPERTY(bool countdownShown READ countdownShown NOTIFY changed)
    Q_PROPERTY(int countdownSeconds READ countdownSeconds NOTIFY changed)
    Q_PROPERTY(double countdownProgress READ countdownProgress NOTIFY changed)
    Q_PROPERTY(double countdownOpacity READ countdownOpacity NOTIFY changed)
    Q_PROPERTY(bool hasEpisodeList READ hasEpisodeList NOTIFY changed)
    // {"description", "landscape"} of the next episode; empty after the last one.
    Q_PROPERTY(QVariantMap nextEpisode READ nextEpisode NOTIFY changed)
    Q_PROPERTY(QObject *videoSink READ videoSinkObject WRITE setVideoSinkObject NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kHideControlsAfter{3000};
    static constexpr std::chrono::milliseconds kMonitorInterval{1000};
    // How long closing the application waits for the slot release and the position post.
    static constexpr std::chrono::milliseconds kQuitGrace{2000};
    static constexpr std::chrono::milliseconds kTapReset{1000};
    static constexpr std::chrono::milliseconds kBarsHideAfter{1000};
    static constexpr std::chrono::milliseconds kCountdownTick{1000};
    static constexpr std::chrono::milliseconds kCardFade{400};
    static constexpr std::chrono::milliseconds kSeekStep{10000};
    // The countdown starts in the last minute, from at most 5 seconds.
    static constexpr qint64 kCountdownWindowMs = 60000;
    static constexpr int kCountdownSeconds = 5;
    // A resume position this close to the end starts the file over.
    static constexpr std::chrono::milliseconds kEndMargin{1000};
    // No new picture for this long while the player buffers: the play stalls.
    static constexpr std::chrono::milliseconds kStallAfter{400};
    // Volume or brightness change per point of vertical drag.
    static constexpr double kDragFactor = 0.005;
    // A mouse wheel notch stands for this many points of vertical drag.
    static constexpr double kWheelNotchPoints = 10;

    // Copies a downloaded file into a playable temporary file: (file, key, iv, context) gives the
    // copy's path, or nothing.
    using PlaybackCopier =
        std::function<QCoro::Task<std::optional<QString>>(QString file, QString key, QString iv, QObject *context)>;

    explicit PlayerVideoState(QObject *parent = nullptr);
    ~PlayerVideoState() override;

    // Tests put fakes here; an empty function restores the default.
    static void setControllerFactory(VideoControllerFactory factory);
    // A player of `source` from the installed factory; the short-video feeds make theirs here.
    static std::unique_ptr<VideoController> createVideoController(const QUrl &source);
    static void setPlaybackCopier(PlaybackCopier copier);

    // Where a play of `model` comes from, or an empty address when it cannot play: streams only
    // over http or https, a local file only for a downloaded title's copy.
    static QUrl streamSource(const PlayerModel &model, const QList<QualityModel> &qualities);
    // hours:minutes:seconds, at least two digits of hours ("00:00:05", "123:00:00"); under one
    // second "🔴 Live".
    static QString duration2String(std::chrono::microseconds duration);
    static const QList<double> &playbackSpeeds();
    // The subtitle entries of a parsed file as the holder keeps them.
    static QList<std::optional<Subtitle>> toSubtitles(const QList<SrtEntry> &entries);
    // The request of the episode after the current one of `model`'s list.
    static PlayerModel nextEpisodeRequest(const PlayerModel &model,
                                          std::optional<vdociphermodel::Result> grant);
    // Where a play resumed at `stopTime` starts in a file of `durationMs` (0: not known).
    static qint64 startPosition(qint64 stopTime, qint64 durationMs);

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
    bool ended() const;
    qint64 livePositionMs() const;
    qint64 liveDurationMs() const;
    bool seekPending() const { return m_controller && m_controller->isSeeking(); }
    QString positionText() const;
    QString durationText() const;
    bool hasQualities() const { return !m_qualities.isEmpty(); }
    bool hasSubtitles() const { return !m_subtitles.isEmpty(); }
    bool subtitleShown() const;
    QString subtitleText() const;
    double dimLevel() const;
    bool countdownShown() const { return m_countdownShown; }
    int countdownSeconds() const { return m_countdownSeconds; }
    double countdownProgress() const { return m_countdownProgress; }
    double countdownOpacity() const { return m_countdownOpacity; }
    bool countdownTriggered() const { return m_countdownTriggered; }
    bool hasEpisodeList() const { return m_model.episodeList && !m_model.episodeList->isEmpty(); }
    QVariantMap nextEpisode() const;
    const std::optional<QList<SrtEntry>> &subtitleTrack() const { return m_track; }
    int forwardTaps() const { return m_forwardTaps; }
    int backwardTaps() const { return m_backwardTaps; }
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
    // The arrow keys: one step of 10 seconds with its popup.
    Q_INVOKABLE void keySeek(bool forward);
    Q_INVOKABLE void seekTo(qint64 ms);
    Q_INVOKABLE void changeVolumeBy(double delta);
    Q_INVOKABLE void toggleMute();
    // The pointer moved over the page: the controls show and hide again after 3 seconds.
    Q_INVOKABLE void pointerActivity();
    Q_INVOKABLE void pointerLeft();

    // Controls and gestures. Positions are in the page's coordinates, `width` its width.
    Q_INVOKABLE void toggleControls();
    Q_INVOKABLE void doubleTapAt(double x, double width);
    Q_INVOKABLE void seekForwardPressed();
    Q_INVOKABLE void seekBackwardPressed();
    Q_INVOKABLE void verticalDragUpdate(double x, double width, double dy);
    Q_INVOKABLE void verticalDragEnd();
    Q_INVOKABLE void wheelAt(double x, double width, double angleDeltaY);
    Q_INVOKABLE void updateMuteStatus(bool muted);
    Q_INVOKABLE void centrePlayPressed();
    Q_INVOKABLE void playPauseButton();
    Q_INVOKABLE void changeFit();
    Q_INVOKABLE void openComments();
    Q_INVOKABLE void openSpeedSheet();
    Q_INVOKABLE void openOptions();
    Q_INVOKABLE void subtitleToggle();
    Q_INVOKABLE void cancelNextEpisode();
    Q_INVOKABLE void playNextEpisodeNow();

    // The leaving steps; completes when the page has closed (or stayed open).
    QCoro::Task<> onBackPressed();
    // After a failure: loads the play again (the slot, the stream or the copy that failed).
    Q_INVOKABLE void retry();
    // Quality and subtitle changes; each newer one supersedes one still on its way.
    QCoro::Task<> updateQualityUrl(QString label, QString address);
    QCoro::Task<> updateSubtitleUrl(QString address);
    void cancelAndRestartTimer();

signals:
    void changed();
    void progressChanged();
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
    QCoro::Task<> handleDoubleTap(bool forward);
    void resetDoubleTapCount();
    QCoro::Task<> hideVolumeAndBrightnessBars();
    void seekStep(bool forward, qint64 stepMs);
    QCoro::Task<> speedDialog();
    QCoro::Task<> optionsDialog();
    QCoro::Task<> qualityDialog();
    QCoro::Task<> subtitleDialog();
    QCoro::Task<> loadSubtitle(QString address, bool first);
    void countdownCheck();
    void startCountdown();
    void countdownTick();
    QCoro::Task<> playNextEpisode();
    void attachController(VideoController *controller);
    void dropPendingController();
    void didChangeAppLifecycleState(platform::LifecycleState state);
    void onChannelCall(const QString &method, const QVariant &argument);
    void installChannelHandler();
    void onQuit();
    // A page opened over this one, or this page taken off the navigator by someone else (a link,
    // the address bar): the play ends as it does by Back, and nothing plays on out of sight.
    void onRoutePushed();
    void onRouteGone(const RouteInfo &route);
    void stopPlayback();
    // Full screen is the window's: whichever way the viewer leaves, the window goes back to how
    // it was before the play (the next episode carries on with it as it is).
    void restoreWindow();
    void applyVolume();
    // The leaving steps, closing with `result` instead of whether the position went out.
    QCoro::Task<> leave(std::optional<QVariant> result);
    void fail(const QString &key);
    void closePage(const QVariant &result);
    std::unique_ptr<VideoController> makeController(const QUrl &source) const;
    void createController(const QUrl &source);
    void setLoadingShown();

    bool isOpen() const;
    bool isFullPlay() const;
    // A trailer has no episodes to play on to, whatever list its request carries.
    bool isTrailerPlay() const { return m_model.playType == QLatin1String("Trailer"); }
    // The holder's subtitle position follows the player whenever another cue (or none) is due.
    void followSubtitles();
    // The player tells its position every tenth of a second: between its ticks the position is
    // reckoned from the last one, and a cue that starts or ends before the next tick gets a
    // timer of its own.
    qint64 reckonedPositionMs() const;
    void showCueAt(qint64 ms);
    void scheduleNextCue();
    bool signedIn() const;
    bool online() const;
    bool needsSlot() const;

    PlayerModel m_model;
    QList<QualityModel> m_qualities;
    QList<SubTitleModel> m_subtitles;
    std::unique_ptr<VideoController> m_controller;
    // The player of a quality change, loading while the old one plays on.
    std::unique_ptr<VideoController> m_pendingController;
    quint64 m_qualityGeneration = 0;
    quint64 m_subtitleGeneration = 0;
    std::optional<QList<SrtEntry>> m_track;
    int m_forwardTaps = 0;
    int m_backwardTaps = 0;
    core::ClockTimer *m_tapResetTimer = nullptr;
    core::ClockTimer *m_countdownTimer = nullptr;
    bool m_countdownShown = false;
    bool m_countdownTriggered = false;
    bool m_nextEpisodeStarted = false;
    int m_countdownSeconds = kCountdownSeconds;
    int m_countdownTotal = kCountdownSeconds;
    double m_countdownProgress = 1.0;
    double m_countdownOpacity = 1.0;
    QPointer<QVideoSink> m_videoSink;
    bool m_started = false;
    mutable bool m_wasShown = false;
    bool m_closed = false;
    bool m_leaving = false;
    bool m_initRequested = false;
    bool m_contentStarted = false;
    bool m_isVideoStarted = false;
    bool m_shownEnded = false;
    bool m_showControls = true;
    bool m_loadingShown = true;
    QString m_failure;
    double m_speed = 1.0;
    std::optional<qint64> m_playerCPosition;
    std::optional<qint64> m_videoDuration;
    std::optional<qint64> m_lastSecPosition;
    std::optional<qint64> m_lastSecDuration;
    // The last position the player told, and since when (real time, as the media runs).
    qint64 m_tickPositionMs = -1;
    QElapsedTimer m_tickClock;
    QTimer *m_cueTimer = nullptr;
    // Runs while the view's pictures move on (restarted by each new one).
    QTimer *m_framesMoving = nullptr;
    core::ClockTimer *m_hideTimer = nullptr;
    core::ClockTimer *m_monitorTimer = nullptr;
    platform::LifecycleState m_lastLifecycleState = platform::LifecycleState::Resumed;
    // This page's route, once the navigator has placed it.
    RouteInfo m_route;
    QPointer<QWindow> m_window;
    // How the window was shown before the play (a QWindow::Visibility).
    std::optional<int> m_windowBefore;
    bool m_windowHandedOn = false;
    bool m_channelHandlerInstalled = false;
};
