#pragma once
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QVideoSink>
#include <optional>

#include "players/videocontroller.h"

class QAudioOutput;

// A video player on QtMultimedia (GStreamer). Frames pass through a sink of its own to the
// view's sink, so that a start position is honoured from the first frame shown: GStreamer
// ignores a seek before its pipeline has loaded, and shows the frame it loaded first.
class QtVideoController : public VideoController {
    Q_OBJECT
public:
    explicit QtVideoController(const QUrl &source, QObject *parent = nullptr);
    ~QtVideoController() override;

    QCoro::Task<> initialize() override;
    QCoro::Task<> play() override;
    void pause() override;
    // Completes once the seek has landed, or has turned out impossible. A seek to (or past) the
    // end plays out the title's last moment, so that it ends as when it is played there.
    QCoro::Task<> seekTo(std::chrono::milliseconds position) override;
    QCoro::Task<> durationKnown() override;
    void setPlaybackSpeed(double speed) override;
    void setVolume(double volume) override;
    void setLooping(bool looping) override;
    void setVideoSink(QVideoSink *sink) override;

    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override;
    bool isBuffering() const override;
    bool isSeeking() const override { return m_seekTarget.has_value(); }
    std::chrono::microseconds position() const override;
    std::chrono::microseconds duration() const override;
    QSize size() const override { return m_size; }
    // Only an error the player is in now: a message left from before does not count.
    QString errorText() const override {
        return m_player.error() == QMediaPlayer::NoError ? QString() : m_player.errorString();
    }

    QMediaPlayer &mediaPlayer() { return m_player; }

private:
    bool failed() const;
    void forwardFrame(const QVideoFrame &frame);
    // The player takes no seek before its pipeline has prerolled (it says so late on a busy
    // machine, often after the first frame), and GStreamer drops one that arrives while the
    // pipeline is changing state: a seek waits until the player can seek, and one that has not
    // landed is sent again, a few times.
    void sendSeek();
    void checkSeek();
    // The media has loaded and cannot seek: the seek is dropped and the picture shown as it is.
    void giveUpSeek();
    // The seek is over, landed or not: its frame filter goes with it.
    void endSeek();
    static constexpr std::chrono::milliseconds kSeekCheckInterval{250};
    // A seek this close to the end (or past it) plays out from here: GStreamer takes a seek to the
    // very end as one to the last keyframe and stalls there.
    static constexpr std::chrono::milliseconds kEndLead{300};
    // The position of the last frame lies within this of the duration.
    static constexpr std::chrono::milliseconds kLastFrame{60};
    // How long a start waits to learn the duration before it goes on without it.
    static constexpr std::chrono::milliseconds kDurationWait{4000};

    QUrl m_source;
    QMediaPlayer m_player;
    QAudioOutput *m_audio = nullptr;
    QVideoSink m_frames;
    QPointer<QVideoSink> m_sink;
    // Frames before this position (microseconds) are held back while a paused player's seek is on
    // its way and until its picture shows; never once the player has gone elsewhere.
    std::optional<qint64> m_showFrom;
    // No frame shows before the first play: the loaded frame may lie before the start position.
    bool m_playRequested = false;
    QSize m_size;
    bool m_initialized = false;
    // The paused pipeline has decoded its first frame: it can seek and play.
    bool m_prerolled = false;
    std::optional<qint64> m_seekTarget;
    // Where the player stood when the seek was asked for, and since when the last send runs:
    // a seek has landed where the position follows the target rather than the old place.
    qint64 m_seekFrom = 0;
    QElapsedTimer m_seekSent;
    int m_seekTries = 0;
    // The seek plays the title out to its end.
    bool m_playOut = false;
    // A seek played the title out to its last frame; the pipeline's own end may follow later.
    bool m_endReached = false;
    bool m_durationWaitOver = false;
    // A media-level retry, not application timing: it runs on real time.
    QTimer m_seekCheck;
};
