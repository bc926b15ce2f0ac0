#include "utils/loadfailure.h"

#include <QPointer>

#include "core/errors.h"
#include "core/trace.h"

QCoro::Task<bool> LoadFailure::watch(QCoro::Task<> load, Kind kind) {
    QPointer<LoadFailure> self(this);
    const quint64 run = kind == Kind::FirstPage ? ++m_run : m_run;
    // A further page leaves a failed first page on show: only a new first page settles that.
    if (kind == Kind::FirstPage || m_kind == Kind::FurtherPage) set(Kind::None);
    try {
        co_await std::move(load);
    } catch (const core::RequestFailure &error) {
        TRACE("load failed", QString::fromUtf8(error.what()));
        if (self && run == self->m_run) self->set(kind);
        co_return false;
    }
    co_return true;
}

void LoadFailure::set(Kind kind) {
    if (m_kind == kind) return;
    m_kind = kind;
    emit changed();
}
