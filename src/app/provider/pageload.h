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
#include <optional>
#include <type_traits>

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

// What a load that waits for the backend must know to tell whether its reply still belongs on
// screen, and which flags its failure lowers.
struct Pending {
    const RequestGeneration *generation = nullptr;  // null: the load is never superseded
    RequestGeneration::Ticket ticket = 0;
    bool *loading = nullptr;   // lowered, with a notification, when the current load fails
    bool *loadMore = nullptr;  // lowered with it
};

template <class Api, class Fetch>
using ReplyOf = typename std::invoke_result_t<Fetch, Api &>::value_type;

// Waits for `fetch(api)`. A failure of a load that is still current lowers its flags and
// notifies before it passes on; a reply that arrives after the holder went away or after a newer
// request superseded the load gives nothing, so the caller applies only what still belongs.
template <class Api, class Fetch>
QCoro::Task<std::optional<ReplyOf<Api, Fetch>>> fetchCurrent(Holder *owner, Pending pending, Fetch fetch) {
    QPointer<Holder> guard(owner);
    const auto isCurrent = [&] { return !pending.generation || pending.generation->isCurrent(pending.ticket); };
    // The generation lives in the holder: it is told of the end only while the holder exists.
    if (pending.generation) pending.generation->beginWait(pending.ticket);
    const auto endWait = [&] {
        if (guard && pending.generation) pending.generation->endWait(pending.ticket);
    };
    ReplyOf<Api, Fetch> reply;
    try {
        Api api;
        // Named before the wait: g++ 12 destroys a temporary inside a co_await expression twice.
        QCoro::Task<ReplyOf<Api, Fetch>> request = fetch(api);
        reply = co_await std::move(request);
    } catch (...) {
        endWait();
        if (guard && isCurrent() && (pending.loading || pending.loadMore)) {
            if (pending.loading) *pending.loading = false;
            if (pending.loadMore) *pending.loadMore = false;
            owner->notifyListeners();
        }
        throw;
    }
    endWait();
    if (!guard || !isCurrent()) co_return std::nullopt;
    co_return std::optional<ReplyOf<Api, Fetch>>(std::move(reply));
}

// Where one paged list lives in its holder.
template <class Envelope, class R>
struct PagedList {
    Envelope &held;                 // the last page received
    QList<R> &list;                 // the records of every page, de-duplicated
    bool &loading;                  // the list's loading flag
    bool &loadMore;                 // the screen's "further page asked for" flag
    RequestGeneration &generation;  // page 1 (unless the rules say otherwise) and clears start a new one
};

// One page of a paged list. `pager` is what setPagination and setLoadMore are called on
// (usually the holder itself); `fetch(api)` starts the backend operation for that page.
template <class Api, class Pager, class Envelope, class R, class Fetch, class KeyFn,
          class Prepare = NoPreparation>
QCoro::Task<> loadPage(Holder *owner, Pager *pager, PagedList<Envelope, R> target, qint64 pageNo, Rules rules,
                       const char *traceName, Fetch fetch, KeyFn keyOf, Prepare prepare = {}) {
    TRACE(QString::fromLatin1(traceName) + QStringLiteral(" pageNo"), pageNo);
    if (pageNo == 1 && rules.clearFirstPageBeforeRequest) target.list = QList<R>();
    const RequestGeneration::Ticket ticket = pageNo == 1 && rules.firstPageSupersedes
                                                 ? target.generation.supersede()
                                                 : target.generation.current();
    target.loading = true;
    if (rules.resetEnvelope) target.held = Envelope();

    const Pending pending{.generation = &target.generation, .ticket = ticket, .loading = &target.loading,
                          .loadMore = &target.loadMore};
    QCoro::Task<std::optional<Envelope>> request = fetchCurrent<Api>(owner, pending, std::move(fetch));
    std::optional<Envelope> reply = co_await std::move(request);
    if (!reply) {
        TRACE(QString::fromLatin1(traceName), QStringLiteral("superseded reply dropped"));
        co_return;
    }
    target.held = *reply;
    traceReply(traceName, *reply);
    applyPage(*pager, *reply, pageNo, target.list, rules, keyOf, prepare);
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
    const RequestGeneration::Ticket ticket = rules.generation ? rules.generation->supersede() : 0;
    if (loading) *loading = true;
    if (rules.resetEnvelope) held = Envelope();

    const Pending pending{.generation = rules.generation, .ticket = ticket, .loading = loading};
    QCoro::Task<std::optional<Envelope>> request = fetchCurrent<Api>(owner, pending, std::move(fetch));
    std::optional<Envelope> reply = co_await std::move(request);
    if (!reply) {
        TRACE(QString::fromLatin1(traceName), QStringLiteral("superseded reply dropped"));
        co_return;
    }
    held = std::move(*reply);
    traceReply(traceName, held);
    if (loading) *loading = false;
    owner->notifyListeners();
}

}  // namespace paging
