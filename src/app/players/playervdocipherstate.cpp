/*
 * Plays a protected title in a web page that receives its grant by script. playerInit settles the
 * device slot, stores the description and shows the page. Once that has loaded, onLoaded lets
 * createPlayer run the start script, and a timer then polls the position through readProgress.
 * onBackPressed stops the timer, asks for a last reading, gives the slot back and hands the
 * position on for continue watching.
 */
#include "players/playervdocipherstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <cmath>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "players/orientationmanager.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"

namespace {
// Gives null when the page has no player object; readProgress then finds an empty map and keeps
// its last values.
const QString kProgressScript =
    QStringLiteral("(function () { var p = window.velmoraDrm; return p ? p.progress() : null; })()");

// Drops the fraction and turns unusable values into 0: 1999.7 gives 1999, while a missing value,
// NaN or -5 gives 0.
qint64 wholeMs(const QVariant &value) {
    bool ok = false;
    const double ms = value.toDouble(&ok);
    return ok && std::isfinite(ms) && ms > 0 ? qint64(std::floor(ms)) : 0;
}
}  // namespace

PlayerVdoCipherState::PlayerVdoCipherState(QObject *parent) : HostedPlayerState(parent) {
    m_progressTimer = new core::ClockTimer(this);
    m_progressTimer->setInterval(kProgressEvery);
    connect(m_progressTimer, &core::ClockTimer::timeout, this,
            [this] { core::spawn(readProgress(), "PlayerVdoCipher progress"); });
    connect(bridge(), &WebViewBridge::loadingChanged, this, &PlayerVdoCipherState::onLoaded);
}

PlayerVdoCipherState::~PlayerVdoCipherState() = default;

bool PlayerVdoCipherState::supported() const { return !endpoints().drmPlayerPage.isEmpty(); }

QString PlayerVdoCipherState::startScript(const Description &description) {
    QJsonArray speeds;
    for (double s : description.speeds) speeds.append(s);
    const QJsonObject grant{
        {QStringLiteral("otp"), description.otp},
        {QStringLiteral("playbackInfo"), description.playbackInfo},
        {QStringLiteral("startMs"), double(description.startMs)},
        {QStringLiteral("autoplay"), description.autoplay},
        {QStringLiteral("speeds"), speeds},
    };
    // JSON is a script literal: the grant is data, whatever its texts hold.
    const QString literal = QString::fromUtf8(QJsonDocument(grant).toJson(QJsonDocument::Compact));
    // The grant is the argument of a function called on the spot. A page without the player object
    // answers false, which createPlayer treats as a refusal.
    return QStringLiteral("(function (grant) { var p = window.velmoraDrm; return p ? p.start(grant) : false; })(") +
           literal + QStringLiteral(")");
}

void PlayerVdoCipherState::start() {
    // The base start() is skipped, so m_started stays false: no life cycle or quit handler is
    // connected, and the destructor leaves the orientation alone.
    if (!supported()) {
        // Nothing can play here: no slot, no view, nothing to post when leaving.
        fail(QStringLiteral("player_drm_unsupported"));
        return;
    }
    HostedPlayerState::start();
}

void PlayerVdoCipherState::backButton() {
    // A desktop window is always wider than high: the full-screen flag decides.
    if (m_fullScreen) {
        setFullScreen(false);
        return;
    }
    backRequested();
}

void PlayerVdoCipherState::setFullScreen(bool on) {
    // The orientation is requested even when the flag already matches; only the change signal is
    // held back.
    core::spawn(on ? OrientationManager::forceLandscape() : OrientationManager::forcePortrait(),
                "PlayerVdoCipher orientation");
    if (m_fullScreen == on) return;
    m_fullScreen = on;
    emit changed();
}

QCoro::Task<bool> PlayerVdoCipherState::takeSlotOrPlans() {
    QPointer<PlayerVdoCipherState> self(this);
    PlayerProvider *holder = Holders::player();
    co_await holder->addRemoveDevice(1);
    if (!self || !isOpen()) co_return false;
    if (holder->isDeviceAdded()) co_return true;
    // A refusal opens the plans. A boolean false from there closes the page without a second
    // request; any other answer, an invalid one included, asks for the slot once more.
    const QVariant answer = co_await Utils::openSubscription(this);
    if (!self || !isOpen()) co_return false;
    TRACE("PlayerVdoCipher plans answer", answer.toString());
    // A plan bought or not, the slot is asked for again: only a granted one plays.
    if (!(answer.typeId() == QMetaType::Bool && !answer.toBool())) {
        co_await holder->addRemoveDevice(1);
        if (!self || !isOpen()) co_return false;
        if (holder->isDeviceAdded()) co_return true;
    }
    // Reached after a false answer or a second refusal, so the caller must not go on.
    closePage(false);
    co_return false;
}

QCoro::Task<> PlayerVdoCipherState::playerInit() {
    QPointer<PlayerVdoCipherState> self(this);
    if (holdsSlot()) {
        bool goOn = false;
        try {
            goOn = co_await takeSlotOrPlans();
        } catch (const std::exception &e) {
            TRACE("PlayerVdoCipher slot request failed", e.what());
            // The page stays open with the failure shown; a failed request is not treated as a
            // refused slot.
            if (self) fail(QStringLiteral("player_slot_failed"));
            co_return;
        }
        if (!goOn || !self) co_return;
    }
    // A trailer gets no description, so onLoaded would not create a player for it.
    if (!titlePlay()) co_return;
    Description description;
    if (m_model.cipherMediaDetails) {
        description.otp = m_model.cipherMediaDetails->otp.value_or(QString());
        description.playbackInfo = m_model.cipherMediaDetails->playbackInfo.value_or(QString());
    }
    // A negative stored position starts at the beginning: -1 becomes 0, while 90000 stays 90000.
    description.startMs = std::max<qint64>(0, m_model.stopTime);
    // Stored before the page is shown, because onLoaded ignores a load for which no description
    // exists.
    m_description = description;
    showPlayer(endpoints().drmPlayerPage);
    countView();
}

void PlayerVdoCipherState::onLoaded() {
    // The signal can come more than once and also while loading or after a failure; only the first
    // good load with an address creates the player.
    if (!m_description || m_playerCreated || view().loading() || view().failed() || view().url().isEmpty()) return;
    core::spawn(createPlayer(), "PlayerVdoCipher createPlayer");
}

QCoro::Task<> PlayerVdoCipherState::createPlayer() {
    QPointer<PlayerVdoCipherState> self(this);
    // Raised before the wait, so another load signal during the script cannot hand over the grant
    // twice. It stays raised after a refusal, so the grant is not offered again.
    m_playerCreated = true;
    const QVariant accepted = co_await channel()->evaluate(startScript(*m_description));
    if (!self || closed()) co_return;
    if (!accepted.toBool()) {
        TRACE("PlayerVdoCipher player refused the grant", accepted.toString());
        fail(QStringLiteral("player_cannot_play"));
        co_return;
    }
    // Polling and full screen begin only once the page has accepted the grant.
    m_progressTimer->start();
    setFullScreen(true);
}

QCoro::Task<> PlayerVdoCipherState::readProgress() {
    // A reading slower than the one-second timer makes later ticks return at once instead of
    // piling up.
    if (m_reading) co_return;
    m_reading = true;
    QPointer<PlayerVdoCipherState> self(this);
    const QVariant progress = co_await channel()->evaluate(kProgressScript);
    if (!self) co_return;
    m_reading = false;
    const QVariantMap values = progress.toMap();
    // No usable reply keeps the last known position, so leaving can still store it.
    if (values.isEmpty()) co_return;
    m_positionMs = wholeMs(values.value(QStringLiteral("position")));
    m_durationMs = wholeMs(values.value(QStringLiteral("duration")));
}

QCoro::Task<> PlayerVdoCipherState::onBackPressed() {
    QPointer<PlayerVdoCipherState> self(this);
    leaveLandscape();
    m_progressTimer->stop();
    if (m_playerCreated) {
        // Catches up on the time since the last tick. If a tick's reading is still under way this
        // returns at once and the previous position is used.
        co_await readProgress();
        if (!self) co_return;
    }
    PlayerProvider *holder = Holders::player();
    // A page without a DRM player never took a slot.
    if (supported() && holdsSlot()) core::spawn(holder->addRemoveDevice(2), "PlayerVdoCipher release slot");
    // At position 0 there is no place to keep, and the page closes with false instead of true.
    if (titlePlay() && signedIn() && m_positionMs > 0) {
        // Leaving never waits for the backend: the place is kept until it takes it.
        holder->keepPlace(m_model, m_positionMs, m_durationMs);
        if (self) closePage(true);
        co_return;
    }
    closePage(false);
}
