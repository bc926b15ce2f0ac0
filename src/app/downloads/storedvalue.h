#pragma once
// The value encoding of the download records in the object store. A record is one byte with its
// number of fields, then for each field one byte with the field's number and the field's value.
// A value carries its kind in its first byte:
//
//   0 absent
//   1 integer     8 bytes, two's complement, little-endian
//   2 real        8 bytes, IEEE 754 double, little-endian
//   3 boolean     1 byte, 0 or 1
//   4 text        4-byte little-endian length in bytes, then UTF-8
//   5 list        4-byte little-endian element count, then each element as a value
//   6 record      1 byte with the record's type id, then the record as above
//   7 JSON text   as text; an object or array kept in a field that takes any value
//
// Stored records must stay readable for good: kinds and layouts never change, new kinds take new
// numbers.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/errors.h"

namespace stored {

enum Kind : quint8 { Absent = 0, Integer = 1, Real = 2, Boolean = 3, Text = 4, List = 5, Record = 6, JsonText = 7 };

// The stored bytes end before a value that should be there.
class RangeError : public std::out_of_range {
public:
    RangeError() : std::out_of_range("Not enough bytes available.") {}
};

// One value as read, before a record takes it into a field.
struct Value {
    Kind kind = Absent;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QString text;
    std::vector<Value> list;
    int typeId = -1;  // Record
    // Record: field numbers (each once) and their values, side by side.
    std::vector<int> numbers;
    std::vector<Value> values;

    const Value *field(int number) const;
};

class Writer {
public:
    void byte(quint8 b) { m_bytes.append(char(b)); }
    void absent() { byte(Absent); }
    void integer(qint64 v);
    void real(double v);
    void boolean(bool v);
    void text(const QString &v);
    void jsonText(const std::string &v);
    void listHeader(quint32 count);
    void recordHeader(int typeId, int fieldCount);

    const QByteArray &bytes() const { return m_bytes; }

private:
    void raw32(quint32 v);
    void raw64(quint64 v);
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}
    quint8 byte();
    // Any value, nested records included.
    Value value();
    // A record's field-count byte and its pairs, as a Record value without a type id; a later pair
    // with the same number replaces an earlier one.
    Value recordFields();
    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    void need(qsizetype n) const;
    quint32 raw32();
    quint64 raw64();
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// Field conversions; a value of another kind is a type error (core::FormatError).
std::optional<qint64> toInteger(const Value *v, int number);
std::optional<QString> toText(const Value *v, int number);
std::optional<nlohmann::ordered_json> toAny(const Value *v);
void writeAny(Writer &w, const std::optional<nlohmann::ordered_json> &v);

}  // namespace stored
