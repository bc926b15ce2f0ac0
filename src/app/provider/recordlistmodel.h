#pragma once
#include <QList>
#include <concepts>
#include <functional>
#include <optional>
#include <tuple>

#include "core/record.h"
#include "provider/holder.h"
#include "provider/keyedlistmodel.h"

// The keyed list model of one accumulated list of records of type R. It follows the holder's
// notifications: a notification that left the list untouched costs nothing, and only inserted or
// changed records are converted for QML (lazily, on first read).
template <rec::Record R>
class RecordListModel final : public KeyedListModel {
public:
    using Source = std::function<QList<R>()>;
    using KeyFn = std::function<QString(const R &)>;

    RecordListModel(Holder *holder, Source source, KeyFn keyOf, QObject *parent = nullptr)
        : KeyedListModel(fieldNames(), parent), m_source(std::move(source)), m_keyOf(std::move(keyOf)) {
        QObject::connect(holder, &Holder::changed, this, [this] { refresh(); });
        // Queued: a screen clears its holder while it is being torn down, and its views must not
        // see their rows go then.
        QObject::connect(holder, &Holder::listsReplaced, this, [this] { refresh(); }, Qt::QueuedConnection);
        refresh();
    }

    // Reads the list again and applies the difference.
    void refresh() {
        QList<R> next = m_source();
        if (next.isSharedWith(m_shown)) return;  // the holder did not touch the list
        QStringList keys;
        keys.reserve(next.size());
        QHash<QString, int> seen;
        for (const R &record : next) {
            QString k = m_keyOf(record);
            // Lists are de-duplicated by their holder; a repeated key still gets a row of its own.
            const int n = seen[k]++;
            if (n > 0) k += QStringLiteral("\x1f") + QString::number(n);
            keys.push_back(std::move(k));
        }
        m_next = std::move(next);
        syncTo(keys);
        // Whatever the steps, the rows now equal the source; share its data so the next
        // notification without a change of the list is recognised at once.
        m_shown = m_next;
        m_next = QList<R>();
    }

    const QList<R> &records() const { return m_shown; }

protected:
    QVariantMap rowValue(int row) const override {
        std::optional<QVariantMap> &cached = m_cache[row];
        if (!cached) cached = rec::toVariant(m_shown.at(row));
        return *cached;
    }
    void removeShown(int first, int count) override {
        m_shown.remove(first, count);
        m_cache.remove(first, count);
    }
    void insertShown(int row, int sourceFirst, int count) override {
        for (int j = 0; j < count; ++j) {
            m_shown.insert(row + j, m_next.at(sourceFirst + j));
            m_cache.insert(row + j, std::nullopt);
        }
    }
    void moveShown(int from, int to) override {
        m_shown.move(from, to);
        m_cache.move(from, to);
    }
    bool replaceShown(int row, int sourceIndex) override {
        const R &incoming = m_next.at(sourceIndex);
        if (same(m_shown.at(row), incoming)) return false;
        m_shown[row] = incoming;
        m_cache[row].reset();
        return true;
    }

private:
    // The names toVariant gives the fields, in table order.
    static QStringList fieldNames() {
        QStringList names;
        std::apply([&names](const auto &...field) { (names.push_back(rec::camelCase(field.key)), ...); }, R::fields);
        return names;
    }
    static bool same(const R &a, const R &b) {
        if constexpr (std::equality_comparable<R>) return a == b;
        else return rec::toVariant(a) == rec::toVariant(b);
    }

    Source m_source;
    KeyFn m_keyOf;
    QList<R> m_shown;
    QList<R> m_next;
    mutable QList<std::optional<QVariantMap>> m_cache;
};
