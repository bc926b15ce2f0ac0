/*
 * Turns durations, counts, dates and prices into the text shown to the viewer. Most functions
 * first write plain digits with a "." and then pass them through shownDigits, which swaps in the
 * digits and decimal point of the interface language; shownDate leaves this to the locale. Prices
 * are also wrapped by isolated() in a right-to-left language. The language is read on each call,
 * so text made earlier has to be made again after a language change.
 */
#include "utils/formatutils.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/trace.h"
#include "utils/constant.h"
#include "utils/translations.h"

namespace Utils {

namespace {
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
// This one is in microseconds, unlike the millisecond constants above, and is only to be divided
// into microsecond values.
constexpr qint64 kDayUs = 86'400'000'000;

QString stars() { return QStringLiteral("********"); }

// A number with its unit ("%1 min") in the interface language.
QString unit(const QString &key) { return Translations::instance().text(key); }
}  // namespace

QString convertTimeToText(qint64 milliseconds) {
    if (milliseconds < 1) return QStringLiteral("0");
    // A part counts as present when any time remains below it, even if it shows as 0.
    const qint64 hours = milliseconds / kHour;
    // The test looks at all the time below the hour, not at the minutes alone. 3,605,000 ms
    // therefore shows 1 hour, 0 minutes and 5 seconds, while 3,600,000 ms shows the hour alone.
    const bool minutesPresent = milliseconds % kHour > 0;
    const bool secondsPresent = milliseconds % kMinute > 0;
    const qint64 minutes = (milliseconds % kHour) / kMinute;
    const qint64 seconds = (milliseconds % kMinute) / kSecond;

    QStringList parts;
    if (hours >= 1) parts << unit(TEXT_KEY("duration_hr")).arg(shownNumber(hours));
    if (minutesPresent) parts << unit(TEXT_KEY("duration_min")).arg(shownNumber(minutes));
    if (secondsPresent) parts << unit(TEXT_KEY("duration_sec")).arg(shownNumber(seconds));
    return parts.join(QLatin1Char(' '));
}

// Shows a single unit and drops the rest: 90,000 ms gives 01 minutes and 45,000 ms gives 45
// seconds. Zero or less gives 00 minutes.
QString convertInMin(qint64 milliseconds) {
    if (milliseconds <= 0) return unit(TEXT_KEY("duration_min")).arg(shownDigits(QStringLiteral("00")));
    const qint64 minutes = milliseconds / kMinute;
    if (minutes < 1) return unit(TEXT_KEY("duration_sec")).arg(shownNumber(milliseconds / kSecond));
    // Minutes are padded to two places, so 5 becomes "05", while 125 keeps its three digits.
    return unit(TEXT_KEY("duration_min")).arg(shownDigits(QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'))));
}

QString withSuffix(qint64 count) {
    // Negative counts leave here too, so the rounding below works on positive numbers only.
    if (count < 1000) return shownNumber(count);
    struct Step {
        qint64 limit;
        qint64 divisor;
        char suffix;
    };
    // The limits must stay in rising order, because the first one above the count decides the
    // suffix.
    static constexpr Step steps[] = {{1'000'000, 1'000, 'K'},
                                     {1'000'000'000, 1'000'000, 'M'},
                                     {1'000'000'000'000, 1'000'000'000, 'B'}};
    for (const Step &step : steps) {
        if (count < step.limit) {
            // Tenths, an exact half rounded upward.
            const qint64 tenths = (count + step.divisor / 20) / (step.divisor / 10);
            // With the divisor 1,000, a count of 1,250 makes (1250 + 50) / 100 = 13 tenths and
            // shows "1.3K"; 1,249 makes 12 and shows "1.2K".
            return shownDigits(QStringLiteral("%1.%2%3").arg(tenths / 10).arg(tenths % 10).arg(QLatin1Char(step.suffix)));
        }
    }
    // Reached from 1,000,000,000,000 upward, where no step applies and the result is empty.
    return QString();
}

QString remainTimeInDays(const QString &date) {
    QString text = date.trimmed();
    // Date and time are often separated by a space instead of "T".
    static const QRegularExpression spaced(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) (\\d)"));
    // Only a space between the date and a following digit is replaced; the ISO parser then reads
    // the two parts as one moment.
    text.replace(spaced, QStringLiteral("\\1T\\2"));
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        TRACE("remainTimeInDays Exception ==> ", date);
        // An empty result marks a date that could not be read, as distinct from "0" for one that
        // has passed.
        return QString();
    }
    const qint64 aheadUs = (moment.toMSecsSinceEpoch() - core::Clock::instance().nowMs()) * 1000;
    if (aheadUs <= 0) return QStringLiteral("0");
    // Whole days only, rounded down: 36 hours ahead gives "1", and anything under a day gives "0",
    // like a moment already past.
    return QString::number(aheadUs / kDayUs);
}

QString convertToStar(const QString &text) {
    qsizetype start = 1;
    qsizetype end = 9;
    if (text.contains(QLatin1Char('+'))) {
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        start = space < 0 ? 5 : space + 2;
        end = text.size() - 1;
    } else if (const qsizetype at = text.indexOf(QLatin1Char('@')); at >= 0) {
        end = at - 2;
    }
    // Text too short for its range gives "-". Without a "+" or "@", that means fewer than 9
    // characters.
    if (start > end || end > text.size()) {
        TRACE("convertToStar Exception ==> ", QStringLiteral("range %1..%2 of %3 characters").arg(start).arg(end).arg(text.size()));
        return QStringLiteral("-");
    }
    return text.left(start) + stars() + text.mid(end);
}

// The result is a share from 0 to 1 in steps of 0.01, not a number up to 100: part 2 of total 3
// gives 0.67. A zero total gives 0, which avoids the division, and a part larger than the total
// gives 1.
double getPercentage(qint64 total, qint64 part) {
    if (total == 0) return 0.0;
    const double fraction = std::clamp(double(part) / double(total), 0.0, 1.0);
    return std::round(fraction * 100.0) / 100.0;
}

QString convertHalfStopToVLine(const QString &text) {
    QString out = text;
    // The space after a comma stays, so "Action, Drama" becomes "Action | Drama".
    return out.replace(QLatin1Char(','), QStringLiteral(" |"));
}

QLocale interfaceLocale() { return QLocale(Translations::instance().language()); }

QString shownDigits(const QString &text) {
    const QLocale locale = interfaceLocale();
    const bool latin = locale.zeroDigit() == QLatin1String("0");
    const QString point = locale.decimalPoint();
    // When the language writes 0 to 9 and ".", the text is returned untouched.
    if (latin && point == QLatin1String(".")) return text;
    // A digit may take two code units (a surrogate pair) in some scripts.
    QString digits[10];
    if (!latin)
        for (int d = 0; d < 10; ++d) digits[d] = locale.toString(d);
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            if (latin) out += c;
            else out += digits[c.unicode() - '0'];
        } else if (c == QLatin1Char('.') && i > 0 && i + 1 < text.size() && isDigit(text.at(i - 1)) &&
                   isDigit(text.at(i + 1))) {
            // A point is exchanged only between two digits. With a decimal comma "1.5K" becomes
            // "1,5K", while "Vol. 5" keeps its point.
            out += point;
        } else {
            out += c;
        }
    }
    return out;
}

// No thousands separators are added, so 1234567 stays one run of digits.
QString shownNumber(qint64 number) { return shownDigits(QString::number(number)); }

QString shownDate(const QDate &date) {
    if (!date.isValid()) return {};
    // The order of day, month and year is fixed; the month's name comes from the interface
    // language.
    return interfaceLocale().toString(date, QStringLiteral("dd MMM, yyyy"));
}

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
    // Case and outer blanks do not matter, so " jpy " gives 0. An empty or unlisted code gives 2.
    const QString code = currencyCode.trimmed().toUpper();
    if (none.contains(code)) return 0;
    if (three.contains(code)) return 3;
    return 2;
}

Currency Currency::session() {
    // A missing symbol or code becomes empty text: the price then shows without a symbol and uses
    // two decimals where decimals are needed.
    return {Constant::currencySymbol.value_or(QString()), Constant::currency.value_or(QString())};
}

QString shownPrice(const QString &amount, AmountForm form, const Currency &currency) {
    static const QRegularExpression plain(QStringLiteral("^(-?\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch parts = plain.match(amount.trimmed());
    if (!parts.hasMatch()) {
        // An amount that is not a plain decimal, such as "1,200", is shown as received behind the
        // symbol, without exchanging its digits.
        const QString price = currency.symbol + amount;
        return Translations::instance().rightToLeft() && !amount.isEmpty() ? isolated(price) : price;
    }
    const QString whole = parts.captured(1);
    const QString fraction = parts.captured(2);
    QString written;
    // AsHeld keeps the decimals as given, so "9.00" stays "9.00". In the other form "9.00" becomes
    // "9", and "9.5" becomes "9.50" with a two-decimal currency.
    if (form == AmountForm::AsHeld) {
        written = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    } else if (fraction.count(QLatin1Char('0')) == fraction.size()) {
        // Whole: the digits as they are, however many (a double would round a long one).
        written = whole;
    } else {
        written = QString::number(amount.trimmed().toDouble(), 'f', minorDigits(currency.code));
    }
    // The symbol is joined after the digits are exchanged, so a point or digit inside the symbol
    // is not changed.
    const QString price = currency.symbol + shownDigits(written);
    // Set apart in a right-to-left language: the symbol stays left of the amount, alone on a tag
    // as inside a sentence, where the sentence's direction would otherwise carry it to the right.
    return Translations::instance().rightToLeft() ? isolated(price) : price;
}

QString shownPrice(qint64 amount, const Currency &currency) {
    // An integer has no fraction, so the Plain form shows it without decimals whatever the
    // currency.
    return shownPrice(QString::number(amount), AmountForm::Plain, currency);
}

QString isolated(const QString &text) {
    // Empty text gets no marks, so a caller's isEmpty() test still works on the result.
    if (text.isEmpty()) return text;
    // A text without a letter of its own (a phone number, a version) is said to be left to
    // right outright: the engine's first-strong look runs on past the isolate's end and, with
    // Arabic after it, drew "+15550100" as "15550100+".
    const bool strong = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
    });
    // The opening mark is first-strong (2068) or left-to-right (2066), and 2069 closes either one.
    // The marks are real characters in the result, making it two longer than the input, so it is
    // meant for display and not for comparing or parsing.
    return QChar(strong ? 0x2068 : 0x2066) + text + QChar(0x2069);
}

}  // namespace Utils
