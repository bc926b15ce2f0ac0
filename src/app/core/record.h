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
#include <bitset>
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
};

template <class T>
concept Record = requires { T::fields; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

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

// ---- forward declarations of the generic record functions ----------------------------------------
template <Record R>
R readRecord(Element e);
template <Record R>
Json writeJson(const R &r);
template <Record R>
QVariantMap toVariant(const R &r);

// ---- codecs: how one member type is read, written and shown --------------------------------------
template <class M>
struct Codec;

template <>
struct Codec<std::optional<qint64>> {
    static std::optional<qint64> read(Element e) { return readInt(e); }
    static Json write(const std::optional<qint64> &v, unsigned) { return v ? Json(*v) : Json(nullptr); }
    static QVariant variant(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }
};

template <>
struct Codec<std::optional<double>> {
    static std::optional<double> read(Element e) { return readReal(e); }
    static Json write(const std::optional<double> &v, unsigned) { return v ? Json(*v) : Json(nullptr); }
    static QVariant variant(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
};

template <>
struct Codec<std::optional<bool>> {
    static std::optional<bool> read(Element e) { return readBool(e); }
    static Json write(const std::optional<bool> &v, unsigned) { return v ? Json(*v) : Json(nullptr); }
    static QVariant variant(const std::optional<bool> &v) { return v ? QVariant(*v) : QVariant(); }
};

template <>
struct Codec<std::optional<QString>> {
    static std::optional<QString> read(Element e) { return readText(e); }
    static Json write(const std::optional<QString> &v, unsigned) { return v ? textJson(*v) : Json(nullptr); }
    static QVariant variant(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
};

template <>
struct Codec<std::optional<AnyJson>> {
    static std::optional<AnyJson> read(Element e) { return toAnyJson(e); }
    static Json write(const std::optional<AnyJson> &v, unsigned) { return v ? *v : Json(nullptr); }
    static QVariant variant(const std::optional<AnyJson> &v) { return v ? anyJsonToVariant(*v) : QVariant(); }
};

template <Record T>
struct Codec<std::optional<T>> {
    static std::optional<T> read(Element e) { return readRecord<T>(e); }
    static Json write(const std::optional<T> &v, unsigned opts) {
        if (v) return writeJson(*v);
        return (opts & EmptyObjectWhenAbsent) ? Json::object() : Json(nullptr);
    }
    static QVariant variant(const std::optional<T> &v) { return v ? QVariant(toVariant(*v)) : QVariant(); }
};

template <Record T>
QList<T> readList(Element e) {
    if (!e.is_array()) kindError("list", e);
    simdjson::dom::array arr = e.get_array().value_unsafe();
    QList<T> out;
    out.reserve(qsizetype(arr.size()));
    size_t index = 0;
    for (Element item : arr) {
        try {
            if (!item.is_object()) kindError("object", item);
            out.push_back(readRecord<T>(item));
        } catch (core::FormatError &err) {
            err.prependIndex(index);
            throw;
        }
        ++index;
    }
    return out;
}

template <Record T>
Json writeList(const QList<T> &list) {
    Json arr = Json::array();
    for (const T &item : list) arr.push_back(writeJson(item));
    return arr;
}

template <Record T>
QVariantList variantList(const QList<T> &list) {
    QVariantList out;
    out.reserve(list.size());
    for (const T &item : list) out.push_back(toVariant(item));
    return out;
}

// A list where missing and null mean empty.
template <Record T>
struct Codec<QList<T>> {
    static QList<T> read(Element e) { return readList<T>(e); }
    static Json write(const QList<T> &v, unsigned) { return writeList(v); }
    static QVariant variant(const QList<T> &v) { return variantList(v); }
};

// A list where absent is not the same as empty: absent is written as null.
template <Record T>
struct Codec<std::optional<QList<T>>> {
    static std::optional<QList<T>> read(Element e) { return readList<T>(e); }
    static Json write(const std::optional<QList<T>> &v, unsigned) { return v ? writeList(*v) : Json(nullptr); }
    static QVariant variant(const std::optional<QList<T>> &v) { return v ? QVariant(variantList(*v)) : QVariant(); }
};

// Whatever kind arrives is turned into text and parsed as a decimal number; absent, null and
// text that is no number give 0.
struct NumberFromTextCodec {
    static std::optional<double> read(Element e) { return readNumberFromText(e); }
    static void missing(std::optional<double> &v) { v = 0.0; }
    static Json write(const std::optional<double> &v, unsigned) { return v ? Json(*v) : Json(nullptr); }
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

    void read(R &r, Element e) const { r.*member = C::read(e); }
    void missing(R &r) const {
        if (opts & Required) throw core::FormatError("required value is missing", std::string(key));
        if constexpr (HasMissing<C, M>) C::missing(r.*member);
    }
    static constexpr bool hasMissing = HasMissing<C, M>;
    void write(const R &r, Json &out) const {
        if (!(opts & NoWrite)) out[std::string(key)] = C::write(r.*member, opts);
    }
    void variant(const R &r, QVariantMap &out, const QString &name) const {
        if (opts & Secret) return;
        QVariant v = C::variant(r.*member);
        if (v.isValid()) out.insert(name, std::move(v));
    }
};

// A key whose kind is checked but whose value is not kept, written or shown.
template <class R, class M>
struct TestedField {
    std::string_view key;
    unsigned opts = None;
    void read(R &, Element e) const { (void)Codec<M>::read(e); }
    void missing(R &) const {}
    static constexpr bool hasMissing = false;
    void write(const R &, Json &) const {}
    void variant(const R &, QVariantMap &, const QString &) const {}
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

// ---- per-record dispatch table ------------------------------------------------------------------
QString camelCase(std::string_view key);

template <Record R>
struct Table {
    using Fields = std::remove_cvref_t<decltype(R::fields)>;
    static constexpr size_t N = std::tuple_size_v<Fields>;
    using ReadFn = void (*)(R &, Element);
    using MissFn = void (*)(R &);

    std::array<std::string_view, N> keys{};
    std::array<ReadFn, N> readers{};
    std::array<MissFn, N> missers{};
    std::array<QString, N> names{};
    bool anyMissing = false;

    static const Table &get() {
        static const Table table = make(std::make_index_sequence<N>{});
        return table;
    }

    // Replies usually list keys in the table's order, so the next expected index is tried first.
    int find(std::string_view key, size_t hint) const {
        for (size_t n = 0; n < N; ++n) {
            size_t i = hint + n;
            if (i >= N) i -= N;
            if (keys[i] == key) return int(i);
        }
        return -1;
    }

private:
    template <size_t... I>
    static Table make(std::index_sequence<I...>) {
        Table t;
        ((t.keys[I] = std::get<I>(R::fields).key), ...);
        ((t.readers[I] = [](R &r, Element e) { std::get<I>(R::fields).read(r, e); }), ...);
        ((t.missers[I] = [](R &r) { std::get<I>(R::fields).missing(r); }), ...);
        ((t.names[I] = camelCase(std::get<I>(R::fields).key)), ...);
        t.anyMissing = ((std::remove_cvref_t<decltype(std::get<I>(R::fields))>::hasMissing ||
                         (std::get<I>(R::fields).opts & Required)) || ... || false);
        return t;
    }
};

template <Record R>
R readRecord(Element e) {
    if (!e.is_object()) kindError("object", e);
    const Table<R> &table = Table<R>::get();
    R r{};
    std::bitset<Table<R>::N> seen;
    size_t hint = 0;
    const simdjson::dom::object members = e.get_object().value_unsafe();
    for (auto [key, value] : members) {
        const int i = table.find(key, hint);
        if (i < 0) continue;  // keys the record does not list are ignored
        hint = size_t(i) + 1 == Table<R>::N ? 0 : size_t(i) + 1;
        if (value.is_null()) continue;  // null means absent
        try {
            table.readers[size_t(i)](r, value);
        } catch (core::FormatError &err) {
            err.prependKey(table.keys[size_t(i)]);
            throw;
        }
        seen.set(size_t(i));
    }
    if (table.anyMissing) {
        for (size_t i = 0; i < Table<R>::N; ++i)
            if (!seen.test(i)) table.missers[i](r);
    }
    return r;
}

template <Record R>
Json writeJson(const R &r) {
    Json out = Json::object();
    std::apply([&](const auto &...f) { (f.write(r, out), ...); }, R::fields);
    return out;
}

template <Record R>
QVariantMap toVariant(const R &r) {
    const Table<R> &table = Table<R>::get();
    QVariantMap out;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (std::get<I>(R::fields).variant(r, out, table.names[I]), ...);
    }(std::make_index_sequence<Table<R>::N>{});
    return out;
}

// Parses a whole reply body. A body that is not JSON, or not a JSON object, is a format failure.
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
