/*
 * Keeps a window of video players around one index of a feed. pageChanged starts a timer that ends
 * in moveTo, which plays the target, pauses and rewinds its neighbours, prepares missing players
 * and erases those beyond kReach. Set-up and warm-up are coroutines that know their player only by
 * serial and look it up again after waiting, since the entry may be erased or hold a newer player
 * by then. Failures go to brokeDown, which makes a new player up to kFreshStarts times and then
 * marks the entry failed until retry.
 */
#include "pages/clips/preparedplayers.h"

#include <QVideoSink>
#include <algorithm>
#include <utility>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "players/playervideostate.h"

PreparedPlayers::PreparedPlayers(Feed feed, QObject *parent)
    : QObject(parent), m_feed(std::move(feed)), m_settle(new core::ClockTimer(this)) {
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettle);
    connect(m_settle, &core::ClockTimer::timeout, this, [this] { moveTo(m_pending); });
}

PreparedPlayers::~PreparedPlayers() {
    m_settle->stop();
    // Members are destroyed in reverse order, so without this the sinks table would go before the
    // players.
    m_entries.clear();
}

PreparedPlayers::Entry *PreparedPlayers::find(int index) const {
    for (const auto &e : m_entries)
        if (e->index == index) return e.get();
    return nullptr;
}

// A serial names one player, not one item: once makePlayer has renumbered the entry, an old serial
// finds nothing even though the index still has its entry.
PreparedPlayers::Entry *PreparedPlayers::findSerial(quint64 serial) const {
    for (const auto &e : m_entries)
        if (e->serial == serial) return e.get();
    return nullptr;
}

void PreparedPlayers::resetCurrent(int index) {
    // Drops a page change still settling, which would otherwise move the players away from the new
    // index.
    m_settle->stop();
    if (m_current == index) return;
    m_current = index;
    emit currentChanged();
}

void PreparedPlayers::prepare(int index) {
    const int count = m_feed.count ? m_feed.count() : 0;
    if (index < 0 || index >= count || find(index)) return;
    auto entry = std::make_unique<Entry>();
    entry->index = index;
    entry->source = m_feed.source ? m_feed.source(index) : QUrl();
    makePlayer(entry.get());
    // Read before the move below, which leaves `entry` null.
    const quint64 serial = entry->serial;
    // Must come before setUp is called: the coroutine starts running at once and finds its entry
    // through m_entries.
    m_entries.push_back(std::move(entry));
    core::spawn(setUp(serial), "PreparedPlayers setUp");
}

void PreparedPlayers::makePlayer(Entry *entry) {
    entry->serial = m_nextSerial++;
    entry->ready = false;
    entry->warming = false;
    entry->player = PlayerVideoState::createVideoController(entry->source);
    // A sink may be registered before its player exists. The table holds weak pointers, so a sink
    // deleted since reads as null and is skipped.
    if (QVideoSink *sink = m_sinks.value(entry->index)) entry->player->setVideoSink(sink);
    const quint64 serial = entry->serial;
    // A stream that stops with an error mid-play (a busy machine can make the video output
    // give up at the start) would leave a black, silent item.
    connect(entry->player.get(), &VideoController::changed, this, [this, serial] {
        Entry *e = findSerial(serial);
        // Queued, because brokeDown destroys the player and must not do so inside that player's
        // own signal. Several changes may queue several calls; the first one that makes a new
        // player changes the serial, so the rest find no entry.
        if (e && e->ready && !e->player->errorText().isEmpty())
            QMetaObject::invokeMethod(this, [this, serial] { brokeDown(serial); }, Qt::QueuedConnection);
    });
}

void PreparedPlayers::brokeDown(quint64 serial) {
    Entry *entry = findSerial(serial);
    if (!entry || entry->failed) return;  // made again already, or told
    TRACE(QStringLiteral("PreparedPlayers player broke down at index"),
          QStringLiteral("%1: %2").arg(entry->index).arg(entry->player->errorText()));
    std::unique_ptr<VideoController> broken = std::move(entry->player);
    broken->disconnect(this);
    // With kFreshStarts at 2, the first and second breakdown each make a new player and the third
    // marks the entry failed. A successful set-up does not reset the count; only retry does, or a
    // new entry after a release.
    if (entry->freshStarts >= kFreshStarts) {
        entry->failed = true;
        entry->ready = false;
        // Put back so that the pointer is not null: setVolume and setVideoSink call through it
        // without a check.
        entry->player = std::move(broken);  // kept, not ready, until a retry or the release
        emit readyChanged(entry->index);
        return;
    }
    ++entry->freshStarts;
    entry->playOn = broken->isPlaying();
    makePlayer(entry);
    const int index = entry->index;
    const quint64 fresh = entry->serial;
    emit readyChanged(index);
    // The old player outlives readyChanged, so that a receiver still holding its pointer can
    // switch to the new one first.
    broken.reset();
    core::spawn(setUp(fresh), "PreparedPlayers setUp");
}

bool PreparedPlayers::failed(int index) const {
    Entry *e = find(index);
    return e && e->failed;
}

void PreparedPlayers::retry(int index) {
    Entry *entry = find(index);
    if (!entry || !entry->failed) return;
    entry->failed = false;
    // Gives the retried player the full number of fresh starts again.
    entry->freshStarts = 0;
    std::unique_ptr<VideoController> broken = std::move(entry->player);
    broken->disconnect(this);
    makePlayer(entry);
    const quint64 fresh = entry->serial;
    emit readyChanged(index);
    broken.reset();
    core::spawn(setUp(fresh), "PreparedPlayers setUp");
}

void PreparedPlayers::prepareAll(const QList<int> &indexes) {
    for (int index : indexes) prepare(index);
}

QCoro::Task<> PreparedPlayers::setUp(quint64 serial) {
    QPointer<PreparedPlayers> self(this);
    Entry *entry = findSerial(serial);
    const int index = entry->index;
    try {
        QCoro::Task<> init = entry->player->initialize();
        co_await std::move(init);
        // While this waited, the whole object may have gone (self is null) or just this player
        // (the serial is unknown). Either way there is nothing left to set up.
        entry = self ? self->findSerial(serial) : nullptr;
        if (!entry) co_return;
        entry->player->setLooping(true);
        entry->ready = true;
        emit readyChanged(index);
        // Receivers of readyChanged run inside the emit and may release the entry, so the old
        // pointer cannot be used after it.
        entry = self ? self->findSerial(serial) : nullptr;
        if (!entry) co_return;
        const bool playOn = std::exchange(entry->playOn, false);
        // Decided only now, because the view may have moved during initialize. An entry prepared
        // as a neighbour at 5 while 4 was current plays at once if 5 is current by this time;
        // moveTo skipped it then because it was not ready.
        if (index != m_current) {
            co_await warmUp(serial);
        } else if (playable(index) || playOn) {
            entry->player->setVolume(entry->volume);
            QCoro::Task<> play = entry->player->play();
            co_await std::move(play);
        } else {
            entry->player->pause();
        }
    } catch (const std::exception &error) {
        TRACE(QStringLiteral("PreparedPlayers set-up failed at index"),
              QStringLiteral("%1: %2").arg(index).arg(QString::fromUtf8(error.what())));
        // Made again, or its page shows the failure; a player released meanwhile is no concern.
        if (self && self->findSerial(serial))
            QMetaObject::invokeMethod(self, [self, serial] {
                // Runs later from the event loop, once the failing call has unwound, since
                // brokeDown destroys the player that threw.
                if (self) self->brokeDown(serial);
            }, Qt::QueuedConnection);
    }
}

QCoro::Task<> PreparedPlayers::warmUp(quint64 serial) {
    QPointer<PreparedPlayers> self(this);
    Entry *entry = findSerial(serial);
    // While this is set, setVolume only stores its value, so nothing unmutes the player early.
    // moveTo clears it when the item comes into view.
    entry->warming = true;
    // Muted: several neighbours warm at once and none of them is in view.
    entry->player->setVolume(0);
    QCoro::Task<> seek = entry->player->seekTo(std::chrono::milliseconds(0));
    co_await std::move(seek);
    entry = self ? self->findSerial(serial) : nullptr;
    if (!entry) co_return;
    QCoro::Task<> play = entry->player->play();
    co_await std::move(play);
    co_await core::sleepFor(kWarmUp);
    entry = self ? self->findSerial(serial) : nullptr;
    if (!entry) co_return;
    entry->warming = false;
    // The item may have come into view meanwhile: it plays on, with its own volume.
    if (entry->index != m_current || !playable(entry->index)) entry->player->pause();
    // Needed on both paths, playing or paused: it ends the muting and applies a volume that was
    // set during the warm-up.
    entry->player->setVolume(entry->volume);
}

void PreparedPlayers::pageChanged(int index) {
    // Only the last index counts: changes to 3, 4 and 5 inside one settle time end in a single
    // moveTo(5).
    m_pending = index;
    m_settle->start();
}

bool PreparedPlayers::settling() const { return m_settle->isActive(); }

void PreparedPlayers::moveTo(int index) {
    // A direct call also cancels a pending page change, which would otherwise move the view again
    // afterwards.
    m_settle->stop();
    if (m_current != index) {
        // Set before any player is touched, because setUp and warmUp compare with it when they
        // resume.
        m_current = index;
        emit currentChanged();
    }
    for (const auto &e : m_entries) {
        if (!e->ready) continue;  // its own set-up decides when it is done
        if (e->index == index) {
            if (playable(index)) {
                e->warming = false;
                e->player->setVolume(e->volume);
                core::spawn(e->player->play(), "PreparedPlayers play");
            } else {
                e->player->pause();
            }
        } else {
            e->player->pause();
            // A player that leaves the window is released below: a rewind would only outlive it.
            if (std::abs(e->index - index) <= kReach)
                core::spawn(e->player->seekTo(std::chrono::milliseconds(0)), "PreparedPlayers seek");
        }
    }
    // A jump from far away lands outside the old window: its target needs a player too.
    prepare(index);
    // For index 10 this asks for 6 to 9 and 11 to 14. Near the ends of the feed, prepare turns
    // down indexes below 0 or past the count.
    for (int i = index - kReach; i <= index + kReach; ++i)
        if (i != index) prepare(i);
    QList<int> gone;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (std::abs((*it)->index - index) > kReach) {
            gone.append((*it)->index);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // Told only after the loop, since a receiver may call back and change m_entries, which would
    // break the iterator.
    for (int i : gone) emit readyChanged(i);
}

void PreparedPlayers::releaseAll() {
    m_settle->stop();
    std::vector<std::unique_ptr<Entry>> gone;
    // Emptied first, so that lookups made while the players are destroyed or the signals go out
    // already find no entry.
    gone.swap(m_entries);
    QList<int> indexes;
    for (const auto &e : gone) indexes.append(e->index);
    gone.clear();
    for (int index : indexes) emit readyChanged(index);
}

VideoController *PreparedPlayers::player(int index) const {
    Entry *e = find(index);
    return e ? e->player.get() : nullptr;
}

bool PreparedPlayers::isReady(int index) const {
    Entry *e = find(index);
    return e && e->ready;
}

QList<int> PreparedPlayers::indexes() const {
    QList<int> out;
    for (const auto &e : m_entries) out.append(e->index);
    return out;
}

double PreparedPlayers::volume(int index) const {
    Entry *e = find(index);
    return e ? e->volume : 1.0;
}

void PreparedPlayers::setVolume(int index, double volume) {
    Entry *e = find(index);
    if (!e) return;
    e->volume = std::clamp(volume, 0.0, 1.0);
    // During a warm-up the value is only stored; warmUp applies it at its end.
    if (!e->warming) e->player->setVolume(e->volume);
}

void PreparedPlayers::setVideoSink(int index, QVideoSink *sink) {
    m_sinks.insert(index, sink);
    if (Entry *e = find(index)) e->player->setVideoSink(sink);
}

void PreparedPlayers::clearVideoSink(int index, QVideoSink *sink) {
    if (m_sinks.value(index) != sink) return;
    m_sinks.remove(index);
    if (Entry *e = find(index)) e->player->setVideoSink(nullptr);
}
