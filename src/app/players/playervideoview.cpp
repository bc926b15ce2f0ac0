// The player page's times and view values, and its controls and gestures.
#include "players/playervideostate.h"

#include <cmath>

#include "core/clock.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"

namespace {

// The window's brightness is the application's own once a gesture has set it; until then the
// picture is left as it is.
bool &brightnessSet() {
    // One flag for the whole process, not for one page: after a brightness drag in any player,
    // later pages dim by the holder's brightness from their first picture.
    static bool set = false;
    return set;
}

}  // namespace

// Fractions of a second are cut off, not rounded. Zero, negative and sub-second durations all take
// the live text, so callers that show a time must deal with those first.
QString PlayerVideoState::duration2String(std::chrono::microseconds duration) {
    const qint64 seconds = duration.count() / 1000000;
    if (seconds < 1) return QStringLiteral("🔴 Live");
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600)
                             .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // Hours come without padding, so 3725 seconds give "1:02:05" and one zero is put in front.
    // Longer texts such as "123:00:00" pass unchanged.
    return text.rightJustified(8, QLatin1Char('0'));
}

// The speed sheet is filled from this list and its answer is checked against it, so a new speed
// needs adding only here.
const QList<double> &PlayerVideoState::playbackSpeeds() {
    static const QList<double> speeds{0.5, 1.0, 1.5, 2.0};
    return speeds;
}

bool PlayerVideoState::ended() const {
    if (!m_controller) return false;
    // Without the one-second minimum, a player still at position 0 with duration 0 would count as
    // ended.
    const auto duration = m_controller->duration();
    return duration >= std::chrono::seconds(1) && m_controller->position() >= duration;
}

qint64 PlayerVideoState::livePositionMs() const { return m_controller ? m_controller->position().count() / 1000 : 0; }

qint64 PlayerVideoState::liveDurationMs() const { return m_controller ? m_controller->duration().count() / 1000 : 0; }

QString PlayerVideoState::positionText() const {
    // A live stream reads "Live"; a video in its first second reads its time, not "Live".
    if (m_model.isLive) return duration2String(std::chrono::microseconds(0));
    // An unknown position is -1 and is raised to 0; the live text that duration2String() gives for
    // it is then swapped for zeros.
    return Utils::shownDigits(duration2String(std::chrono::milliseconds(std::max<qint64>(positionMs(), 0)))
                                  .replace(QStringLiteral("🔴 Live"), QStringLiteral("00:00:00")));
}

QString PlayerVideoState::durationText() const {
    // Catches both the unknown duration (-1) and zero, which duration2String() would turn into the
    // live text.
    if (durationMs() < 1000) return Utils::shownDigits(QStringLiteral("00:00:00"));
    return Utils::shownDigits(duration2String(std::chrono::milliseconds(durationMs())));
}

bool PlayerVideoState::subtitleShown() const {
    const PlayerProvider *holder = Holders::player();
    // The list and the position are both checked here because the next line, and subtitleText(),
    // dereference them.
    if (!holder->subtitleOn() || !holder->cSubtitleList() || m_model.isLive || !holder->subtitlePosition()) return false;
    return !holder->cSubtitleList()->getByPosition(*holder->subtitlePosition()).isEmpty();
}

QString PlayerVideoState::subtitleText() const {
    // A true answer guarantees a list, a position and at least one entry, so first() is valid.
    // Where cues overlap, only the first is shown, the same one showCueAt() compares.
    if (!subtitleShown()) return {};
    const PlayerProvider *holder = Holders::player();
    return holder->cSubtitleList()->getByPosition(*holder->subtitlePosition()).first().text;
}

double PlayerVideoState::dimLevel() const {
    if (!brightnessSet()) return 0;
    // Full brightness gives 0 and zero brightness gives 0.85, so the picture never goes fully
    // black; brightness 0.4 gives 0.6 * 0.85 = 0.51.
    return (1.0 - std::clamp(Holders::player()->brightness(), 0.0, 1.0)) * 0.85;
}

QVariantMap PlayerVideoState::nextEpisode() const {
    if (!hasEpisodeList() || isTrailerPlay()) return {};
    // With three episodes, position 1 leads to index 2, while position 2 leads to 3, which is out
    // of range and gives the empty map.
    const qint64 next = m_model.currentEpiPos + 1;
    if (next < 0 || next >= m_model.episodeList->size()) return {};
    const auto &episode = m_model.episodeList->at(next);
    return {{QStringLiteral("description"), episode.description.value_or(QString())},
            {QStringLiteral("landscape"), episode.landscape.value_or(QString())}};
}

// Controls and gestures.

void PlayerVideoState::toggleControls() {
    if (!m_contentStarted || !isOpen()) return;
    m_showControls = !m_showControls;
    // Taken afresh from the player, since centrePlayPressed() chooses between pause and play by
    // this flag.
    m_isVideoStarted = m_controller && m_controller->isPlaying();
    if (m_showControls) restartHideTimer();
    emit changed();
}

// Stops the hide timer without starting it again, so the controls stay up until restartHideTimer()
// is called. It emits nothing itself; the caller has to notify.
void PlayerVideoState::cancelAndRestartTimer() {
    if (m_hideTimer) m_hideTimer->stop();
    if (!isOpen()) return;
    m_showControls = true;
    m_isVideoStarted = m_controller && m_controller->isPlaying();
}

void PlayerVideoState::doubleTapAt(double x, double width) {
    if (m_model.isLive || !m_contentStarted || ended()) return;
    core::spawn(handleDoubleTap(x >= width / 2), "PlayerVideo double tap");
}

void PlayerVideoState::seekForwardPressed() {
    toggleControls();
    // Position 1 of width 1 lies in the right half, which means forward; seekBackwardPressed()
    // passes 0 for the left half.
    doubleTapAt(1, 1);
}

void PlayerVideoState::seekBackwardPressed() {
    toggleControls();
    doubleTapAt(0, 1);
}

void PlayerVideoState::seekStep(bool forward, qint64 stepMs) {
    if (!m_controller || !m_controller->isInitialized()) return;
    const qint64 position = m_controller->position().count() / 1000;
    seekTo(forward ? position + stepMs : position - stepMs);
}

QCoro::Task<> PlayerVideoState::handleDoubleTap(bool forward) {
    QPointer<PlayerVideoState> self(this);
    // This refers to a member of the page, so it must not be used after the co_await, when the
    // page may be gone.
    int &count = forward ? m_forwardTaps : m_backwardTaps;
    ++count;
    // Steps grow within a series of taps: 10, 20, then 30 seconds, each counted from the position
    // the player reports at that tap. Each direction has its own count.
    const qint64 step = count * kSeekStep.count();
    seekStep(forward, step);
    PlayerProvider *holder = Holders::player();
    QCoro::Task<> popup = holder->showSeekPopupTexts(
        (forward ? QStringLiteral("+") : QStringLiteral("-")) + Utils::shownNumber(step / 1000), forward);
    // The popup shows at once, not only with the next change of the page.
    holder->notifyProvider();
    co_await std::move(popup);
    if (!self) co_return;
    // The reset timer starts once the popup's task has finished, not at the tap itself.
    m_tapResetTimer->start();
}

void PlayerVideoState::resetDoubleTapCount() {
    m_forwardTaps = 0;
    m_backwardTaps = 0;
    m_tapResetTimer->stop();
}

// Unlike a double tap, the step stays at 10 seconds however often the key is pressed, and it also
// works once the video has ended.
void PlayerVideoState::keySeek(bool forward) {
    if (m_model.isLive || !m_contentStarted) return;
    seekStep(forward, kSeekStep.count());
    PlayerProvider *holder = Holders::player();
    QCoro::Task<> popup = holder->showSeekPopupTexts(forward ? QStringLiteral("+10") : QStringLiteral("-10"), forward);
    holder->notifyProvider();
    core::spawn(std::move(popup), "PlayerVideo key seek popup");
}

void PlayerVideoState::verticalDragUpdate(double x, double width, double dy) {
    PlayerProvider *holder = Holders::player();
    // Downward movement is positive, hence the subtraction below: 40 points up give -0.2 and raise
    // a level of 0.5 to 0.7. The full range takes 200 points.
    const double change = dy * kDragFactor;
    if (x >= width / 2) {
        const double volume = std::clamp(holder->volume() - change, 0.0, 1.0);
        holder->setVolume(volume);
        platform::SystemVolume &service = platform::PlayerPlatform::volume();
        service.setVolume(volume);
        holder->setShowVolumeBar(true);
        // Mute follows the level: reaching 0 mutes and anything above it unmutes, in the system
        // service and the holder alike.
        service.setMuted(volume <= 0);
        holder->setMuted(volume <= 0);
        applyVolume();
    } else {
        holder->setBrightness(std::clamp(holder->brightness() - change, 0.0, 1.0));
        // From here on dimLevel() follows the holder's brightness instead of returning 0.
        brightnessSet() = true;
        holder->setShowBrightnessBar(true);
    }
    holder->notifyProvider();
}

void PlayerVideoState::verticalDragEnd() { core::spawn(hideVolumeAndBrightnessBars(), "PlayerVideo hide bars"); }

void PlayerVideoState::wheelAt(double x, double width, double angleDeltaY) {
    // A notch is 120 units, so one notch up becomes -10 points and raises the level by 0.05. The
    // pointer's half still picks volume or brightness.
    verticalDragUpdate(x, width, -angleDeltaY / 120.0 * kWheelNotchPoints);
    verticalDragEnd();
}

void PlayerVideoState::changeVolumeBy(double delta) {
    // Dividing by the drag factor cancels the multiplication in verticalDragUpdate(): a delta of
    // 0.1 becomes -20 points and adds 0.1. Position 1 of width 1 selects the volume side.
    verticalDragUpdate(1, 1, -delta / kDragFactor);
    verticalDragEnd();
}

QCoro::Task<> PlayerVideoState::hideVolumeAndBrightnessBars() {
    QPointer<PlayerVideoState> self(this);
    co_await core::sleepFor(kBarsHideAfter);
    // The page may have been destroyed or closed during the wait, so self is tested before any
    // member is used.
    if (!self || !isOpen()) co_return;
    PlayerProvider *holder = Holders::player();
    holder->setShowVolumeBar(false);
    holder->setShowBrightnessBar(false);
    holder->notifyProvider();
}

void PlayerVideoState::updateMuteStatus(bool muted) {
    PlayerProvider *holder = Holders::player();
    if (muted) {
        // The level is saved before it is set to 0, so that unmuting can bring it back.
        holder->setLastVolume(holder->volume());
        holder->setVolume(0);
    } else {
        holder->setVolume(holder->lastVolume());
    }
    platform::PlayerPlatform::volume().setMuted(muted);
    holder->setMuted(muted);
    applyVolume();
    holder->notifyProvider();
}

void PlayerVideoState::toggleMute() { updateMuteStatus(!Holders::player()->isMuted()); }

void PlayerVideoState::centrePlayPressed() {
    if (!m_controller || !m_controller->isInitialized()) return;
    if (m_isVideoStarted) {
        m_controller->pause();
    } else {
        // At the end of the video the seek to the start is issued before play().
        if (ended()) core::spawn(m_controller->seekTo(std::chrono::milliseconds(0)), "PlayerVideo replay");
        core::spawn(m_controller->play(), "PlayerVideo play");
    }
    if (!isOpen()) return;
    if (m_controller->isPlaying()) {
        m_isVideoStarted = true;
        restartHideTimer();
    } else {
        // While paused the controls stay on show, as no hide timer runs.
        cancelAndRestartTimer();
    }
    Holders::player()->notifyProvider();
}

void PlayerVideoState::playPauseButton() {
    playPausePlayer();
    if (!isOpen()) return;
    Holders::player()->notifyProvider();
    restartHideTimer();
}

void PlayerVideoState::changeFit() {
    using Fit = PlayerProvider::BoxFit;
    PlayerProvider *holder = Holders::player();
    const Fit fit = holder->boxFit();
    // Cycles Contain, Cover, Fill and back to Contain.
    holder->changeBoxFit(fit == Fit::Contain ? Fit::Cover : fit == Fit::Cover ? Fit::Fill : Fit::Contain);
    restartHideTimer();
}

void PlayerVideoState::openComments() {
    // The comments open on the page below: this play ends as any other, slot and position included.
    core::spawn(leave(QVariantMap{{QStringLiteral("openComments"), true}}), "PlayerVideo comments");
}

void PlayerVideoState::openSpeedSheet() { core::spawn(speedDialog(), "PlayerVideo speed sheet"); }

QCoro::Task<> PlayerVideoState::speedDialog() {
    QPointer<PlayerVideoState> self(this);
    // Keeps the controls from hiding behind the open sheet; the timer runs again at the end, also
    // after a dismissal, but only if the video plays.
    if (m_hideTimer) m_hideTimer->stop();
    QVariantList speeds;
    for (double speed : playbackSpeeds()) speeds.append(speed);
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("PlaybackSpeedDialog"), {{QStringLiteral("speeds"), speeds}, {QStringLiteral("current"), m_speed}});
    if (!self) co_return;
    bool ok = false;
    const double speed = chosen.toDouble(&ok);
    if (chosen.isValid() && ok && playbackSpeeds().contains(speed)) {
        // Kept in the page as well as the player, because updateQualityUrl() gives it to the new
        // player and the cue timing reckons with it.
        m_speed = speed;
        if (m_controller) m_controller->setPlaybackSpeed(speed);
        emit changed();
    }
    if (m_controller && m_controller->isPlaying()) restartHideTimer();
}
