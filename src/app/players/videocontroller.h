#pragma once
// The video player of one source, as the player pages drive it. The application plays through
// QtMultimedia; tests drive the pages with a fake.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QVideoSink;

// The player failed to load its source, or was released while an operation waited.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VideoController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoController() override;

    // Loads the source; completes once it can play, fails with VideoError when it cannot.
    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<> play() = 0;
    virtual void pause() = 0;
    virtual QCoro::Task<> seekTo(std::chrono::milliseconds position) = 0;
    // Completes once the duration is known, or once it is plain that it will not be (a live
    // stream, a failure).
    virtual QCoro::Task<> durationKnown() { co_return; }
    virtual void setPlaybackSpeed(double speed) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setLooping(bool looping) = 0;
    // Where the frames go (a view's sink, or a test's).
    virtual void setVideoSink(QVideoSink *sink) = 0;

    virtual bool isInitialized() const = 0;
    virtual bool isPlaying() const = 0;
    // Waiting for data: at start, after a seek, or when the stream stalls.
    virtual bool isBuffering() const = 0;
    // A seek was asked for and the picture has not reached its place yet.
    virtual bool isSeeking() const { return false; }
    virtual std::chrono::microseconds position() const = 0;
    virtual std::chrono::microseconds duration() const = 0;
    virtual QSize size() const = 0;
    virtual QString errorText() const = 0;

signals:
    // Position ticks, buffering, playing state, seeks, errors.
    void changed();

protected:
    // Completes when `done` holds, checked after each change notification; fails with
    // VideoError when the controller is released first.
    struct Wait {
        VideoController *owner;
        std::function<bool()> done;
        bool await_ready() const { return done(); }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const;
        std::shared_ptr<bool> released = std::make_shared<bool>(false);
    };
    Wait waitUntil(std::function<bool()> done) { return Wait{this, std::move(done)}; }
    // Call after every change of state (it also emits changed()).
    void notifyChanged();

private:
    struct Waiter {
        std::function<bool()> done;
        std::coroutine_handle<> handle;
        std::shared_ptr<bool> released;
    };
    std::vector<Waiter> m_waiters;
};

using VideoControllerFactory = std::function<std::unique_ptr<VideoController>(const QUrl &source)>;
