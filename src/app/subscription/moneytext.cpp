/*
 * Formats purchase amounts and dates in the interface language. The locale is built anew on each
 * call, so a changed language shows the next time a text is made; amount takes its number of
 * decimals from minorDigits.
 */
#include "subscription/moneytext.h"

#include <QRegularExpression>

#include "utils/translations.h"

namespace moneytext {

QLocale interfaceLocale() { return QLocale(Translations::instance().language()); }

int minorDigits(const QString &currencyCode) {
    static const QStringList none{QStringLiteral("BIF"), QStringLiteral("CLP"), QStringLiteral("DJF"),
                                  QStringLiteral("GNF"), QStringLiteral("ISK"), QStringLiteral("JPY"),
                                  QStringLiteral("KMF"), QStringLiteral("KRW"), QStringLiteral("PYG"),
                                  QStringLiteral("RWF"), QStringLiteral("UGX"), QStringLiteral("VND"),
                                  QStringLiteral("VUV"), QStringLiteral("XAF"), QStringLiteral("XOF"),
                                  QStringLiteral("XPF")};
    static const QStringList three{QStringLiteral("BHD"), QStringLiteral("IQD"), QStringLiteral("JOD"),
                                   QStringLiteral("KWD"), QStringLiteral("LYD"), QStringLiteral("OMR"),
                                   QStringLiteral("TND")};
    // Normalised first, so " jpy " also finds its 0 digits; an empty or unknown code falls through
    // to 2.
    const QString code = currencyCode.trimmed().toUpper();
    if (none.contains(code)) return 0;
    if (three.contains(code)) return 3;
    return 2;
}

QString amount(const QString &text, const QString &currencyCode) {
    // Takes "179.1" and "-5", but not "1,000", ".5" or "1e3"; those are returned untouched,
    // surrounding blanks included.
    static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch()) return text;
    QLocale locale = interfaceLocale();
    // Without this option English would group the thousands: "1234.5" in USD is to read "1234.50",
    // not "1,234.50".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(trimmed.toDouble(), 'f', minorDigits(currencyCode));
}

QString date(const QDate &date) { return interfaceLocale().toString(date, QStringLiteral("dd MMM, yyyy")); }

}  // namespace moneytext
