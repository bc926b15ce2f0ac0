#pragma once
// The two load shapes every holder follows, as coroutine templates over the backend client type
// (instantiated in the holders' sources with ApiService, in tests with a scripted client).
//
// A load raises its flag without notifying, waits for one backend operation, stores the reply
// whole and ends by lowering the flag and notifying. A load whose ticket went stale while it
// waited (RequestGeneration) changes nothing when its reply or its failure arrives. A failure of
// a current load lowers the flag and notifies before it passes on to the caller.
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include "core/trace.h"
#include "provider/holder.h"
#include "provider/paging.h"
#include "provider/requestgeneration.h"

namespace paging {

template <class Envelope>
void traceReply(const char *name, const Envelope &reply) {
    TRACE(QString::fromLatin1(name) + QStringLiteral(" status :==> "),
          reply.status ? QString::number(*reply.status) : QStringLiteral("null"));
    TRACE(QString::fromLatin1(name) + QStringLiteral(" message :==> "), reply.message.value_or(QStringLiteral("null")));
}

// Where one paged list lives in its holder.
template <class Envelope, class R>
struct PagedList {
    Envelope &held;                 // the last page received
    QList<R> &list;                 // the records of every page, de-duplicated
    bool &loading;                  // the list's loading flag
    bool &loadMore;                 // the screen's "further page asked for" flag
    RequestGeneration &generation;  // page 1 and clears start a new one
};

// One page of a paged list. `pager` is what setPagination and setLoadMore are called on
// (usually the holder itself); `fetch(api)` starts the backend operation for that page.
template <class Api, class Pager, class Envelope, class R, class Fetch, class KeyFn,
          class Prepare = NoPreparation>
QCoro::Task<> loadPage(Holder *owner, Pager *pager, PagedList<Envelope, R> target, qint64 pageNo, Rules rules,
                       const char *traceName, Fetch fetch, KeyFn keyOf, Prepare prepare = {}) {
    QPointer<Holder> guard(owner);
    TRACE(QString::fromLatin1(traceName) + QStringLiteral(" pageNo"), pageNo);
    if (pageNo == 1 && rules.clearFirstPageBeforeRequest) target.list = QList<R>();
    const RequestGeneration::Ticket ticket =
        pageNo == 1 ? target.generation.supersede() : target.generation.current();
    target.loading = true;
    if (rules.resetEnvelope) target.held = Envelope();

    Envelope reply;
    try {
        Api api;
        reply = co_await fetch(api);
    } catch (...) {
        if (guard && target.generation.isCurrent(ticket)) {
            target.loading = false;
            target.loadMore = false;
            owner->notifyListeners();
        }
        throw;
    }
    if (!guard || !target.generation.isCurrent(ticket)) {
        TRACE(QString::fromLatin1(traceName), QStringLiteral("superseded reply dropped"));
        co_return;
    }
    target.held = reply;
    traceReply(traceName, reply);
    applyPage(*pager, reply, pageNo, target.list, rules, keyOf, prepare);
    target.loading = false;
    owner->notifyListeners();
}

// Options of a plain (single envelope) load.
struct PlainRules {
    bool resetEnvelope = true;              // the held reply is emptied before the request
    RequestGeneration *generation = nullptr;  // set where a newer request supersedes an older one
};

// One plain load into `held`. `loading` may be null for loads without a flag; such a load
// notifies only on success.
template <class Api, class Envelope, class Fetch>
QCoro::Task<> loadPlain(Holder *owner, Envelope &held, bool *loading, PlainRules rules, const char *traceName,
                        Fetch fetch) {
    QPointer<Holder> guard(owner);
    const RequestGeneration::Ticket ticket = rules.generation ? rules.generation->supersede() : 0;
    const auto isCurrent = [&] { return !rules.generation || rules.generation->isCurrent(ticket); };
    if (loading) *loading = true;
    if (rules.resetEnvelope) held = Envelope();

    Envelope reply;
    try {
        Api api;
        reply = co_await fetch(api);
    } catch (...) {
        if (guard && loading && isCurrent()) {
            *loading = false;
            owner->notifyListeners();
        }
        throw;
    }
    if (!guard || !isCurrent()) {
        TRACE(QString::fromLatin1(traceName), QStringLiteral("superseded reply dropped"));
        co_return;
    }
    held = std::move(reply);
    traceReply(traceName, held);
    if (loading) *loading = false;
    owner->notifyListeners();
}

}  // namespace paging
