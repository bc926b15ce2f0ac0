/*
 * Turns simdjson elements into record members, and records back into JSON or QVariant maps, driven
 * by the function pointers in a RecordTable. readFields walks the object that arrived, finds each
 * key's table entry and lets it decode the value, then runs the absence rules for entries that got
 * none. writeFields and variantFields walk the table instead, so their results depend on the
 * record rather than on the reply. Decoding failures are thrown as core::FormatError, and each
 * enclosing reader adds its key or index while the error unwinds.
 */
#include "core/record.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rec {

const char *kindName(Element e) {
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: return "list";
    case simdjson::dom::element_type::OBJECT: return "object";
    case simdjson::dom::element_type::INT64: return "integer";
    case simdjson::dom::element_type::UINT64: return "integer";
    case simdjson::dom::element_type::DOUBLE: return "real";
    case simdjson::dom::element_type::STRING: return "text";
    case simdjson::dom::element_type::BOOL: return "boolean";
    case simdjson::dom::element_type::NULL_VALUE: return "null";
    }
    return "unknown";
}

// Never returns, which is why callers can end on it without a return value. A text where an
// integer belongs gives "expected integer, got text".
void kindError(const char *expected, Element e) {
    throw core::FormatError(std::string("expected ") + expected + ", got " + kindName(e));
}

qint64 readInt(Element e) {
    // value_unsafe skips simdjson's own error check, so the type has to be tested first, here and
    // in the other readers.
    if (e.type() == simdjson::dom::element_type::INT64) return e.get_int64().value_unsafe();
    // simdjson reports UINT64 only for values above the signed maximum: 9223372036854775807
    // arrives as INT64, while 9223372036854775808 ends up here.
    if (e.type() == simdjson::dom::element_type::UINT64)
        throw core::FormatError("integer beyond the signed 64-bit range");
    kindError("integer", e);
}

double readReal(Element e) {
    // JSON does not tell 100 from 100.0 in meaning: an integer is a real number too.
    switch (e.type()) {
    case simdjson::dom::element_type::DOUBLE: return e.get_double().value_unsafe();
    // Integers beyond 2^53 in magnitude may be rounded, since a double cannot hold them all.
    case simdjson::dom::element_type::INT64: return double(e.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64: return double(e.get_uint64().value_unsafe());
    default: kindError("number", e);
    }
}

bool readBool(Element e) {
    if (e.type() != simdjson::dom::element_type::BOOL) kindError("boolean", e);
    return e.get_bool().value_unsafe();
}

QString readText(Element e) {
    if (e.type() != simdjson::dom::element_type::STRING) kindError("text", e);
    std::string_view s = e.get_string().value_unsafe();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Never fails on the kind of value: " 12.5 " gives 12.5, while text such as "abc", a boolean, a
// list or an object gives 0.
double readNumberFromText(Element e) {
    std::string text;
    switch (e.type()) {
    case simdjson::dom::element_type::STRING: text = std::string(e.get_string().value_unsafe()); break;
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE: return readReal(e);
    default: text = simdjson::minify(e); break;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(QString::fromStdString(text).trimmed(), &ok);
    // The finite check turns text that parses as infinity or NaN into 0 as well.
    return ok && std::isfinite(v) ? v : 0.0;
}

AnyJson toAnyJson(Element e) {
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
        Json arr = Json::array();
        const simdjson::dom::array items = e.get_array().value_unsafe();
        for (Element item : items) arr.push_back(toAnyJson(item));
        return arr;
    }
    case simdjson::dom::element_type::OBJECT: {
        Json obj = Json::object();
        const simdjson::dom::object members = e.get_object().value_unsafe();
        // Indexing by key means a repeated key keeps its first position but takes its last value.
        for (auto [k, v] : members) obj[std::string(k)] = toAnyJson(v);
        return obj;
    }
    case simdjson::dom::element_type::INT64: return Json(e.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64: return Json(e.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE: return Json(e.get_double().value_unsafe());
    case simdjson::dom::element_type::STRING: return Json(std::string(e.get_string().value_unsafe()));
    case simdjson::dom::element_type::BOOL: return Json(e.get_bool().value_unsafe());
    case simdjson::dom::element_type::NULL_VALUE: return Json(nullptr);
    }
    return Json(nullptr);
}

QVariant anyJsonToVariant(const AnyJson &j) {
    switch (j.type()) {
    // A null inside a list or object becomes a valid QVariant holding nullptr, which keeps it
    // distinct from the invalid QVariant that stands for an absent field.
    case Json::value_t::null: return QVariant::fromValue(nullptr);
    case Json::value_t::boolean: return QVariant(j.get<bool>());
    case Json::value_t::number_integer: return QVariant(qint64(j.get<std::int64_t>()));
    case Json::value_t::number_unsigned: return QVariant(quint64(j.get<std::uint64_t>()));
    case Json::value_t::number_float: return QVariant(j.get<double>());
    case Json::value_t::string: return QVariant(QString::fromStdString(j.get<std::string>()));
    case Json::value_t::array: {
        QVariantList list;
        for (const auto &item : j) list.push_back(anyJsonToVariant(item));
        return list;
    }
    case Json::value_t::object: {
        // QVariantMap sorts by key, so the order that AnyJson preserves is lost in this view.
        QVariantMap map;
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), anyJsonToVariant(it.value()));
        return map;
    }
    default: return QVariant();
    }
}

QString camelCase(std::string_view key) {
    QString out;
    out.reserve(qsizetype(key.size()));
    bool upper = false;
    for (char c : key) {
        if (c == '_') {
            // An underscore capitalises the next character only once something has been output:
            // "release_date" becomes "releaseDate", but "_id" becomes "id".
            upper = !out.isEmpty();
            continue;
        }
        out.push_back(upper ? QChar(c).toUpper() : QChar(c));
        upper = false;
    }
    return out;
}

namespace {

// Replies usually list keys in the table's order, so the next expected index is tried first.
int findKey(const RecordTable &table, std::string_view key, size_t hint) {
    const std::uint64_t prefix = keyPrefix(key);
    for (size_t n = 0; n < table.size; ++n) {
        size_t i = hint + n;
        // Wraps round so that every entry is tried once from any start; one subtraction is enough
        // because hint is below table.size.
        if (i >= table.size) i -= table.size;
        if (table.prefixes[i] != prefix) continue;
        const std::string_view candidate = table.keys[i];
        // With equal sizes and prefixes, keys of up to eight bytes are already equal; only longer
        // ones need their remaining bytes compared. The size test must come first, as it keeps
        // memcmp inside both keys.
        if (candidate.size() == key.size() &&
            (key.size() <= 8 || std::memcmp(candidate.data() + 8, key.data() + 8, key.size() - 8) == 0))
            return int(i);
    }
    return -1;
}

void applyMissing(const RecordTable &table, void *record, const std::uint64_t *seen) {
    for (size_t i = 0; i < table.size; ++i) {
        const FieldEntry &entry = table.entries[i];
        // Entry 70, for example, is bit 6 of word 1. Entries without a missing handler keep their
        // default-constructed value.
        if (entry.missing && !(seen[i / 64] >> (i % 64) & 1u)) entry.missing(entry.field, record);
    }
}

}  // namespace

// For a repeated key the last non-null value is the one read, and a later null does not undo an
// earlier value.
void readFields(Element e, const RecordTable &table, void *record) {
    if (!e.is_object()) kindError("object", e);
    // One bit per table entry; Table's static_assert against kMaxFields keeps every index within
    // these words.
    std::uint64_t seen[kMaxFields / 64] = {};
    size_t hint = 0;
    const simdjson::dom::object members = e.get_object().value_unsafe();
    for (auto [key, value] : members) {
        const int found = findKey(table, key, hint);
        if (found < 0) continue;  // keys the record does not list are ignored
        const size_t i = size_t(found);
        hint = i + 1 == table.size ? 0 : i + 1;
        // The bit in seen stays clear, so a null for a Required field fails just as a missing key
        // does.
        if (value.is_null()) continue;  // null means absent
        const FieldEntry &entry = table.entries[i];
        try {
            entry.read(entry.field, record, value);
        } catch (core::FormatError &err) {
            // Paths grow from the inside out: "id" becomes "[3].id" in readListItem and then
            // "results[3].id" here, one level up.
            err.prependKey(entry.key);
            throw;
        }
        seen[i / 64] |= std::uint64_t(1) << (i % 64);
    }
    // Has to wait until the whole object is read, since a key may come last. Several missing
    // required keys are reported by the first in table order.
    if (table.anyMissing) applyMissing(table, record, seen);
}

void applyAllMissing(const RecordTable &table, void *record) {
    const std::uint64_t none[kMaxFields / 64] = {};
    if (table.anyMissing) applyMissing(table, record, none);
}

void writeFields(const RecordTable &table, const void *record, Json &out) {
    out = Json::object();
    for (size_t i = 0; i < table.size; ++i) {
        const FieldEntry &entry = table.entries[i];
        // Indexing creates the slot, so the handler is tested first; otherwise an unwritten key
        // would appear as null.
        if (entry.write) entry.write(entry.field, record, out[std::string(entry.key)]);
    }
}

QVariantMap variantFields(const RecordTable &table, const void *record) {
    QVariantMap out;
    for (size_t i = 0; i < table.size; ++i) {
        const FieldEntry &entry = table.entries[i];
        if (!entry.variant) continue;
        QVariant v = entry.variant(entry.field, record);
        // An absent optional yields an invalid QVariant and its name is left out of the map.
        if (v.isValid()) out.insert(entry.name, std::move(v));
    }
    return out;
}

void requiredMissing(std::string_view key) {
    // The key is passed as the starting path, so enclosing readers extend it like any other.
    throw core::FormatError("required value is missing", std::string(key));
}

simdjson::dom::array listItems(Element e) {
    if (!e.is_array()) kindError("list", e);
    return e.get_array().value_unsafe();
}

// Unlike a null field value, a null item is an error: the fourth one gives "[3]: expected object,
// got null".
void readListItem(Element item, size_t index, const RecordTable &table, void *record) {
    try {
        readFields(item, table, record);
    } catch (core::FormatError &err) {
        err.prependIndex(index);
        throw;
    }
}

void setArray(Json &slot) { slot = Json::array(); }
// The reference holds only until the next append, which may move the items, so each slot must be
// filled before another is added.
Json &appendSlot(Json &array) { return array.emplace_back(); }
void appendMap(QVariantList &list, QVariantMap &&map) { list.push_back(QVariant(std::move(map))); }
void writeNull(Json &slot) { slot = nullptr; }
void writeEmptyObject(Json &slot) { slot = Json::object(); }
void writeValue(Json &slot, const std::optional<qint64> &v) { slot = v ? Json(*v) : Json(nullptr); }
void writeValue(Json &slot, const std::optional<double> &v) { slot = v ? Json(*v) : Json(nullptr); }
void writeValue(Json &slot, const std::optional<bool> &v) { slot = v ? Json(*v) : Json(nullptr); }
void writeValue(Json &slot, const std::optional<QString> &v) { slot = v ? textJson(*v) : Json(nullptr); }
void writeValue(Json &slot, const std::optional<AnyJson> &v) { slot = v ? *v : Json(nullptr); }

// The returned element points into the parser's own document: it is valid only while the parser
// lives and until its next parse. The input bytes are copied and need not outlive the call.
Element parseObject(QByteArrayView bytes, simdjson::dom::parser &parser) {
    if (bytes.size() > core::kMaxReplyBytes)
        throw core::FormatError("reply is larger than " + std::to_string(core::kMaxReplyBytes) + " bytes");
    // An empty view may carry no pointer at all; the parser copies from it.
    static constexpr char kNothing[] = "";
    Element root;
    const auto error = parser.parse(bytes.isEmpty() ? kNothing : bytes.data(), size_t(bytes.size())).get(root);
    if (error) throw core::FormatError(std::string("reply is not JSON: ") + simdjson::error_message(error));
    // A valid JSON list or scalar at the top level is rejected too.
    if (!root.is_object()) kindError("object", root);
    return root;
}

}  // namespace rec
