#pragma once
// The local object store: named boxes of typed records under integer keys, kept in the
// application's SQLite file (table box_entries). A record type takes part through its binary
// adapter, a specialisation of BoxAdapter<T>:
//
//   template <> struct BoxAdapter<DownloadItem> {
//       static constexpr int typeId = 0;
//       static QByteArray encode(const DownloadItem &item);
//       static DownloadItem decode(const QByteArray &bytes);   // throws core::FormatError
//   };
//
// Box names are bound as values in every statement: any text is a valid name.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "core/errors.h"

namespace utils {

template <class T>
struct BoxAdapter;

// One stored value with the type id of the adapter that wrote it.
struct BoxEntry {
    qint64 key = 0;
    int typeId = 0;
    QByteArray bytes;
};

class Box {
public:
    explicit Box(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    // Stores under the box's next integer key (one past the highest key, 0 in an empty box).
    qint64 add(int typeId, const QByteArray &bytes) const;
    void put(qint64 key, int typeId, const QByteArray &bytes) const;
    std::optional<BoxEntry> get(qint64 key) const;
    // No failure when the key is missing.
    void remove(qint64 key) const;
    void clear() const;
    // In key order.
    QList<BoxEntry> entries() const;
    QList<qint64> keys() const;
    int count() const;

    // Typed access through the record's adapter.
    template <class T>
    qint64 add(const T &value) const {
        return add(BoxAdapter<T>::typeId, BoxAdapter<T>::encode(value));
    }
    template <class T>
    void put(qint64 key, const T &value) const {
        put(key, BoxAdapter<T>::typeId, BoxAdapter<T>::encode(value));
    }
    template <class T>
    std::optional<T> value(qint64 key) const {
        auto entry = get(key);
        if (!entry) return std::nullopt;
        return decode<T>(*entry);
    }
    // Every value with its key, in key order.
    template <class T>
    QList<std::pair<qint64, T>> values() const {
        QList<std::pair<qint64, T>> out;
        for (const BoxEntry &entry : entries()) out.push_back({entry.key, decode<T>(entry)});
        return out;
    }

private:
    template <class T>
    static T decode(const BoxEntry &entry) {
        if (entry.typeId != BoxAdapter<T>::typeId)
            throw core::FormatError("stored value has type id " + std::to_string(entry.typeId) +
                                    ", expected " + std::to_string(BoxAdapter<T>::typeId));
        return BoxAdapter<T>::decode(entry.bytes);
    }
    QString m_name;
};

// Changes made while it lives, in any box, are kept together when commit() runs and undone
// otherwise. Transactions nest.
class StoreTransaction {
public:
    StoreTransaction();
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;
    void commit();

private:
    bool m_done = false;
};

class ObjectStore {
public:
    static ObjectStore &instance();

    // Opens a box; a box already open stays as it is. Throws utils::StoreError when the store
    // file cannot be opened.
    void openBox(const QString &name);
    bool isBoxOpen(const QString &name) const { return m_open.contains(name); }
    // Names of the open boxes, in the order they were opened.
    QList<QString> openBoxes() const { return m_order; }
    // An open box; throws utils::StoreError when it is not open.
    Box box(const QString &name) const;
    // Forgets which boxes are open (a fresh start, for tests and tools).
    void closeAll();
    // Called after any entry of any box is removed.
    static void setRemovalListener(void (*listener)());

private:
    QSet<QString> m_open;
    QList<QString> m_order;
};

}  // namespace utils
