#pragma once
// A first page that gets no usable reply gives back what the list showed before it was asked
// for: a reload while the backend is away must not leave a screen without what it had.
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include "provider/holder.h"
#include "provider/requestgeneration.h"

namespace paging {

// Starts the load with `start()` (a paging::loadPage of `list` into `held`) and waits for it. When
// it fails while it is still the latest load of `generation`, `list` and `held` are put back as
// they were and the holder notifies; the failure then passes on to the caller.
template <class Envelope, class R, class Start>
QCoro::Task<> keepShown(Holder *owner, Envelope &held, QList<R> &list, RequestGeneration &generation, qint64 pageNo,
                        Start start) {
    QPointer<Holder> guard(owner);
    const Envelope heldBefore = held;
    const QList<R> listBefore = list;
    QCoro::Task<> load = start();
    const RequestGeneration::Ticket ticket = generation.current();
    try {
        co_await std::move(load);
    } catch (...) {
        if (guard && pageNo == 1 && generation.isCurrent(ticket)) {
            held = heldBefore;
            list = listBefore;
            owner->notifyListeners();
        }
        throw;
    }
}

}  // namespace paging
