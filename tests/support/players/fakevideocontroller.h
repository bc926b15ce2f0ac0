/*
 * Plays a video in name only: the test sets the public fields and the code under test reads them
 * back through the overrides. initialize() waits on loadDone, so a test that wants to see a load
 * in progress clears that flag before the load begins and ends it with finishLoad(). Calls that
 * change what is shown set the fields first and call notifyChanged() after, so a listener reads
 * the new values.
 */
#pragma once
#include "players/videocontroller.h"

// Test stand-in: loads and plays as told, and records what the page asked of it.
class FakeVideoController : public VideoController {
    Q_OBJECT
public:
    explicit FakeVideoController(QUrl source, QObject *parent = nullptr)
        : VideoController(parent), source(std::move(source)) {}

    // On an error the throw comes before initialized is set, so a first load that fails leaves
    // isInitialized() false while errorText() gives the same text.
    QCoro::Task<> initialize() override {
        co_await waitUntil([this] { return loadDone; });
        if (!loadError.isEmpty()) throw VideoError(loadError.toStdString());
        initialized = true;
        notifyChanged();
    }
    QCoro::Task<> play() override {
        playing = true;
        ++playCalls;
        notifyChanged();
        co_return;
    }
    void pause() override {
        playing = false;
        notifyChanged();
    }
    // The log keeps milliseconds and pos microseconds: seeking to 1500 ms appends 1500 and leaves
    // pos at 1500000.
    QCoro::Task<> seekTo(std::chrono::milliseconds to) override {
        seeks.append(to.count());
        pos = to;
        notifyChanged();
        co_return;
    }
    void setPlaybackSpeed(double s) override { speed = s; }
    void setVolume(double v) override { volume = v; }
    void setLooping(bool l) override { looping = l; }
    void setVideoSink(QVideoSink *to) override { sink = to; }

    bool isInitialized() const override { return initialized; }
    bool isPlaying() const override { return playing; }
    bool isBuffering() const override { return buffering; }
    std::chrono::microseconds position() const override { return pos; }
    std::chrono::microseconds duration() const override { return dur; }
    QSize size() const override { return {1280, 720}; }
    QString errorText() const override { return loadError; }

    // Ends the load, with an error when `error` is not empty.
    void finishLoad(QString error = {}) {
        loadError = std::move(error);
        loadDone = true;
        notifyChanged();
    }
    // Moves the position as playback would, without an entry in seeks.
    void tick(std::chrono::microseconds at) {
        pos = at;
        notifyChanged();
    }

    QUrl source;
    bool loadDone = true;
    QString loadError;
    bool initialized = false;
    bool playing = false;
    bool buffering = false;
    int playCalls = 0;
    QList<qint64> seeks;
    double speed = 1.0;
    // Stays -1 until setVolume() is called, which tells an untouched volume from one set to 0.
    double volume = -1;
    bool looping = false;
    QVideoSink *sink = nullptr;
    std::chrono::microseconds pos{0};
    std::chrono::microseconds dur{std::chrono::seconds(75)};
};
