#pragma once
// Amounts and dates of purchases as the viewer reads them: money with its currency's minor digits
// and dates with month names, both in the interface language.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace moneytext {

// The locale of the interface language.
QLocale interfaceLocale();
// Digits after the decimal point of a currency (ISO 4217): 0 for the yen and the like, 3 for the
// dinars that count in thousandths, 2 for every other currency.
int minorDigits(const QString &currencyCode);
// A decimal amount text with the currency's minor digits ("179.1", "USD" -> "179.10"); a text that
// is no plain decimal number is shown as it came.
QString amount(const QString &text, const QString &currencyCode);
// "dd MMM, yyyy" with the month's name in the interface language.
QString date(const QDate &date);

}  // namespace moneytext
