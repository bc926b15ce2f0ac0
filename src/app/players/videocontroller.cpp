#include "players/videocontroller.h"

#include <QCoreApplication>

VideoController::~VideoController() {
    // Whoever still waits learns that the player is gone, after the release has finished.
    for (Waiter &w : m_waiters) {
        *w.released = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [h = w.handle] { h.resume(); },
                                  Qt::QueuedConnection);
    }
}

void VideoController::Wait::await_suspend(std::coroutine_handle<> handle) {
    owner->m_waiters.push_back(Waiter{done, handle, released});
}

void VideoController::Wait::await_resume() const {
    if (*released) throw VideoError("the player was released");
}

void VideoController::notifyChanged() {
    // A resumed waiter may start another wait: take the ready ones out first.
    std::vector<Waiter> ready;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->done()) {
            ready.push_back(std::move(*it));
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    emit changed();
    for (Waiter &w : ready) w.handle.resume();
}
