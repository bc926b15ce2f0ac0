/*
 * Restores and raises the application's top-level windows and requests activation.
 */
#include "platform/linuxwindowtofront.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform {

void LinuxWindowToFront::activate() {
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // A window that is hidden without being minimised stays hidden.
        if (!window->isVisible() && window->windowState() != Qt::WindowMinimized) continue;
        if (window->windowState() & Qt::WindowMinimized) window->showNormal();
        window->raise();
        window->requestActivate();
    }
}

}  // namespace platform
