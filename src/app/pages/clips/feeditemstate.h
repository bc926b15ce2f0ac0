#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <chrono>

#include "pages/clips/shortfeedstate.h"

class QVideoSink;
class VideoController;
namespace core {
class ClockTimer;
}

// One page of a short-video feed over the feed's player of its item: play and pause by tap,
// the centre button that hides itself, the progress bar, mute, and the end of the item, which
// moves the feed on (or, on the last item, stops with the centre button shown).
class FeedItemState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(ShortFeedState *feed READ feed WRITE setFeed NOTIFY changed)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    // The item is the one in view.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // The feed's player of the item can play: the page shows the item, not the placeholder.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // The item's player broke down and would not start again: the item says so, with a retry.
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The centre play/pause button.
    Q_PROPERTY(bool showControls READ showControls NOTIFY changed)
    // The position has reached a duration of at least one second (the replay form).
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    // Position over duration, within 0 and 1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY progressChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY progressChanged)
    Q_PROPERTY(QObject *videoSink READ videoSink WRITE setVideoSink NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kHideAfter{5000};
    // An item this close to its end has ended.
    static constexpr std::chrono::milliseconds kEndWindow{200};

    explicit FeedItemState(QObject *parent = nullptr);
    ~FeedItemState() override;

    ShortFeedState *feed() const { return m_feed; }
    void setFeed(ShortFeedState *feed);
    int index() const { return m_index; }
    void setIndex(int index);
    bool active() const;
    bool ready() const;
    bool playing() const;
    bool failed() const;
    bool showControls() const { return m_showControls; }
    bool finished() const;
    bool muted() const;
    double progress() const;
    qint64 positionMs() const;
    qint64 durationMs() const;
    QObject *videoSink() const;
    void setVideoSink(QObject *sink);
    VideoController *player() const;

    // After the first frame: the centre button, shown at first, hides.
    Q_INVOKABLE virtual void start();
    Q_INVOKABLE void tapVideo();
    Q_INVOKABLE void retryPlayer();
    Q_INVOKABLE void centrePressed();
    // The progress bar was dragged to `fraction` of the item.
    Q_INVOKABLE void seekToFraction(double fraction);
    Q_INVOKABLE void toggleMute();
    // A count as the side buttons show it (1.5K); what is no number counts as 0.
    Q_INVOKABLE QString countText(const QVariant &count) const;

signals:
    void changed();
    void progressChanged();

protected:
    // False for an item that must not play (a locked episode).
    virtual bool canPlay() const { return true; }
    // The item was the last of the feed and stopped at its end.
    virtual void stoppedAtEnd() {}
    bool stillShown() const;
    void play();
    void toggleControls();
    void startHideTimer();

private:
    void attach();
    void placeSink();
    void onPlayerChanged();

    QPointer<ShortFeedState> m_feed;
    int m_index = -1;
    QPointer<VideoController> m_player;
    QPointer<QVideoSink> m_sink;
    // Where the sink was handed to the feed.
    QPointer<ShortFeedState> m_sinkFeed;
    int m_sinkIndex = -1;
    QPointer<QVideoSink> m_sinkOf;
    core::ClockTimer *m_hideTimer = nullptr;
    bool m_showControls = true;
    bool m_endHandled = false;
    bool m_lastPlaying = false;
    bool m_lastFinished = false;
    bool m_started = false;
};
