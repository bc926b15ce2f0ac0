#pragma once
#include <QString>
#include <QVariantList>
#include <optional>

// The phone field of the sign-in screens: the digits typed, the country picked (the United
// Kingdom at first) and the full number that goes out, dial code and digits, which exists once
// something was typed.
class PhoneNumberEntry {
public:
    PhoneNumberEntry();

    // Keeps only the digits of `text`. True when what the field shows must be redrawn (also when
    // it was refused characters and must show the digits again).
    bool setPhone(const QString &text);
    // True when the country changed; a number typed before goes out with the new dial code.
    bool selectCountry(const QString &iso);
    // The number a finished check confirmed, in place of the typed one.
    void setConfirmedNumber(const QString &number) { m_mobileNumber = number; }

    QString phone() const { return m_phone; }
    QString countryIso() const { return m_countryIso; }
    QString dialCode() const { return QLatin1Char('+') + m_dial; }
    QString mobileNumber() const { return m_mobileNumber.value_or(QString()); }

    // {iso, dial, name} of the countries matching the picker's search text, names in `language`.
    static QVariantList countries(const QString &search, const QString &language = QStringLiteral("en"));

private:
    QString m_phone;
    QString m_countryIso;
    QString m_dial;
    std::optional<QString> m_mobileNumber;
};
