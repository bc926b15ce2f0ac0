#pragma once
// The value a record showed before the first of its optimistic taps the backend has not answered
// yet. Quick taps overlap: when one is refused, the record goes back to that value (as far as the
// backend has confirmed it), never to whatever the refused tap itself replaced.
#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <optional>

#include "model/envelope.h"
#include "model/successmodel.h"

template <typename Value>
class UnconfirmedTaps {
public:
    // A tap on `key`, whose record showed `before`; remembered when no earlier tap is open.
    void tapped(const QString &key, const Value &before) {
        Entry &entry = m_entries[key];
        if (entry.open++ == 0) entry.base = before;
    }
    // The backend took a tap that left `shown`: that is the value to come back to now.
    void confirmed(const QString &key, const Value &shown) {
        if (auto it = m_entries.find(key); it != m_entries.end()) it->base = shown;
    }
    // The value to put back after a refused tap.
    std::optional<Value> base(const QString &key) const {
        const auto it = m_entries.constFind(key);
        if (it == m_entries.constEnd()) return std::nullopt;
        return it->base;
    }
    // A tap's request has ended, answered either way.
    void ended(const QString &key) {
        if (auto it = m_entries.find(key); it != m_entries.end() && --it->open <= 0) m_entries.erase(it);
    }

private:
    struct Entry {
        int open = 0;
        Value base{};
    };
    QHash<QString, Entry> m_entries;
};

namespace unconfirmed {

// Passes the reply on, noting first a confirmed tap (status 200).
template <typename Value>
QCoro::Task<SuccessModel> noteReply(QCoro::Task<SuccessModel> request, QPointer<QObject> owner,
                                    UnconfirmedTaps<Value> *taps, QString key, Value shown) {
    SuccessModel reply = co_await std::move(request);
    if (owner && isOk(reply)) taps->confirmed(key, shown);
    co_return reply;
}

// Runs the tap's confirmation (which puts a refused tap back), then closes the tap.
template <typename Value>
QCoro::Task<> closeAfter(QCoro::Task<> confirmation, QPointer<QObject> owner, UnconfirmedTaps<Value> *taps,
                         QString key) {
    co_await std::move(confirmation);
    if (owner) taps->ended(key);
}

}  // namespace unconfirmed
