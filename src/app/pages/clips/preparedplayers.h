#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "players/videocontroller.h"

class QVideoSink;
namespace core {
class ClockTimer;
}

// The players of a vertical feed: the item in view and a few on each side, set up ahead of
// time so that a swipe shows a first frame at once. The item in view plays; the others wait
// paused at their start. A page change settles for a short while first, so a fast swipe does
// not start and stop every player it passes.
class PreparedPlayers : public QObject {
    Q_OBJECT
public:
    // How many items on each side of the one in view keep a player.
    static constexpr int kReach = 4;
    // How long a neighbour plays (muted) so that its first frame is decoded.
    static constexpr std::chrono::milliseconds kWarmUp{150};
    // How long a page change settles before the players follow it.
    static constexpr std::chrono::milliseconds kSettle{120};
    // A player that breaks down (it fails to load, or its stream stops with an error) is made
    // again this many times before its page shows the failure.
    static constexpr int kFreshStarts = 2;

    struct Feed {
        std::function<int()> count;
        std::function<QUrl(int index)> source;
        // False: the item is set up and warmed, but never plays while in view.
        std::function<bool(int index)> playable;
    };

    explicit PreparedPlayers(Feed feed, QObject *parent = nullptr);
    ~PreparedPlayers() override;

    int current() const { return m_current; }
    // Sets the item in view without touching any player (a fresh start of the feed).
    void resetCurrent(int index);

    // Creates the player of `index` and starts its set-up without waiting for it: it plays when
    // the item is in view by then, and warms up otherwise. Nothing happens outside the feed or
    // when the item has a player already.
    void prepare(int index);
    // Each of `indexes`, in order.
    void prepareAll(const QList<int> &indexes);
    // The pager shows another item: after the settle time the item becomes the one in view
    // (moveTo). A newer change within the settle time replaces an older one.
    void pageChanged(int index);
    bool settling() const;
    // `index` becomes the item in view at once: its player plays, every other ready one pauses at
    // its start, the window around it is prepared (the item itself too, after a far jump) and
    // the players outside it are released.
    void moveTo(int index);
    void releaseAll();

    VideoController *player(int index) const;
    // The player exists and can play.
    bool isReady(int index) const;
    QList<int> indexes() const;
    int size() const { return int(m_entries.size()); }

    // The volume the item's player keeps (0 to 1); a warm-up does not change it.
    double volume(int index) const;
    void setVolume(int index, double volume);

    // The item's player broke down again after its fresh starts: its page says so and offers a
    // retry, which starts the item's player over.
    bool failed(int index) const;
    void retry(int index);

    // Where the frames of the item's player go; kept for a player created later.
    void setVideoSink(int index, QVideoSink *sink);
    // Forgets `sink` for the item, unless another sink has replaced it.
    void clearVideoSink(int index, QVideoSink *sink);

signals:
    // The item in view changed (after the settle time, or by resetCurrent).
    void currentChanged();
    // The player of `index` became ready, or was released.
    void readyChanged(int index);

private:
    struct Entry {
        quint64 serial = 0;
        int index = 0;
        std::unique_ptr<VideoController> player;
        bool ready = false;
        bool warming = false;
        double volume = 1.0;
        QUrl source;
        int freshStarts = 0;
        bool failed = false;
        // The player broke down while it played in view: the fresh one plays on when ready.
        bool playOn = false;
    };

    Entry *find(int index) const;
    Entry *findSerial(quint64 serial) const;
    QCoro::Task<> setUp(quint64 serial);
    // A new player of the entry, under a new serial: whatever waits on the old one lets go.
    void makePlayer(Entry *entry);
    void brokeDown(quint64 serial);
    QCoro::Task<> warmUp(quint64 serial);
    bool playable(int index) const { return !m_feed.playable || m_feed.playable(index); }

    Feed m_feed;
    std::vector<std::unique_ptr<Entry>> m_entries;  // in the order they were created
    QHash<int, QPointer<QVideoSink>> m_sinks;
    core::ClockTimer *m_settle = nullptr;
    int m_pending = 0;
    int m_current = 0;
    quint64 m_nextSerial = 1;
};
