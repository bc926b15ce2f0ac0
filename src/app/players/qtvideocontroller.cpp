#include "players/qtvideocontroller.h"

#include <QAudioOutput>
#include <QVideoFrame>
#include <QVideoSink>

QtVideoController::QtVideoController(const QUrl &source, QObject *parent)
    : VideoController(parent), m_source(source) {
    // Joins the player in initialize(), once the source is loading (see there).
    m_audio = new QAudioOutput(this);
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
    connect(&m_player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (seekable && m_seekTarget && !m_seekCheck.isActive()) sendSeek();
    });
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // The player tells whether the media can seek right after it says the media loaded.
        if (status == QMediaPlayer::LoadedMedia && m_seekTarget)
            QMetaObject::invokeMethod(this, [this] {
                if (m_seekTarget && !m_player.isSeekable()) giveUpSeek();
            }, Qt::QueuedConnection);
        // A seek that played the title out is over once it has ended.
        if (status == QMediaPlayer::EndOfMedia && m_seekTarget && m_playOut) endSeek();
    });
}

QtVideoController::~QtVideoController() {
    // Whoever waits learns of the release, not of the stop.
    disconnect(&m_player, nullptr, this, nullptr);
    disconnect(&m_frames, nullptr, this, nullptr);
    // No stop first: it waits (up to a second, on this thread) for the pipeline to pause, and
    // the video output of every other player starting meanwhile gives up after a second of a
    // blocked main thread. The player's own end takes the pipeline down without that wait.
    m_player.setVideoSink(nullptr);
}

void QtVideoController::forwardFrame(const QVideoFrame &frame) {
    // The pipeline hands an empty frame when it stops at its end or re-reads after it: the
    // picture stays as it was rather than going black.
    if (!frame.isValid()) return;
    if (!m_playRequested) {  // the frame the pipeline loaded with; play shows it
        if (!m_prerolled) {
            m_prerolled = true;
            notifyChanged();
        }
        return;
    }
    if (m_showFrom) {
        // A frame may start a little before the position it was sought for.
        constexpr qint64 kSlackUs = 50'000;
        // Once the seek is over, a player that stands well before its place has started over
        // (or gone elsewhere): the filter went with its seek.
        const qint64 at = m_player.position() * 1000;
        if (frame.startTime() >= 0 && frame.startTime() + kSlackUs < *m_showFrom && at < *m_showFrom + 500'000 &&
            (m_seekTarget || at + 1'000'000 >= *m_showFrom))
            return;
        m_showFrom.reset();
    }
    if (frame.size() != m_size) {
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
    // A file on disk loads faster than the automatic sound sink finds a sink that opens (where
    // no sound server answers it tries every kind in turn): its sound would reach an unlinked
    // pad and stop the whole pipeline. The output joins first for a file, and the file loads
    // once there is somewhere for its sound to go.
    const bool localFile = m_source.isLocalFile();
    if (localFile) m_player.setAudioOutput(m_audio);
    m_player.setSource(m_source);
    // Paused, the pipeline loads and can take a seek before it plays. Its first decoded frame
    // says so long before the player reports the media loaded (which waits for the whole
    // duration query: most of a second on a network source).
    m_player.pause();
    // Joining the audio output opens the sound device on this thread, several milliseconds
    // (more where GStreamer has to try every kind of sink); with the source set first, the
    // pipeline loads and decodes its first frame meanwhile rather than after it.
    if (!localFile) m_player.setAudioOutput(m_audio);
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
    m_endReached = false;  // a play after the end starts over
    if (!m_playRequested) {
        m_playRequested = true;
        if (!m_showFrom && m_frames.videoFrame().isValid()) forwardFrame(m_frames.videoFrame());
    }
    m_player.play();
    co_await waitUntil([this] { return failed() || m_player.playbackState() == QMediaPlayer::PlayingState; });
    if (failed()) throw VideoError(m_player.errorString().toStdString());
}

void QtVideoController::pause() { m_player.pause(); }

QCoro::Task<> QtVideoController::durationKnown() {
    if (m_player.duration() > 0) co_return;
    // A source with no duration (a live stream) loads without one; one that never says either
    // way does not hold the start for long.
    m_durationWaitOver = false;
    QTimer::singleShot(kDurationWait, this, [this] {
        m_durationWaitOver = true;
        notifyChanged();
    });
    co_await waitUntil([this] {
        const auto status = m_player.mediaStatus();
        return failed() || m_player.duration() > 0 || m_durationWaitOver || status == QMediaPlayer::LoadedMedia ||
               status == QMediaPlayer::EndOfMedia;
    });
}

QCoro::Task<> QtVideoController::seekTo(std::chrono::milliseconds position) {
    qint64 target = std::max<qint64>(position.count(), 0);
    const qint64 duration = m_player.duration();
    const bool ended = m_endReached || m_player.mediaStatus() == QMediaPlayer::EndOfMedia;
    bool playOut = false;
    if (duration > 0 && target >= duration - kEndLead.count()) {
        if (ended) co_return;  // already there, and still ended
        target = std::max<qint64>(duration - kEndLead.count(), 0);
        playOut = true;
    }
    m_endReached = false;
    // A filter of an earlier seek belongs to that seek.
    m_showFrom.reset();
    if (!isPlaying() && !playOut) m_showFrom = target * 1000;
    m_seekTarget = target;
    m_playOut = playOut;
    m_seekFrom = m_player.position();
    m_seekTries = 0;
    // After its end the pipeline shows no picture of a place until it is paused there (and the
    // pause starts it over at 0: the seek goes after it).
    if (ended) m_player.pause();
    sendSeek();
    if (playOut && !isPlaying()) {
        m_playRequested = true;
        m_player.play();
    }
    notifyChanged();
    // Done once the player stands there (or cannot seek): a play or a swap of players that
    // follows starts from a pipeline that has settled.
    co_await waitUntil([this] { return !m_seekTarget || failed(); });
}

void QtVideoController::sendSeek() {
    m_seekCheck.stop();
    // Until it can seek, the player would drop the seek: it goes out when the player says so.
    if (!m_seekTarget || !m_player.isSeekable()) return;
    m_player.setPosition(*m_seekTarget);
    m_seekSent.start();
    m_seekCheck.start();
}

void QtVideoController::checkSeek() {
    if (!m_seekTarget) return;
    if (!m_player.isSeekable()) return;  // sent again once the player can seek
    constexpr qint64 kMaxToleranceMs = 1000;
    constexpr qint64 kMinToleranceMs = 100;
    constexpr int kMaxTries = 8;
    // A playing player moves on from the target (or has not started moving yet); a short seek
    // is told from staying put by half its length.
    const qint64 moved = isPlaying() ? qint64(double(m_seekSent.elapsed()) * m_player.playbackRate()) : 0;
    const qint64 tolerance = std::clamp(std::abs(m_seekFrom - *m_seekTarget) / 2, kMinToleranceMs, kMaxToleranceMs);
    const qint64 position = m_player.position();
    const bool there =
        position >= *m_seekTarget - tolerance && position <= *m_seekTarget + std::max<qint64>(moved, 0) + tolerance;
    if (there && !m_playOut) {
        m_seekTarget.reset();
        notifyChanged();
        return;
    }
    if (++m_seekTries > kMaxTries) {
        giveUpSeek();
        return;
    }
    // The last frame is on screen: the title has ended, whenever the pipeline gets round to
    // saying so (its end message can take seconds more while the sound drains).
    if (m_playOut && m_player.duration() > 0 && position >= m_player.duration() - kLastFrame.count()) {
        m_endReached = true;
        endSeek();
        return;
    }
    // Playing out from its place (or past it), the seek waits for the end rather than going again.
    if (m_playOut && (there || position > *m_seekTarget)) {
        m_seekCheck.start();
        return;
    }
    sendSeek();
}

void QtVideoController::giveUpSeek() { endSeek(); }

void QtVideoController::endSeek() {
    m_seekCheck.stop();
    m_seekTarget.reset();
    m_playOut = false;
    // Frames from where the player stands rather than a black picture until it reaches the target.
    if (m_showFrom) {
        m_showFrom.reset();
        if (m_playRequested && m_frames.videoFrame().isValid()) forwardFrame(m_frames.videoFrame());
    }
    notifyChanged();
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
    // The pipeline stops a frame short of the duration: at the end, the position is the end.
    if ((m_endReached || m_player.mediaStatus() == QMediaPlayer::EndOfMedia) && m_player.duration() > 0)
        return std::chrono::milliseconds(m_player.duration());
    return std::chrono::milliseconds(m_player.position());
}

std::chrono::microseconds QtVideoController::duration() const {
    return std::chrono::milliseconds(m_player.duration());
}
