/*
 * Ties one pager page to the player the feed holds for its index. Feed, index and sink arrive
 * through setters; attach() looks up the player on such a change or when the feed reports the
 * index ready, and placeSink() hands the video sink to the feed. onPlayerChanged() then turns
 * player updates into progress, play state and the end of the item, which moves the feed on
 * through videoEnded(). Feed, player and sink are held by guarded pointers, as each may vanish
 * before the page does.
 */
#include "pages/clips/feeditemstate.h"

#include <QVideoSink>
#include <algorithm>

#include "core/clock.h"
#include "core/task.h"
#include "players/videocontroller.h"
#include "utils/firstframe.h"
#include "utils/formatutils.h"

using namespace std::chrono;

FeedItemState::FeedItemState(QObject *parent) : QObject(parent), m_hideTimer(new core::ClockTimer(this)) {
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kHideAfter);
    connect(m_hideTimer, &core::ClockTimer::timeout, this, [this] {
        m_showControls = false;
        emit changed();
    });
}

FeedItemState::~FeedItemState() {
    if (m_player) m_player->disconnect(this);
    // Uses the remembered feed and index, the place where the sink really was handed over.
    if (m_sinkFeed && m_sinkOf) m_sinkFeed->players().clearVideoSink(m_sinkIndex, m_sinkOf);
}

void FeedItemState::placeSink() {
    // The three properties arrive in any order: the sink goes to the feed once all are known.
    if (m_sinkFeed == m_feed && m_sinkIndex == m_index && m_sinkOf == m_sink) return;
    // The members already hold the new values, so the old place comes from the remembered ones.
    // Going from index 2 to 3 clears the sink at 2 and then sets it at 3.
    if (m_sinkFeed && m_sinkOf) m_sinkFeed->players().clearVideoSink(m_sinkIndex, m_sinkOf);
    m_sinkFeed = m_feed;
    m_sinkIndex = m_index;
    m_sinkOf = m_sink;
    if (m_sinkFeed && m_sinkOf && m_sinkIndex >= 0) m_sinkFeed->players().setVideoSink(m_sinkIndex, m_sinkOf);
}

void FeedItemState::setFeed(ShortFeedState *feed) {
    if (m_feed == feed) return;
    // Without this, signals of the former feed would still trigger attach() here.
    if (m_feed) m_feed->disconnect(this);
    m_feed = feed;
    if (m_feed) {
        connect(m_feed, &ShortFeedState::readyChanged, this, [this](int index) {
            if (index == m_index) attach();
        });
        connect(m_feed, &ShortFeedState::currentChanged, this, &FeedItemState::changed);
    }
    placeSink();
    attach();
}

void FeedItemState::setIndex(int index) {
    if (m_index == index) return;
    m_index = index;
    placeSink();
    attach();
}

QObject *FeedItemState::videoSink() const { return m_sink; }

void FeedItemState::setVideoSink(QObject *sink) {
    auto *videoSink = qobject_cast<QVideoSink *>(sink);
    if (m_sink == videoSink) return;
    m_sink = videoSink;
    placeSink();
    emit changed();
}

VideoController *FeedItemState::player() const { return m_player; }

// A player the feed does not call ready counts as none. The signals go out even if the player is
// unchanged, since a new index or feed also alters active, failed and muted.
void FeedItemState::attach() {
    VideoController *now = m_feed && m_index >= 0 && m_feed->players().isReady(m_index)
                               ? m_feed->players().player(m_index)
                               : nullptr;
    if (now != m_player) {
        // Another player of the same item: its end is a new one.
        if (m_player) m_player->disconnect(this);
        m_player = now;
        m_endHandled = false;
        if (m_player) connect(m_player, &VideoController::changed, this, &FeedItemState::onPlayerChanged);
    }
    // Taken over here so that onPlayerChanged() reports only changes from this state on.
    m_lastPlaying = playing();
    m_lastFinished = finished();
    emit changed();
    emit progressChanged();
}

bool FeedItemState::active() const { return m_feed && m_feed->current() == m_index; }
bool FeedItemState::ready() const { return m_player && m_player->isInitialized(); }
bool FeedItemState::playing() const { return m_player && m_player->isPlaying(); }
bool FeedItemState::failed() const { return m_feed && m_index >= 0 && m_feed->players().failed(m_index); }

void FeedItemState::retryPlayer() {
    if (failed()) m_feed->players().retry(m_index);
}

bool FeedItemState::finished() const {
    if (!m_player) return false;
    // The one-second minimum keeps a player with duration 0 and position 0 from counting as
    // finished.
    return m_player->duration() >= seconds(1) && m_player->position() >= m_player->duration();
}

bool FeedItemState::muted() const { return m_feed && m_index >= 0 && m_feed->players().volume(m_index) == 0; }

qint64 FeedItemState::positionMs() const {
    return m_player ? duration_cast<milliseconds>(m_player->position()).count() : 0;
}

qint64 FeedItemState::durationMs() const {
    return m_player ? duration_cast<milliseconds>(m_player->duration()).count() : 0;
}

double FeedItemState::progress() const {
    const qint64 d = durationMs();
    // Avoids dividing by zero while the duration is unknown. Otherwise 1500 of 6000 ms gives 0.25,
    // and a position past the end is held at 1.
    if (d < 1) return 0;
    return std::clamp(double(positionMs()) / double(d), 0.0, 1.0);
}

bool FeedItemState::stillShown() const { return m_feed && m_feed->pageShown(); }

void FeedItemState::start() {
    if (m_started) return;
    m_started = true;
    FirstFrame::after(this, [this] { toggleControls(); });
}

void FeedItemState::play() {
    // Taps and the centre button start playback through here, so a subclass can block both with
    // canPlay().
    if (!m_player || !canPlay()) return;
    core::spawn(m_player->play(), "FeedItem play");
}

void FeedItemState::tapVideo() {
    // The player's own state decides: a clip the application paused plays on the first tap.
    if (playing()) {
        m_player->pause();
    } else {
        play();
    }
    // Runs for an item that can't play too: the tap starts nothing but still shows or hides the
    // button.
    if (stillShown()) toggleControls();
}

void FeedItemState::toggleControls() {
    m_showControls = !m_showControls;
    if (m_showControls) startHideTimer();
    emit changed();
}

void FeedItemState::startHideTimer() { m_hideTimer->start(); }

void FeedItemState::centrePressed() {
    if (!canPlay()) return;
    if (playing()) {
        m_player->pause();
    } else {
        play();
    }
    if (!stillShown()) return;
    if (playing()) {
        startHideTimer();
    } else {
        // A paused item keeps its button until the next tap.
        m_hideTimer->stop();
        m_showControls = true;
    }
    emit changed();
}

void FeedItemState::seekToFraction(double fraction) {
    if (!m_player || durationMs() < 1) return;
    // A drag beyond either end is clamped: 1.2 seeks to the end, 0.25 of 8000 ms to 2000 ms.
    const auto to = milliseconds(qint64(double(durationMs()) * std::clamp(fraction, 0.0, 1.0)));
    core::spawn(m_player->seekTo(to), "FeedItem seek");
}

void FeedItemState::toggleMute() {
    if (!m_feed || m_index < 0) return;
    // Muted means volume 0. Unmuting goes to full volume, not to an earlier level.
    m_feed->players().setVolume(m_index, muted() ? 1.0 : 0.0);
    emit changed();
}

void FeedItemState::onPlayerChanged() {
    emit progressChanged();
    // The position changes far more often than these two states, so changed() is sent only when
    // one of them flips.
    if (playing() != m_lastPlaying || finished() != m_lastFinished) {
        m_lastPlaying = playing();
        m_lastFinished = finished();
        emit changed();
    }
    // With a duration of 0 the end mark would lie at -200 ms, and an item at position 0 would
    // count as ended at once.
    if (!m_player || !m_player->isInitialized() || m_player->duration() < milliseconds(1)) return;
    const auto endAt = m_player->duration() - kEndWindow;
    // A 10 s item ends at 9.8 s. Further updates inside the window are ignored through
    // m_endHandled, so the feed moves on once per run.
    if (active() && !m_endHandled && m_player->position() >= endAt) {
        m_endHandled = true;
        if (m_index + 1 >= m_feed->count()) {
            m_player->pause();
            m_showControls = true;
            m_hideTimer->stop();
            stoppedAtEnd();
            emit changed();
        } else if (!m_feed->sheetOpen()) {
            // With a sheet open the feed stays put, and the end still counts as handled.
            m_feed->videoEnded(m_index);
        }
    } else if (m_player->position() < endAt && m_endHandled) {
        // A seek back or a new loop leaves the window, so the next end is handled again.
        m_endHandled = false;
    }
}

QString FeedItemState::countText(const QVariant &count) const {
    bool ok = false;
    // Parsed from text, so a number and a numeric string both work; "1.5" is no whole number and
    // gives 0.
    const qint64 n = count.toString().toLongLong(&ok);
    return Utils::withSuffix(ok ? n : 0);
}
