#include "players/qtvideocontroller.h"

#include <QAudioOutput>
#include <QVideoFrame>
#include <QVideoSink>

QtVideoController::QtVideoController(const QUrl &source, QObject *parent)
    : VideoController(parent), m_source(source) {
    m_audio = new QAudioOutput(this);
    m_player.setAudioOutput(m_audio);
    m_player.setVideoSink(&m_frames);
    connect(&m_frames, &QVideoSink::videoFrameChanged, this, &QtVideoController::forwardFrame);
    const auto notify = [this] { notifyChanged(); };
    connect(&m_player, &QMediaPlayer::positionChanged, this, notify);
    connect(&m_player, &QMediaPlayer::durationChanged, this, notify);
    connect(&m_player, &QMediaPlayer::playbackStateChanged, this, notify);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, notify);
    connect(&m_player, &QMediaPlayer::bufferProgressChanged, this, notify);
    connect(&m_player, &QMediaPlayer::errorOccurred, this, notify);
    m_seekCheck.setSingleShot(true);
    m_seekCheck.setInterval(kSeekCheckInterval);
    connect(&m_seekCheck, &QTimer::timeout, this, &QtVideoController::checkSeek);
}

QtVideoController::~QtVideoController() {
    // Whoever waits learns of the release, not of the stop.
    disconnect(&m_player, nullptr, this, nullptr);
    disconnect(&m_frames, nullptr, this, nullptr);
    m_player.stop();
    m_player.setVideoSink(nullptr);
}

void QtVideoController::forwardFrame(const QVideoFrame &frame) {
    if (!m_playRequested) {  // the frame the pipeline loaded with; play shows it
        if (frame.isValid() && !m_prerolled) {
            m_prerolled = true;
            notifyChanged();
        }
        return;
    }
    if (m_showFrom) {
        // A frame may start a little before the position it was sought for.
        constexpr qint64 kSlackUs = 50'000;
        if (frame.startTime() >= 0 && frame.startTime() + kSlackUs < *m_showFrom &&
            m_player.position() * 1000 < *m_showFrom + 500'000)
            return;
        m_showFrom.reset();
    }
    if (frame.isValid() && frame.size() != m_size) {
        m_size = frame.size();
        notifyChanged();
    }
    if (m_sink) m_sink->setVideoFrame(frame);
}

bool QtVideoController::failed() const {
    return m_player.error() != QMediaPlayer::NoError ||
           m_player.mediaStatus() == QMediaPlayer::InvalidMedia;
}

QCoro::Task<> QtVideoController::initialize() {
    m_player.setSource(m_source);
    // Paused, the pipeline loads and can take a seek before it plays. Its first decoded frame
    // says so long before the player reports the media loaded (which waits for the whole
    // duration query: most of a second on a network source).
    m_player.pause();
    co_await waitUntil([this] {
        const auto status = m_player.mediaStatus();
        return failed() || m_prerolled || status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::EndOfMedia ||
               (status == QMediaPlayer::BufferedMedia && m_player.duration() > 0);
    });
    if (failed()) {
        throw VideoError(m_player.errorString().isEmpty() ? std::string("the source cannot be played")
                                                          : m_player.errorString().toStdString());
    }
    m_initialized = true;
    notifyChanged();
}

QCoro::Task<> QtVideoController::play() {
    if (!m_playRequested) {
        m_playRequested = true;
        if (!m_showFrom && m_frames.videoFrame().isValid()) forwardFrame(m_frames.videoFrame());
    }
    m_player.play();
    co_await waitUntil([this] { return failed() || m_player.playbackState() == QMediaPlayer::PlayingState; });
    if (failed()) throw VideoError(m_player.errorString().toStdString());
}

void QtVideoController::pause() { m_player.pause(); }

QCoro::Task<> QtVideoController::seekTo(std::chrono::milliseconds position) {
    if (!isPlaying()) m_showFrom = position.count() * 1000;
    m_seekTarget = position.count();
    m_seekTries = 0;
    m_player.setPosition(position.count());
    m_seekCheck.start();
    notifyChanged();
    co_return;
}

void QtVideoController::checkSeek() {
    if (!m_seekTarget) return;
    constexpr qint64 kLandedWithinMs = 1000;
    constexpr int kMaxTries = 8;
    if (std::abs(m_player.position() - *m_seekTarget) <= kLandedWithinMs || ++m_seekTries > kMaxTries) {
        m_seekTarget.reset();
        return;
    }
    m_player.setPosition(*m_seekTarget);
    m_seekCheck.start();
}

void QtVideoController::setPlaybackSpeed(double speed) {
    if (qFuzzyCompare(m_player.playbackRate(), speed)) return;
    m_player.setPlaybackRate(speed);
    // The rate goes down the pipeline as a seek, which GStreamer may drop like any other; a seek
    // to where the player stands carries the rate again.
    if (m_initialized && !m_seekTarget) QTimer::singleShot(kSeekCheckInterval, this, [this] {
        if (!m_seekTarget) m_player.setPosition(m_player.position());
    });
}

void QtVideoController::setVolume(double volume) {
    if (m_audio) m_audio->setVolume(float(std::clamp(volume, 0.0, 1.0)));
}

void QtVideoController::setLooping(bool looping) {
    m_player.setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtVideoController::setVideoSink(QVideoSink *sink) {
    m_sink = sink;
    if (m_sink && m_playRequested && !m_showFrom && m_frames.videoFrame().isValid())
        m_sink->setVideoFrame(m_frames.videoFrame());
}

bool QtVideoController::isPlaying() const { return m_player.playbackState() == QMediaPlayer::PlayingState; }

bool QtVideoController::isBuffering() const {
    const auto status = m_player.mediaStatus();
    return status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::StalledMedia;
}

std::chrono::microseconds QtVideoController::position() const {
    return std::chrono::milliseconds(m_player.position());
}

std::chrono::microseconds QtVideoController::duration() const {
    return std::chrono::milliseconds(m_player.duration());
}
