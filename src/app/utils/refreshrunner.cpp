/*
 * One flag admits a single refresh at a time and stays set through both the delay and the reload.
 */
#include "utils/refreshrunner.h"

#include <QPointer>

#include "core/clock.h"
#include "core/task.h"

bool RefreshRunner::pull(Reload reload, const char *where) {
    if (m_refreshing) return false;
    m_refreshing = true;
    emit refreshingChanged();
    core::spawn(run(std::move(reload)), where);
    return true;
}

QCoro::Task<> RefreshRunner::run(Reload reload) {
    QPointer<RefreshRunner> self(this);
    struct End {
        QPointer<RefreshRunner> self;
        // Runs on every exit, a throwing reload included; the QPointer is null if the runner was
        // destroyed meanwhile.
        ~End() {
            if (!self) return;
            self->m_refreshing = false;
            emit self->refreshingChanged();
        }
    } end{self};
    co_await core::sleepFor(kDelay);
    if (!self) co_return;
    QCoro::Task<> task = reload();
    co_await std::move(task);
}
