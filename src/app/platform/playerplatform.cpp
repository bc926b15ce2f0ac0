/*
 * Records system interface requests, turns window state events into lifecycle signals and drops
 * picture-in-picture messages. PlayerPlatform keeps one object for each of these and for the
 * volume in a registry of its own, made at the first lookup and replaceable through the setters.
 * Lifecycle changes go unreported until the first lookup of the lifecycle, as the constructor
 * installs the event filter.
 */
#include "platform/playerplatform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include "core/trace.h"

namespace platform {

QCoro::Task<> SystemUi::setPreferredOrientations(QStringList orientations) {
    m_requests.append(QStringLiteral("orientations:") + orientations.join(QLatin1Char(',')));
    // The request text is built above, before this move takes the list's content.
    m_orientations = std::move(orientations);
    co_return;
}

QCoro::Task<> SystemUi::setEnabledSystemUiMode(QString mode, QStringList overlays) {
    QString request = QStringLiteral("mode:") + mode;
    // With overlays the entry gains a third part: manual with top and bottom gives
    // "mode:manual:top,bottom".
    if (!overlays.isEmpty()) request += QLatin1Char(':') + overlays.join(QLatin1Char(','));
    m_requests.append(request);
    m_mode = std::move(mode);
    co_return;
}

DesktopAppLifecycle::DesktopAppLifecycle(QObject *parent) : AppLifecycle(parent) {
    // A filter on the application object sees the events of its windows; the application must
    // exist by now, or no filter is installed.
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool DesktopAppLifecycle::eventFilter(QObject *watched, QEvent *event) {
    // False is returned on every path, so the event still goes on to its receiver.
    if (event->type() != QEvent::WindowStateChange) return false;
    auto *window = qobject_cast<QWindow *>(watched);
    // Windows with a transient parent, such as dialogs, do not move the application's state.
    if (!window || window->transientParent()) return false;
    const bool minimised = window->windowStates().testFlag(Qt::WindowMinimized);
    // m_away lets just the transitions through: going from normal to maximised emits nothing, and
    // neither does a second event while minimised.
    if (minimised && !m_away) {
        m_away = true;
        emit stateChanged(LifecycleState::Hidden);
        emit stateChanged(LifecycleState::Paused);
    } else if (!minimised && m_away) {
        m_away = false;
        emit stateChanged(LifecycleState::Resumed);
    }
    return false;
}

void DesktopPipChannel::invokeMethod(const QString &method, const QVariant &) {
    TRACE("pip channel: no receiver for", method);
}

namespace {
struct Registry {
    std::unique_ptr<SystemUi> systemUi;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::unique_ptr<SystemVolume> volume;
    std::unique_ptr<PipChannel> pip;
};
Registry &registry() {
    static Registry *instance = new Registry;
    return *instance;
}
template <class Interface, class Made>
Interface &lookup(std::unique_ptr<Interface> &slot, Made make) {
    if (!slot) slot = make();
    return *slot;
}
}  // namespace

SystemUi &PlayerPlatform::systemUi() {
    return lookup(registry().systemUi, [] { return std::make_unique<SystemUi>(); });
}
AppLifecycle &PlayerPlatform::lifecycle() {
    return lookup(registry().lifecycle, [] { return std::make_unique<DesktopAppLifecycle>(); });
}
SystemVolume &PlayerPlatform::volume() {
    return lookup(registry().volume, [] { return std::make_unique<SystemVolume>(); });
}
PipChannel &PlayerPlatform::pip() {
    return lookup(registry().pip, [] { return std::make_unique<DesktopPipChannel>(); });
}

void PlayerPlatform::setSystemUi(std::unique_ptr<SystemUi> s) { registry().systemUi = std::move(s); }
void PlayerPlatform::setLifecycle(std::unique_ptr<AppLifecycle> s) { registry().lifecycle = std::move(s); }
void PlayerPlatform::setVolume(std::unique_ptr<SystemVolume> s) { registry().volume = std::move(s); }
void PlayerPlatform::setPip(std::unique_ptr<PipChannel> s) { registry().pip = std::move(s); }

// Destroying the lifecycle object also ends its event filter, and the next SystemVolume made by
// lookup starts at full volume, unmuted.
void PlayerPlatform::reset() {
    Registry &r = registry();
    r.systemUi.reset();
    r.lifecycle.reset();
    r.volume.reset();
    r.pip.reset();
}

}  // namespace platform
