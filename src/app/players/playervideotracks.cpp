// The player page's qualities and subtitle tracks, and the cue that shows as the player moves.
#include "players/playervideostate.h"

#include <QTimer>
#include <QVideoSink>
#include <cmath>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "players/playervideoparts.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/navigator.h"
#include "utils/translations.h"
#include "webservice/httpclient.h"

void PlayerVideoState::openOptions() { core::spawn(optionsDialog(), "PlayerVideo options"); }

QCoro::Task<> PlayerVideoState::optionsDialog() {
    QPointer<PlayerVideoState> self(this);
    if (m_hideTimer) m_hideTimer->stop();
    QList<OptionItem> items;
    if (!m_qualities.isEmpty()) {
        items.append({OptionItem::action([this] { core::spawn(qualityDialog(), "PlayerVideo quality sheet"); }),
                      QString::fromLatin1(OptionItem::kVideoCollectionIcon), Translations::instance().text(TEXT_KEY("quality")), std::nullopt});
    }
    if (!m_subtitles.isEmpty()) {
        items.append({OptionItem::action([this] { core::spawn(subtitleDialog(), "PlayerVideo subtitle sheet"); }),
                      QString::fromLatin1(OptionItem::kVideoCollectionIcon), Translations::instance().text(TEXT_KEY("subtitles")), std::nullopt});
    }
    QStringList titles;
    for (const OptionItem &item : items) titles.append(item.title);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("CupertinoOptionsDialog"),
        {{QStringLiteral("titles"), titles}, {QStringLiteral("cancelLabel"), Translations::instance().text(TEXT_KEY("cancel"))}});
    if (!self) co_return;
    bool ok = false;
    const int index = chosen.toInt(&ok);
    if (chosen.isValid() && ok && index >= 0 && index < items.size()) items[index].tap();
    if (m_controller && m_controller->isPlaying()) restartHideTimer();
}

QCoro::Task<> PlayerVideoState::qualityDialog() {
    QPointer<PlayerVideoState> self(this);
    QStringList labels;
    for (const QualityModel &quality : m_qualities) labels.append(quality.label);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("PlayerChoiceSheet"), {{QStringLiteral("kind"), QStringLiteral("quality")},
                                              {QStringLiteral("labels"), labels},
                                              {QStringLiteral("current"), Holders::player()->currentQuality()}});
    if (!self) co_return;
    bool ok = false;
    const int index = chosen.toInt(&ok);
    if (chosen.isValid() && ok && index >= 0 && index < m_qualities.size()) {
        core::spawn(updateQualityUrl(m_qualities[index].label, m_qualities[index].url), "PlayerVideo quality change");
    }
    if (isOpen()) emit changed();
}

QCoro::Task<> PlayerVideoState::subtitleDialog() {
    QPointer<PlayerVideoState> self(this);
    QStringList labels;
    for (const SubTitleModel &subtitle : m_subtitles) labels.append(subtitle.label);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("PlayerChoiceSheet"), {{QStringLiteral("kind"), QStringLiteral("subtitle")},
                                              {QStringLiteral("labels"), labels},
                                              {QStringLiteral("current"), Holders::player()->currentSubtitle()}});
    if (!self) co_return;
    bool ok = false;
    const int index = chosen.toInt(&ok);
    if (chosen.isValid() && ok && index >= 0 && index < m_subtitles.size()) {
        Holders::player()->setCurrentSubtitle(m_subtitles[index].label);
        core::spawn(updateSubtitleUrl(m_subtitles[index].url), "PlayerVideo subtitle change");
    }
    if (isOpen()) emit changed();
}

namespace {
// A new quality's stream waits this far ahead of the playing one for it to get there.
constexpr std::chrono::milliseconds kQualityLead{1000};
// How far from the old stream's last picture the new one may start (a position tick or two).
constexpr std::chrono::milliseconds kQualitySlack{100};
}  // namespace

QCoro::Task<> PlayerVideoState::updateQualityUrl(QString label, QString address) {
    QPointer<PlayerVideoState> self(this);
    // Any newer choice, also of the quality that plays, ends one still loading.
    const quint64 ticket = ++m_qualityGeneration;
    dropPendingController();
    PlayerProvider *holder = Holders::player();
    if (label == holder->currentQuality()) co_return;
    VideoController *old = m_controller.get();
    if (!old || !old->isInitialized()) co_return;
    m_playerCPosition = old->position().count() / 1000;
    const QUrl source(address.trimmed());
    if (!playervideo::isWebAddress(source)) {
        TRACE("PlayerVideo refused quality", label);
        co_return;
    }
    m_pendingController = makeController(source);
    VideoController *fresh = m_pendingController.get();
    const auto current = [&] {
        return self && !m_closed && m_qualityGeneration == ticket && m_pendingController.get() == fresh &&
               m_controller.get() == old;
    };
    const auto ms = [](const VideoController *c) { return qint64(c->position().count() / 1000); };
    bool playOn = false;
    bool detached = false;
    try {
        co_await fresh->initialize();
        if (!current()) co_return;
        // Speed first: a rate change after the seek would move the picture back.
        fresh->setPlaybackSpeed(m_speed);
        // The old stream played on while the new one loaded, and plays on while the new one seeks:
        // the new one waits a little ahead and takes over when the old one gets there, so the
        // picture neither goes back nor stops.
        qint64 target = ms(old) + (old->isPlaying() ? kQualityLead.count() : 0);
        const qint64 duration = old->duration().count() / 1000;
        if (duration > 0) target = std::min(target, std::max<qint64>(duration - kEndMargin.count(), ms(old)));
        co_await fresh->seekTo(std::chrono::milliseconds(target));
        if (!current()) co_return;
        const qint64 deadline = core::Clock::instance().nowMs() + 2 * kQualityLead.count();
        while (old->isPlaying() && ms(old) < ms(fresh) && core::Clock::instance().nowMs() < deadline) {
            co_await core::waitForSignal(old, &VideoController::changed,
                                         std::chrono::milliseconds(deadline - core::Clock::instance().nowMs()));
            if (!current()) co_return;
        }
        playOn = old->isPlaying();
        old->disconnect(this);
        detached = true;
        old->pause();
        // The new stream fell behind (a slow seek), or the old one never got to it (paused,
        // stalled): the new one goes to the old one's last picture, which holds until then.
        const qint64 stoppedAt = ms(old);
        if (std::abs(ms(fresh) - stoppedAt) > kQualitySlack.count()) {
            co_await fresh->seekTo(std::chrono::milliseconds(stoppedAt));
            if (!current()) co_return;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "PlayerVideo quality change failed:" << e.what();
        if (current()) {
            dropPendingController();
            // The old stream carries on as it was.
            if (detached) {
                attachController(old);
                if (playOn) core::spawn(old->play(), "PlayerVideo play");
            }
        }
        co_return;
    }
    holder->notifyProvider();
    if (!isOpen()) {
        dropPendingController();
        co_return;
    }
    std::unique_ptr<VideoController> released = std::move(m_controller);
    m_controller = std::move(m_pendingController);
    released.reset();
    if (m_videoSink) m_controller->setVideoSink(m_videoSink);
    applyVolume();
    attachController(fresh);
    if (playOn) {
        try {
            co_await fresh->play();
        } catch (const std::exception &e) {
            TRACE("PlayerVideo play after quality change", e.what());
        }
        if (!self || m_controller.get() != fresh) co_return;
        startDurationTimer();
    }
    holder->setCurrentQuality(label);
    emit changed();
}

void PlayerVideoState::dropPendingController() {
    // Later: this may run while the player is still telling of its own failure.
    if (m_pendingController) m_pendingController.release()->deleteLater();
}

QList<std::optional<Subtitle>> PlayerVideoState::toSubtitles(const QList<SrtEntry> &entries) {
    QList<std::optional<Subtitle>> out;
    out.reserve(entries.size());
    for (const SrtEntry &entry : entries) {
        out.append(Subtitle{entry.number, std::chrono::milliseconds(entry.startMs), std::chrono::milliseconds(entry.endMs),
                            entry.text});
    }
    return out;
}

QCoro::Task<> PlayerVideoState::updateSubtitleUrl(QString address) {
    PlayerProvider *holder = Holders::player();
    holder->setCurrentSubtitle(holder->currentSubtitle());
    return loadSubtitle(std::move(address), false);
}

QCoro::Task<> PlayerVideoState::loadSubtitle(QString address, bool first) {
    QPointer<PlayerVideoState> self(this);
    const quint64 ticket = ++m_subtitleGeneration;
    HttpReply reply;
    try {
        // A file past the cap is no subtitle track: its transfer stops there.
        reply = co_await HttpClient::getCapped(QUrl(address.trimmed()), SrtParser::kMaxBytes);
        if (!reply.ok()) throw core::TransportError(QStringLiteral("HTTP status %1").arg(reply.status), reply.status);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Subtitle Exception =====> " << e.what();
        co_return;
    }
    // A newer choice of language wins, whichever file arrives first.
    if (!self || m_closed || ticket != m_subtitleGeneration) co_return;
    m_track = SrtParser::parse(reply.body);
    PlayerProvider *holder = Holders::player();
    holder->setSubtitles(toSubtitles(*m_track));
    if (first || !isOpen()) co_return;
    if (m_controller) holder->setSubtitlePosition(m_controller->position());
    holder->setSubtitleState(true);
}

void PlayerVideoState::subtitleToggle() {
    if (!isOpen()) return;
    Holders::player()->setSubtitleState(!Holders::player()->subtitleOn());
}


void PlayerVideoState::followSubtitles() {
    const auto &track = Holders::player()->cSubtitleList();
    if (!m_controller || !track || track->isEmpty() || !isOpen()) return;
    const qint64 told = m_controller->position().count() / 1000;
    if (told != m_tickPositionMs) {
        m_tickPositionMs = told;
        m_tickClock.start();
    }
    showCueAt(reckonedPositionMs());
    scheduleNextCue();
}

qint64 PlayerVideoState::reckonedPositionMs() const {
    if (m_tickPositionMs < 0 || !m_controller || !m_controller->isPlaying() || !m_tickClock.isValid())
        return std::max<qint64>(m_tickPositionMs, 0);
    // Less than a tick on: past that, the player would have told.
    const qint64 since = std::min<qint64>(m_tickClock.elapsed(), 250);
    return m_tickPositionMs + qint64(double(since) * m_speed);
}

void PlayerVideoState::showCueAt(qint64 ms) {
    PlayerProvider *holder = Holders::player();
    if (!holder->cSubtitleList()) return;
    // The page changes only when the cue due changes, not at each tick.
    const auto cueAt = [holder](std::chrono::microseconds at) {
        const auto entries = holder->cSubtitleList()->getByPosition(at);
        return entries.isEmpty() ? std::optional<Subtitle>() : std::optional<Subtitle>(entries.first());
    };
    const std::chrono::microseconds position = std::chrono::milliseconds(ms);
    const std::optional<std::chrono::microseconds> shown = holder->subtitlePosition();
    if (shown && cueAt(*shown) == cueAt(position)) return;
    holder->setSubtitlePosition(position);
}

void PlayerVideoState::scheduleNextCue() {
    const PlayerProvider *holder = Holders::player();
    if (!m_cueTimer) {
        // Real time: it follows the media, not the application's clock.
        m_cueTimer = new QTimer(this);
        m_cueTimer->setSingleShot(true);
        m_cueTimer->setTimerType(Qt::PreciseTimer);
        connect(m_cueTimer, &QTimer::timeout, this, [this] {
            if (!isOpen()) return;
            showCueAt(reckonedPositionMs());
            scheduleNextCue();
        });
    }
    m_cueTimer->stop();
    if (!m_controller || !m_controller->isPlaying() || !holder->cSubtitleList() || m_speed <= 0) return;
    const std::chrono::microseconds now = std::chrono::milliseconds(reckonedPositionMs());
    std::optional<std::chrono::microseconds> next;
    for (const std::optional<Subtitle> &entry : holder->cSubtitleList()->subtitles) {
        if (!entry) continue;
        // A cue shows from its start through its end, both included.
        const auto change = entry->start > now ? entry->start
                            : entry->end >= now ? entry->end + std::chrono::milliseconds(1)
                                                : std::chrono::microseconds::max();
        if (change != std::chrono::microseconds::max() && (!next || change < *next)) next = change;
    }
    if (!next) return;
    const qint64 inMs = qint64(std::ceil(double((*next - now).count()) / 1000.0 / m_speed));
    // Beyond the next tick, the tick itself brings the change close enough to time it.
    if (inMs <= 200) m_cueTimer->start(int(std::max<qint64>(inMs, 0)));
}
