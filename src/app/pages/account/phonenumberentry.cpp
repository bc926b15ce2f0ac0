/*
 * Keeps a typed phone number and the chosen country in step, building the full number again from
 * dial code and digits when either changes.
 */
#include "pages/account/phonenumberentry.h"

#include <QVariantMap>

#include "pages/account/countrycodes.h"

PhoneNumberEntry::PhoneNumberEntry() {
    // value() throws when the table has no GB entry, so that entry must stay.
    const CountryCode start = CountryCodes::byIso(QStringLiteral("GB")).value();
    m_countryIso = start.iso;
    m_dial = start.dial;
}

bool PhoneNumberEntry::setPhone(const QString &text) {
    QString digits;
    // Compared by range, so digits of other scripts are dropped too.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    // Equal digits still need a redraw when characters were refused: "12a" over "12" returns true.
    if (digits == m_phone && m_mobileNumber) return digits != text;
    m_phone = digits;
    m_mobileNumber = dialCode() + m_phone;
    return true;
}

bool PhoneNumberEntry::selectCountry(const QString &iso) {
    const std::optional<CountryCode> country = CountryCodes::byIso(iso);
    if (!country || country->iso == m_countryIso) return false;
    m_countryIso = country->iso;
    m_dial = country->dial;
    if (m_mobileNumber) m_mobileNumber = dialCode() + m_phone;
    return true;
}

QVariantList PhoneNumberEntry::countries(const QString &search, const QString &language) {
    QVariantList out;
    for (const CountryCode &c : CountryCodes::matching(search, language))
        out.append(QVariantMap{{QStringLiteral("iso"), c.iso},
                               {QStringLiteral("dial"), QLatin1Char('+') + c.dial},
                               {QStringLiteral("name"), CountryCodes::nameIn(c, language)}});
    return out;
}
