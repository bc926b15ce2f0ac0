/*
 * Answers each call with false; m_logged limits the log line to one per object.
 */
#include "platform/linuxscreencapture.h"

#include <QDebug>

namespace platform {

bool LinuxScreenCapture::protect() {
    if (!m_logged) {
        m_logged = true;
        qInfo("screen-capture protection: unsupported on this platform; the window stays capturable");
    }
    return false;
}

}  // namespace platform
