#pragma once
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
    QCoro::Task<> seekTo(std::chrono::milliseconds position) override;
    void setPlaybackSpeed(double speed) override;
    void setVolume(double volume) override;
    void setLooping(bool looping) override;
    void setVideoSink(QVideoSink *sink) override;

    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override;
    bool isBuffering() const override;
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
    // GStreamer drops a seek that arrives while its pipeline is still changing state (paused
    // and buffering): a seek that has not landed is sent again, a few times.
    void checkSeek();
    static constexpr std::chrono::milliseconds kSeekCheckInterval{250};

    QUrl m_source;
    QMediaPlayer m_player;
    QAudioOutput *m_audio = nullptr;
    QVideoSink m_frames;
    QPointer<QVideoSink> m_sink;
    // Frames before this position (microseconds) are held back until the start seek lands.
    std::optional<qint64> m_showFrom;
    // No frame shows before the first play: the loaded frame may lie before the start position.
    bool m_playRequested = false;
    QSize m_size;
    bool m_initialized = false;
    // The paused pipeline has decoded its first frame: it can seek and play.
    bool m_prerolled = false;
    std::optional<qint64> m_seekTarget;
    int m_seekTries = 0;
    // A media-level retry, not application timing: it runs on real time.
    QTimer m_seekCheck;
};
