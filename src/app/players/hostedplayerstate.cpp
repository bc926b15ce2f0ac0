/*
 * Runs the life of a page that shows an outside host's player. start() hooks up the life cycle and
 * quit signals once and spawns playerInit, which derived pages override to take a slot and call
 * showPlayer. Leaving goes through backRequested to onBackPressed, and m_leaving then keeps later
 * events from touching the device slot. Work that waits checks a guarded pointer and isOpen()
 * afterwards, because the page can go away meanwhile.
 */
#include "players/hostedplayerstate.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "players/orientationmanager.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "utils/navigator.h"

namespace {
// One value for the whole process, created on first use; while it is empty, endpoints() reads the
// environment anew on each call.
std::optional<HostedPlayerEndpoints> &installedEndpoints() {
    static std::optional<HostedPlayerEndpoints> endpoints;
    return endpoints;
}
}  // namespace

HostedPlayerState::HostedPlayerState(QObject *parent) : QObject(parent) {}

HostedPlayerState::~HostedPlayerState() {
    m_closed = true;
    // However the page went, the window is left as the other pages expect it.
    if (m_started) leaveLandscape();
}

void HostedPlayerState::setEndpoints(std::optional<HostedPlayerEndpoints> endpoints) {
    installedEndpoints() = std::move(endpoints);
}

HostedPlayerEndpoints HostedPlayerState::endpoints() {
    return installedEndpoints() ? *installedEndpoints() : HostedPlayerEndpoints::fromEnvironment();
}

void HostedPlayerState::setModel(const QVariant &model) {
    // Once started the request is fixed, since the slot, the view count and the leaving steps all
    // read m_model.
    if (m_started || !model.canConvert<PlayerModel>()) return;
    m_model = model.value<PlayerModel>();
    emit changed();
}

QVariant HostedPlayerState::modelValue() const { return QVariant::fromValue(m_model); }

bool HostedPlayerState::titlePlay() const {
    return m_model.playType == QLatin1String("Video") || m_model.playType == QLatin1String("Show");
}

bool HostedPlayerState::signedIn() const { return Constant::userID.has_value(); }

bool HostedPlayerState::online() const { return Holders::connectivity()->isOnline(); }

bool HostedPlayerState::isOpen() const {
    if (m_closed) return false;
    // A page not (yet) placed in the navigator counts as open until it has been shown once.
    if (Navigator::instance().isShown(this)) {
        m_wasShown = true;
        return true;
    }
    // Not shown now: still open if it has never been seen in the navigator, closed if it was there
    // before. This lets start() work before the route is registered.
    return !m_wasShown;
}

void HostedPlayerState::start() {
    // A second call would connect the handlers twice and run playerInit again.
    if (m_started) return;
    m_started = true;
    connect(&platform::PlayerPlatform::lifecycle(), &platform::AppLifecycle::stateChanged, this,
            &HostedPlayerState::onLifecycle);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &HostedPlayerState::onQuit);
    core::spawn(playerInit(), "HostedPlayer playerInit");
}

void HostedPlayerState::onQuit() {
    if (m_leaving || m_closed || !holdsSlot()) return;
    // Set before the wait, so a pause or back request arriving from here on cannot release the
    // slot a second time.
    m_leaving = true;
    // The window closes mid-play: the slot goes back, best effort, briefly.
    try {
        core::runTask(Holders::player()->addRemoveDevice(2), kQuitGrace);
    } catch (const std::exception &e) {
        qWarning().noquote() << "HostedPlayer closing mid-play:" << e.what();
    }
}

QCoro::Task<> HostedPlayerState::playerInit() { co_return; }

QCoro::Task<> HostedPlayerState::onBackPressed() {
    closePage(false);
    co_return;
}

void HostedPlayerState::backRequested() {
    // m_leaving is not lowered again, so a repeated back press does not run the leaving steps
    // twice.
    if (m_leaving || m_closed) return;
    m_leaving = true;
    core::spawn(onBackPressed(), "HostedPlayer onBackPressed");
}

void HostedPlayerState::showPlayer(const QUrl &url) {
    m_playerUrl = url;
    QUrl origin;
    if (!url.isEmpty()) {
        origin.setScheme(url.scheme());
        origin.setHost(url.host());
        origin.setPort(url.port());
    }
    // The origin is set before load(), so it already applies to the first address.
    m_bridge.setHomeOrigin(origin);
    if (url.isEmpty()) m_failure = QStringLiteral("player_cannot_play");
    if (!url.isEmpty()) m_bridge.load(url);
    emit changed();
}

void HostedPlayerState::fail(const QString &key) {
    m_failure = key;
    emit changed();
}

void HostedPlayerState::closePage(const QVariant &result) {
    if (m_closed) return;
    emit closedWith(result);
    Navigator::instance().popRouteOf(this, result);
}

QCoro::Task<bool> HostedPlayerState::takeSlotOrAsk() {
    QPointer<HostedPlayerState> self(this);
    PlayerProvider *holder = Holders::player();
    // A failed request throws out of here to the caller; no dialog opens for it.
    co_await holder->addRemoveDevice(1);
    // The pointer is tested first because isOpen() reads members of a page that may be deleted.
    if (!self || !isOpen()) co_return false;
    if (holder->isDeviceAdded()) co_return true;
    const QVariant answer = co_await Utils::openWebDialog(this, QStringLiteral("cannotwatch"), QString());
    if (!self || !isOpen()) co_return false;
    TRACE("HostedPlayer device-limit answer", answer.toString());
    // Only a boolean false ends the play. Any other answer, an invalid one included, lets it go
    // on.
    if (answer.typeId() == QMetaType::Bool && !answer.toBool()) {
        closePage(false);
        co_return false;
    }
    co_return true;
}

// The spawned task uses nothing of the page, so the destructor can start it and it may finish
// later.
void HostedPlayerState::leaveLandscape() { core::spawn(OrientationManager::forcePortrait(), "HostedPlayer forcePortrait"); }

void HostedPlayerState::countView() {
    core::spawn(Holders::player()->addVideoView(QString::number(m_model.videoId), QString::number(m_model.videoType),
                                                QString::number(m_model.subVideoType),
                                                QString::number(m_model.episodeId)),
                "HostedPlayer addVideoView");
}

void HostedPlayerState::onLifecycle(platform::LifecycleState state) {
    using platform::LifecycleState;
    TRACE("HostedPlayer lifecycle", int(state));
    // While leaving, a resume must not take back the slot that the leaving steps release.
    if (m_closed || m_leaving || !holdsSlot()) return;
    if (state == LifecycleState::Resumed) {
        core::spawn(Holders::player()->addRemoveDevice(1), "HostedPlayer take slot");
    } else if (state == LifecycleState::Paused) {
        core::spawn(Holders::player()->addRemoveDevice(2), "HostedPlayer release slot");
    }
}
