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
// The text with its digits 0 to 9 in the interface language's digits, and a point between two
// digits as its decimal point; everything else stays ("2024" is "٢٠٢٤" in Arabic). Every
// number a screen shows goes through here, so that one screen never mixes two digit systems.
QString shownDigits(const QString &text);
// A whole number in the interface language's digits, without group separators.
QString shownNumber(qint64 number);
// A calendar date as every screen shows it: "dd MMM, yyyy" with the month's name and the digits
// of the interface language. Empty for an invalid date.
QString shownDate(const QDate &date);
// Digits after the decimal point of a currency (ISO 4217): 0 for the yen and the like, 3 for the
// dinars that count in thousandths, 2 for every other currency.
int minorDigits(const QString &currencyCode);

// The currency a price is written in: its symbol and its code.
struct Currency {
    QString symbol;
    QString code;
    // The service's currency, from the server settings (empty until they are loaded).
    static Currency session();
};
enum class AmountForm {
    // A whole amount without a fraction ("199" for 199 or "199.00"), any other with its
    // currency's minor digits ("4.50").
    Plain,
    // As many digits after the point as the amount has ("90.0"): the text is itself what is
    // paid, and the viewer sees it as it will be charged.
    AsHeld,
};
// A price as every screen writes it: the currency symbol directly followed by the amount, in
// the interface language's digits ("$199"), set apart from the writing direction around it in a
// right-to-left language. An amount that is no plain decimal number follows the symbol as it
// came.
QString shownPrice(const QString &amount, AmountForm form = AmountForm::Plain,
                   const Currency &currency = Currency::session());
QString shownPrice(qint64 amount, const Currency &currency = Currency::session());
// The text set apart from the writing direction around it (between U+2068 and U+2069): a phone
// number keeps its "+" in front of its digits inside a right-to-left line. Empty stays empty.
QString isolated(const QString &text);

}  // namespace Utils
