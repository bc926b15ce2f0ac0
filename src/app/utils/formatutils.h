#pragma once
// Shared routines that turn durations, counts, dates, amounts and contact data into the short
// texts and fractions the screens show. None of them throws.
#include <QDate>
#include <QLocale>
#include <QString>

namespace Utils {

// A running time as "H hr M min S sec", leaving out the parts that are exactly zero; "0" below
// one millisecond. Hours are not wrapped at a day.
QString convertTimeToText(qint64 milliseconds);
// A running time in whole minutes ("05 min", "65 min"), in seconds below a minute ("30 sec");
// "00 min" for 0 or less.
QString convertInMin(qint64 milliseconds);
// 999, 1.0K, 2.5M, 1.2B; the empty text from a million million on.
QString withSuffix(qint64 count);
// Whole days from now until the ISO-8601 date or date-time (local time when it names no zone);
// "0" when it has passed, the empty text when the text is no date.
QString remainTimeInDays(const QString &date);
// The mobile number or e-mail address with its middle replaced by eight stars; "-" when the text
// is too short to mask.
QString convertToStar(const QString &text);
// part / total clamped to 0..1 and rounded to hundredths; 0 when total is 0.
double getPercentage(qint64 total, qint64 part);
// "Drama,Comedy" becomes "Drama |Comedy".
QString convertHalfStopToVLine(const QString &text);
// The locale of the interface language: its month names and digits.
QLocale interfaceLocale();
// A calendar date as every screen shows it: "dd MMM, yyyy" unless a screen has a pattern of its
// own, with the month's name and the digits of the interface language. Empty for an invalid date.
QString shownDate(const QDate &date, const QString &pattern = QStringLiteral("dd MMM, yyyy"));
// Digits after the decimal point of a currency (ISO 4217): 0 for the yen and the like, 3 for the
// dinars that count in thousandths, 2 for every other currency.
int minorDigits(const QString &currencyCode);
// A decimal amount text with the currency's minor digits in the interface language's digits
// ("179.1", "USD" -> "179.10"); a text that is no plain decimal number is shown as it came.
QString shownAmount(const QString &text, const QString &currencyCode);
// The text set apart from the writing direction around it (between U+2068 and U+2069): a phone
// number keeps its "+" in front of its digits inside a right-to-left line. Empty stays empty.
QString isolated(const QString &text);

}  // namespace Utils
