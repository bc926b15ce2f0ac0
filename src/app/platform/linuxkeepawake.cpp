/*
 * Holds off the screen saver through one D-Bus inhibition at a time. Inhibit hands back a cookie,
 * kept in m_cookie and given to UnInhibit to end it; zero means none is held.
 */
#include "platform/linuxkeepawake.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>

#include "platform/sessionbus.h"

namespace platform {

namespace {
QDBusInterface screenSaver() {
    return QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"),
                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                          QStringLiteral("org.freedesktop.ScreenSaver"),
                          QDBusConnection::sessionBus());
}
}  // namespace

LinuxKeepAwake::~LinuxKeepAwake() {
    if (m_cookie != 0) enable(false);
}

bool LinuxKeepAwake::enable(bool on) {
    // The order matters: sessionBus() is reached just when a bus is known to be there.
    if (!sessionBusKnown() || !QDBusConnection::sessionBus().isConnected()) {
        qInfo() << "keep-awake: no session bus";
        return false;
    }
    auto saver = screenSaver();
    if (on) {
        // A second Inhibit would overwrite the first cookie, which could then no longer be given
        // back.
        if (m_cookie != 0) return true;
        QDBusReply<unsigned int> reply = saver.call(QStringLiteral("Inhibit"),
                                                    QStringLiteral("Velmora"),
                                                    QStringLiteral("Playing video"));
        if (!reply.isValid()) {
            qInfo() << "keep-awake:" << reply.error().message();
            return false;
        }
        m_cookie = reply.value();
        return true;
    }
    if (m_cookie == 0) return true;
    saver.call(QStringLiteral("UnInhibit"), m_cookie);
    m_cookie = 0;
    return true;
}

}  // namespace platform
