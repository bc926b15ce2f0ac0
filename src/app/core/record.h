#pragma once
// The record kernel: one generic reader, writer and QML view for every reply record.
//
// A record declares its keys once, in order, as a table of fields:
//
//   struct Result {
//       std::optional<qint64> id;
//       std::optional<QString> name;
//       static constexpr auto fields = std::tuple{rec::field("id", &Result::id),
//                                                 rec::field("name", &Result::name)};
//   };
//
// The member's type chooses the JSON kind it accepts; a deviation from the common rules is a
// different field kind in the table (anyJson, numberFromText, tested) or an option.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/errors.h"

namespace rec {

using Json = nlohmann::ordered_json;
using Element = simdjson::dom::element;

// Options of one field.
enum Opt : unsigned {
    None = 0,
    EmptyObjectWhenAbsent = 1u << 0,  // writer: an absent nested record is written as {}
    NoWrite = 1u << 1,                // writer: the key is left out
    Required = 1u << 2,               // reader: a missing or null value fails the record
    Secret = 1u << 3,                 // never shown to QML
    AbsentReadsAsEmpty = 1u << 4,     // reader: a missing or null nested record reads as if {} came
};

template <class T>
concept Record = requires { T::fields; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class M>
struct OptionalRecord : std::false_type {};
template <Record T>
struct OptionalRecord<std::optional<T>> : std::true_type {};

// ---- failure helpers -------------------------------------------------------------------------
const char *kindName(Element e);
[[noreturn]] void kindError(const char *expected, Element e);

// Any JSON value, kept exactly as it came (integer vs real, key order).
using AnyJson = Json;
AnyJson toAnyJson(Element e);
QVariant anyJsonToVariant(const AnyJson &j);

// ---- scalar readers (null is handled by the caller: it means absent) ---------------------------
qint64 readInt(Element e);
double readReal(Element e);
bool readBool(Element e);
QString readText(Element e);
double readNumberFromText(Element e);

inline Json textJson(const QString &s) { return Json(s.toStdString()); }

// ---- the generic rules, compiled once (record.cpp) ----------------------------------------------
// A record's table describes its fields to the generic functions through plain function pointers, so
// the rules themselves are compiled once rather than once per record.
struct FieldEntry {
    std::string_view key;
    const void *field = nullptr;                                   // the descriptor in R::fields
    void (*read)(const void *field, void *record, Element) = nullptr;  // a present, non-null value
    void (*missing)(const void *field, void *record) = nullptr;    // null: absence leaves the field absent
    void (*write)(const void *field, const void *record, Json &slot) = nullptr;  // null: not written
    QVariant (*variant)(const void *field, const void *record) = nullptr;      // null: not shown
    QString name;                                                  // the QML name (camel case of the key)
};

struct RecordTable {
    const std::string_view *keys = nullptr;  // apart from the entries: the lookup scans only these
    const std::uint64_t *prefixes = nullptr;  // each key's first eight bytes, zero-padded
    const FieldEntry *entries = nullptr;
    size_t size = 0;
    bool anyMissing = false;
};

inline constexpr size_t kMaxFields = 128;

// A key's first eight bytes, zero-padded: most keys differ there, so lookups rarely compare more.
inline std::uint64_t keyPrefix(std::string_view key) {
    std::uint64_t prefix = 0;
    if (key.size() >= sizeof prefix) {
        std::memcpy(&prefix, key.data(), sizeof prefix);
    } else {
        for (size_t i = 0; i < key.size(); ++i) prefix |= std::uint64_t(std::uint8_t(key[i])) << (8 * i);
    }
    return prefix;
}

// Reads a JSON object into a default-constructed record.
void readFields(Element e, const RecordTable &table, void *record);
// Applies every field's rule for an absent key, as an empty JSON object would.
void applyAllMissing(const RecordTable &table, void *record);
void writeFields(const RecordTable &table, const void *record, Json &out);
QVariantMap variantFields(const RecordTable &table, const void *record);

[[noreturn]] void requiredMissing(std::string_view key);
simdjson::dom::array listItems(Element e);
void readListItem(Element item, size_t index, const RecordTable &table, void *record);
void setArray(Json &slot);
Json &appendSlot(Json &array);
void appendMap(QVariantList &list, QVariantMap &&map);
void writeNull(Json &slot);
void writeEmptyObject(Json &slot);
void writeValue(Json &slot, const std::optional<qint64> &v);
void writeValue(Json &slot, const std::optional<double> &v);
void writeValue(Json &slot, const std::optional<bool> &v);
void writeValue(Json &slot, const std::optional<QString> &v);
void writeValue(Json &slot, const std::optional<AnyJson> &v);

template <Record R>
const RecordTable &tableOf();

template <Record R>
R readRecord(Element e) {
    R r{};
    readFields(e, tableOf<R>(), &r);
    return r;
}

// The record that an empty JSON object reads as.
template <Record R>
R emptyRecord() {
    R r{};
    applyAllMissing(tableOf<R>(), &r);
    return r;
}

template <Record R>
Json writeJson(const R &r) {
    Json out;
    writeFields(tableOf<R>(), &r, out);
    return out;
}

template <Record R>
QVariantMap toVariant(const R &r) {
    return variantFields(tableOf<R>(), &r);
}

// ---- codecs: how one member type is read, written and shown --------------------------------------
template <class M>
struct Codec;

template <class V, V (*Read)(Element)>
struct ScalarCodec {
    static void read(std::optional<V> &slot, Element e) { slot = Read(e); }
    static void write(Json &slot, const std::optional<V> &v, unsigned) { writeValue(slot, v); }
    static QVariant variant(const std::optional<V> &v) { return v ? QVariant(*v) : QVariant(); }
};

template <>
struct Codec<std::optional<qint64>> : ScalarCodec<qint64, readInt> {};
template <>
struct Codec<std::optional<double>> : ScalarCodec<double, readReal> {};
template <>
struct Codec<std::optional<bool>> : ScalarCodec<bool, readBool> {};
template <>
struct Codec<std::optional<QString>> : ScalarCodec<QString, readText> {};

template <>
struct Codec<std::optional<AnyJson>> {
    static void read(std::optional<AnyJson> &slot, Element e) { slot = toAnyJson(e); }
    static void write(Json &slot, const std::optional<AnyJson> &v, unsigned) { writeValue(slot, v); }
    static QVariant variant(const std::optional<AnyJson> &v) { return v ? anyJsonToVariant(*v) : QVariant(); }
};

template <Record T>
struct Codec<std::optional<T>> {
    static void read(std::optional<T> &slot, Element e) { readFields(e, tableOf<T>(), &slot.emplace()); }
    static void write(Json &slot, const std::optional<T> &v, unsigned opts) {
        if (v)
            writeFields(tableOf<T>(), &*v, slot);
        else if (opts & EmptyObjectWhenAbsent)
            writeEmptyObject(slot);
        else
            writeNull(slot);
    }
    static QVariant variant(const std::optional<T> &v) {
        return v ? QVariant(variantFields(tableOf<T>(), &*v)) : QVariant();
    }
};

template <Record T>
void readList(QList<T> &out, Element e) {
    const simdjson::dom::array items = listItems(e);
    // The parser's count stops at 0xFFFFFF: a hint for the allocation, never a bound on the loop.
    out.clear();
    out.reserve(qsizetype(items.size()));
    size_t index = 0;
    for (Element item : items) {
        readListItem(item, index, tableOf<T>(), &out.emplace_back());
        ++index;
    }
}

template <Record T>
void writeList(Json &slot, const QList<T> &list) {
    setArray(slot);
    for (const T &item : list) writeFields(tableOf<T>(), &item, appendSlot(slot));
}

template <Record T>
Json writeList(const QList<T> &list) {
    Json arr;
    writeList(arr, list);
    return arr;
}

template <Record T>
QVariantList variantList(const QList<T> &list) {
    QVariantList out;
    out.reserve(list.size());
    for (const T &item : list) appendMap(out, variantFields(tableOf<T>(), &item));
    return out;
}

// A list where missing and null mean empty.
template <Record T>
struct Codec<QList<T>> {
    static void read(QList<T> &slot, Element e) { readList(slot, e); }
    static void write(Json &slot, const QList<T> &v, unsigned) { writeList(slot, v); }
    static QVariant variant(const QList<T> &v) { return variantList(v); }
};

// A list where absent is not the same as empty: absent is written as null.
template <Record T>
struct Codec<std::optional<QList<T>>> {
    static void read(std::optional<QList<T>> &slot, Element e) { readList(slot.emplace(), e); }
    static void write(Json &slot, const std::optional<QList<T>> &v, unsigned) {
        if (v)
            writeList(slot, *v);
        else
            writeNull(slot);
    }
    static QVariant variant(const std::optional<QList<T>> &v) { return v ? QVariant(variantList(*v)) : QVariant(); }
};

// Whatever kind arrives is turned into text and parsed as a decimal number; absent, null and
// text that is no number give 0.
struct NumberFromTextCodec {
    static void read(std::optional<double> &slot, Element e) { slot = readNumberFromText(e); }
    static void missing(std::optional<double> &v) { v = 0.0; }
    static void write(Json &slot, const std::optional<double> &v, unsigned) { writeValue(slot, v); }
    static QVariant variant(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
};

template <class C, class M>
concept HasMissing = requires(M &m) { C::missing(m); };

// ---- field descriptors -----------------------------------------------------------------------
template <class R, class M, class C = Codec<M>>
struct Field {
    std::string_view key;
    M R::*member;
    unsigned opts = None;

    static void read(const void *f, void *r, Element e) {
        const Field &d = *static_cast<const Field *>(f);
        C::read(static_cast<R *>(r)->*d.member, e);
    }
    static void missing(const void *f, void *r) {
        const Field &d = *static_cast<const Field *>(f);
        M &slot = static_cast<R *>(r)->*d.member;
        if (d.opts & Required) requiredMissing(d.key);
        if constexpr (OptionalRecord<M>::value) {
            if (d.opts & AbsentReadsAsEmpty) applyAllMissing(tableOf<typename M::value_type>(), &slot.emplace());
        }
        if constexpr (HasMissing<C, M>) C::missing(slot);
    }
    static void write(const void *f, const void *r, Json &slot) {
        const Field &d = *static_cast<const Field *>(f);
        C::write(slot, static_cast<const R *>(r)->*d.member, d.opts);
    }
    static QVariant variant(const void *f, const void *r) {
        const Field &d = *static_cast<const Field *>(f);
        return C::variant(static_cast<const R *>(r)->*d.member);
    }

    FieldEntry entry() const {
        FieldEntry e;
        e.key = key;
        e.field = this;
        e.read = &Field::read;
        if (HasMissing<C, M> || (opts & (Required | AbsentReadsAsEmpty))) e.missing = &Field::missing;
        if (!(opts & NoWrite)) e.write = &Field::write;
        if (!(opts & Secret)) e.variant = &Field::variant;
        return e;
    }
};

// A key whose kind is checked but whose value is not kept, written or shown.
template <class R, class M>
struct TestedField {
    std::string_view key;
    unsigned opts = None;

    static void read(const void *, void *, Element e) {
        M ignored;
        Codec<M>::read(ignored, e);
    }
    FieldEntry entry() const {
        FieldEntry e;
        e.key = key;
        e.field = this;
        e.read = &TestedField::read;
        return e;
    }
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view key, M R::*member, unsigned opts = None) {
    return {key, member, opts};
}

template <class R>
constexpr Field<R, std::optional<AnyJson>> anyJson(std::string_view key, std::optional<AnyJson> R::*member,
                                                   unsigned opts = None) {
    return {key, member, opts};
}

template <class R>
constexpr Field<R, std::optional<double>, NumberFromTextCodec> numberFromText(
    std::string_view key, std::optional<double> R::*member, unsigned opts = None) {
    return {key, member, opts};
}

// `M` names the kind to check: tested<R, std::optional<qint64>>("key").
template <class R, class M>
constexpr TestedField<R, M> tested(std::string_view key) {
    return {key, None};
}

// ---- per-record table -----------------------------------------------------------------------------
QString camelCase(std::string_view key);

template <Record R>
struct Table {
    static constexpr size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(R::fields)>>;
    static_assert(N <= kMaxFields, "a record has more keys than the reader tracks");

    std::array<std::string_view, N> keys{};
    std::array<std::uint64_t, N> prefixes{};
    std::array<QString, N> names{};  // the QML names, in key order
    std::array<FieldEntry, N> entries{};
    RecordTable view;

    static const Table &get() {
        static const Table table;
        return table;
    }

    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

private:
    Table() {
        fill(std::make_index_sequence<N>{});
        view.keys = keys.data();
        view.prefixes = prefixes.data();
        view.entries = entries.data();
        view.size = N;
        for (size_t i = 0; i < N; ++i) {
            prefixes[i] = keyPrefix(keys[i]);
            names[i] = camelCase(keys[i]);
            entries[i].name = names[i];
            view.anyMissing = view.anyMissing || entries[i].missing;
        }
    }

    template <size_t... I>
    void fill(std::index_sequence<I...>) {
        ((entries[I] = std::get<I>(R::fields).entry(), keys[I] = entries[I].key), ...);
    }
};

template <Record R>
const RecordTable &tableOf() {
    return Table<R>::get().view;
}

// Parses a whole reply body. A body that is not JSON, not a JSON object, or larger than
// core::kMaxReplyBytes, is a format failure.
Element parseObject(QByteArrayView bytes, simdjson::dom::parser &parser);

template <Record R>
R readReply(QByteArrayView bytes) {
    thread_local simdjson::dom::parser parser;
    return readRecord<R>(parseObject(bytes, parser));
}

// Reads a record from JSON text (fixtures, stored values).
template <Record R>
R readJsonText(std::string_view text) {
    return readReply<R>(QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace rec

// A record's reader, writer and QML view are compiled once, in the library, rather than in every
// file that reads or writes it: its header says REC_EXTERN(Type) and one source file of the library
// says REC_INSTANTIATE(Type). A type without them still works; it is just compiled where it is used.
#define REC_EXTERN(...)                                                            \
    extern template const rec::RecordTable &rec::tableOf<__VA_ARGS__>();           \
    extern template __VA_ARGS__ rec::readRecord<__VA_ARGS__>(rec::Element);        \
    extern template __VA_ARGS__ rec::emptyRecord<__VA_ARGS__>();                   \
    extern template rec::Json rec::writeJson<__VA_ARGS__>(const __VA_ARGS__ &);    \
    extern template QVariantMap rec::toVariant<__VA_ARGS__>(const __VA_ARGS__ &)
#define REC_INSTANTIATE(...)                                                \
    template const rec::RecordTable &rec::tableOf<__VA_ARGS__>();           \
    template __VA_ARGS__ rec::readRecord<__VA_ARGS__>(rec::Element);        \
    template __VA_ARGS__ rec::emptyRecord<__VA_ARGS__>();                   \
    template rec::Json rec::writeJson<__VA_ARGS__>(const __VA_ARGS__ &);    \
    template QVariantMap rec::toVariant<__VA_ARGS__>(const __VA_ARGS__ &)
