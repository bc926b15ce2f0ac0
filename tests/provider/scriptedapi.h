#pragma once
// A backend client whose replies the test hands out one by one, in any order, so the order in
// which replies arrive is under the test's control.
#include <QCoro/QCoroTask>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "core/record.h"
#include "model/envelope.h"

namespace scripted {

struct Item {
    std::optional<qint64> id;
    std::optional<qint64> typeId;
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    std::optional<QString> name;

    bool operator==(const Item &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Item::id), rec::field("type_id", &Item::typeId),
        rec::field("video_type", &Item::videoType), rec::field("sub_video_type", &Item::subVideoType),
        rec::field("name", &Item::name)};
};
using Page = PagedEnvelope<Item>;

inline Item item(qint64 id, QString name) { return Item{id, 1, 1, 0, std::move(name)}; }

inline Page page(qint64 status, QList<Item> items, qint64 current = 1, bool more = true) {
    Page p;
    p.status = status;
    p.message = QStringLiteral("m");
    p.result = std::move(items);
    p.totalRows = 10;
    p.totalPage = 3;
    p.currentPage = current;
    p.morePage = more;
    return p;
}

// One reply that has been asked for and not yet given. Giving it resumes the waiting load at
// once, inside answer() or fail().
struct Pending {
    std::optional<Page> reply;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    void answer(Page page) {
        reply = std::move(page);
        resume();
    }
    void fail(std::exception_ptr failure) {
        error = failure;
        resume();
    }
    void resume() {
        if (waiter) std::exchange(waiter, {}).resume();
    }
};

struct ReplyAwaiter {
    std::shared_ptr<Pending> pending;
    bool await_ready() const { return pending->reply || pending->error; }
    void await_suspend(std::coroutine_handle<> handle) { pending->waiter = handle; }
    Page await_resume() {
        if (pending->error) std::rethrow_exception(pending->error);
        return *pending->reply;
    }
};

// The queue of requests the holders under test have made.
inline std::deque<std::shared_ptr<Pending>> &requests() {
    static std::deque<std::shared_ptr<Pending>> queue;
    return queue;
}

inline QCoro::Task<Page> awaitReply(std::shared_ptr<Pending> pending) {
    ReplyAwaiter waiting{pending};
    co_return co_await waiting;
}

struct Api {
    QCoro::Task<Page> fetch() {
        auto pending = std::make_shared<Pending>();
        requests().push_back(pending);
        return awaitReply(pending);
    }
};

}  // namespace scripted
