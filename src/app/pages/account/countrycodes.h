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
    // The country's name in `language` (a catalogue code: "ar", "de"); the English name when
    // the platform's locale data has none.
    static QString nameIn(const CountryCode &country, const QString &language);
    // By a part of the name (in `language` or in English), the exact two-letter code, or the
    // start of the dial code ("+44").
    static QList<CountryCode> matching(const QString &search, const QString &language = QStringLiteral("en"));
};
