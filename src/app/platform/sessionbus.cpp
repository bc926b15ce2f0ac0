#include "platform/sessionbus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace platform {

namespace {
// An address D-Bus cannot read: a connection to it fails at once, with no daemon launched.
constexpr char kNoBus[] = "disabled:";
}  // namespace

bool sessionBusKnown() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address != kNoBus;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
    return true;
#endif
}

void keepFromLaunchingASessionBus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!sessionBusKnown()) qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
#endif
}

}  // namespace platform
