/*
 * Encodes values as a kind byte followed by a payload, decodes them again, and converts between
 * decoded values and optional C++ or JSON ones. The writer appends to one growing buffer; its list
 * and record headers announce a count, and the caller must then write exactly that many elements
 * or fields. The reader walks its bytes with one position, calling itself for nested lists and
 * records. A failed read throws with the position and depth left where they were, so that reader
 * must be dropped rather than used again.
 */
#include "downloads/storedvalue.h"

#include <cstring>
#include <string>

namespace stored {

namespace {
// Records nest one level in practice (a title's seasons, a season's episodes); anything much deeper
// is a damaged value, not a reason to exhaust the stack.
constexpr int kMaxDepth = 16;

// For number 3, a text value and "integer" the message reads "field 3 holds a value of kind 4,
// expected integer".
[[noreturn]] void typeError(int number, const char *expected, Kind found) {
    throw core::FormatError("field " + std::to_string(number) + " holds a value of kind " +
                            std::to_string(int(found)) + ", expected " + expected);
}
}  // namespace

// The pointer leads into this record's own vector, so it is valid only while the record lives
// unchanged; null means the field was not stored.
const Value *Value::field(int number) const {
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] == number) return &values[i];
    return nullptr;
}

// Lowest byte first, whatever the machine's own order: 300 (0x12C) is written as 2C 01 00 00.
void Writer::raw32(quint32 v) {
    for (int i = 0; i < 4; ++i) byte(quint8(v >> (8 * i)));
}

void Writer::raw64(quint64 v) {
    for (int i = 0; i < 8; ++i) byte(quint8(v >> (8 * i)));
}

void Writer::integer(qint64 v) {
    byte(Integer);
    raw64(quint64(v));
}

void Writer::real(double v) {
    byte(Real);
    // The bits are copied, not converted, so the exact double comes back; a cast would drop the
    // fraction.
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    raw64(bits);
}

void Writer::boolean(bool v) {
    byte(Boolean);
    byte(v ? 1 : 0);
}

void Writer::text(const QString &v) {
    const QByteArray utf8 = v.toUtf8();
    byte(Text);
    // The length counts UTF-8 bytes, not characters: "é" has a length of 2. The reader skips by
    // this number, so a character count would misplace all that follows.
    raw32(quint32(utf8.size()));
    m_bytes.append(utf8);
}

void Writer::jsonText(const std::string &v) {
    byte(JsonText);
    raw32(quint32(v.size()));
    m_bytes.append(v.data(), qsizetype(v.size()));
}

void Writer::listHeader(quint32 count) {
    byte(List);
    raw32(count);
}

// Type id and field count take one byte each, so both must lie within 0 to 255. After this the
// caller writes each field as its number byte and then its value.
void Writer::recordHeader(int typeId, int fieldCount) {
    byte(Record);
    byte(quint8(typeId));
    byte(quint8(fieldCount));
}

void Reader::need(qsizetype n) const {
    // Compares with what is left instead of adding to the position, which could overflow. With 10
    // bytes and the position at 8, asking for 3 throws because only 2 remain.
    if (n < 0 || m_bytes.size() - m_pos < n) throw RangeError();
}

quint8 Reader::byte() {
    need(1);
    return quint8(m_bytes[m_pos++]);
}

quint32 Reader::raw32() {
    need(4);
    quint32 v = 0;
    // The inner cast to quint8 matters: a byte of 0x80 or more in a signed char would otherwise
    // extend its sign over the higher bytes.
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(m_bytes[m_pos + i])) << (8 * i);
    m_pos += 4;
    return v;
}

quint64 Reader::raw64() {
    need(8);
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) v |= quint64(quint8(m_bytes[m_pos + i])) << (8 * i);
    m_pos += 8;
    return v;
}

Value Reader::value() {
    Value v;
    const quint8 kind = byte();
    switch (kind) {
    case Absent:
        break;
    case Integer:
        v.integer = qint64(raw64());
        break;
    case Real: {
        const quint64 bits = raw64();
        std::memcpy(&v.real, &bits, sizeof bits);
        break;
    }
    case Boolean:
        v.boolean = byte() != 0;
        break;
    case Text:
    case JsonText: {
        const quint32 size = raw32();
        need(qsizetype(size));
        v.text = QString::fromUtf8(m_bytes.constData() + m_pos, qsizetype(size));
        m_pos += qsizetype(size);
        break;
    }
    case List: {
        const quint32 count = raw32();
        // Every element takes at least one byte: a count beyond what is left is damage.
        need(qsizetype(count));
        // Lists and records share this counter, so a mix of both is bounded too: the seventeenth
        // open level throws.
        if (++m_depth > kMaxDepth) throw core::FormatError("stored value nests too deeply");
        v.list.reserve(count);
        for (quint32 i = 0; i < count; ++i) v.list.push_back(value());
        --m_depth;
        break;
    }
    case Record: {
        const int typeId = byte();
        if (++m_depth > kMaxDepth) throw core::FormatError("stored value nests too deeply");
        // The assignment replaces the whole value, so the type id read before it can only be set
        // afterwards.
        v = recordFields();
        v.typeId = typeId;
        --m_depth;
        break;
    }
    default:
        throw core::FormatError("unknown stored value kind " + std::to_string(kind));
    }
    v.kind = Kind(kind);
    return v;
}

Value Reader::recordFields() {
    const int count = byte();
    Value record;
    record.kind = Record;
    for (int i = 0; i < count; ++i) {
        const int number = byte();
        Value v = value();
        bool replaced = false;
        // The newer value takes the older one's slot, which keeps numbers and values the same
        // length and each number unique, as the lookup by field number needs.
        for (size_t j = 0; j < record.numbers.size(); ++j) {
            if (record.numbers[j] == number) {
                record.values[j] = std::move(v);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            record.numbers.push_back(number);
            record.values.push_back(std::move(v));
        }
    }
    return record;
}

// A missing field and a stored absent value both give nothing; a caller cannot tell them apart.
std::optional<qint64> toInteger(const Value *v, int number) {
    if (!v || v->kind == Absent) return std::nullopt;
    if (v->kind != Integer) typeError(number, "integer", v->kind);
    return v->integer;
}

std::optional<QString> toText(const Value *v, int number) {
    if (!v || v->kind == Absent) return std::nullopt;
    if (v->kind != Text) typeError(number, "text", v->kind);
    return v->text;
}

std::optional<nlohmann::ordered_json> toAny(const Value *v) {
    if (!v) return std::nullopt;
    switch (v->kind) {
    case Absent:
        return std::nullopt;
    case Integer:
        return nlohmann::ordered_json(v->integer);
    case Real:
        return nlohmann::ordered_json(v->real);
    case Boolean:
        return nlohmann::ordered_json(v->boolean);
    case Text:
        return nlohmann::ordered_json(v->text.toStdString());
    case JsonText: {
        // Parsing runs with exceptions off, so damaged text shows up as a discarded value and is
        // reported as the same error type as other damage.
        auto j = nlohmann::ordered_json::parse(v->text.toStdString(), nullptr, false);
        if (j.is_discarded()) throw core::FormatError("stored JSON text does not parse");
        return j;
    }
    case List:
    case Record:
        break;
    }
    throw core::FormatError("a list or record where any plain value was expected");
}

// The order of the tests picks the kind: 5 is stored as an integer, 5.0 as a real, and what is
// left, an object or array, as its JSON text. A JSON null is stored as absent, so it reads back as
// nothing.
void writeAny(Writer &w, const std::optional<nlohmann::ordered_json> &v) {
    if (!v || v->is_null()) return w.absent();
    if (v->is_number_integer()) return w.integer(v->get<qint64>());
    if (v->is_number_float()) return w.real(v->get<double>());
    if (v->is_boolean()) return w.boolean(v->get<bool>());
    if (v->is_string()) return w.text(QString::fromStdString(v->get<std::string>()));
    w.jsonText(v->dump());
}

}  // namespace stored
