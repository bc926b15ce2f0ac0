#pragma once
#include <QList>
#include <QString>
#include <optional>

// One country of the phone field's picker.
struct CountryCode {
    QString iso;   // "GB"
    QString dial;  // "44", without the plus
    QString name;  // "United Kingdom"
};

class CountryCodes {
public:
    static const QList<CountryCode> &all();
    static std::optional<CountryCode> byIso(const QString &iso);
    // By a part of the name, the exact two-letter code, or the start of the dial code ("+44").
    static QList<CountryCode> matching(const QString &search);
};
