#include "platform/linuxapplicationexit.h"

#include <QCoreApplication>

namespace platform {

void LinuxApplicationExit::exit() {
    // Queued: the caller is usually a key or mouse handler still on the stack.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                              Qt::QueuedConnection);
}

}  // namespace platform
