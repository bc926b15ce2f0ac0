#include <gtest/gtest.h>

#include <QDateTime>
#include <QFont>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>

#include "common/quickwindow.h"
#include "core/clock.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/translations.h"

namespace {
constexpr qint64 kSec = 1000;
constexpr qint64 kMin = 60 * kSec;
constexpr qint64 kHr = 60 * kMin;

template <class In, class Out>
struct Row {
    In in;
    Out out;
};
}  // namespace

TEST(Format, ConvertTimeToText) {
    testsupport::useBuildData();  // the units are interface texts
    const Row<qint64, const char *> rows[] = {
        {0, "0"},
        {-5, "0"},
        {1, "0 min 0 sec"},
        {500, "0 min 0 sec"},
        {30 * kSec, "0 min 30 sec"},
        {59'999, "0 min 59 sec"},
        {kMin, "1 min"},
        {kMin + 30 * kSec, "1 min 30 sec"},
        {kHr - 1, "59 min 59 sec"},
        {kHr, "1 hr"},
        {kHr + 500, "1 hr 0 min 0 sec"},
        {kHr + 30 * kSec, "1 hr 0 min 30 sec"},
        {kHr + kMin, "1 hr 1 min"},
        {kHr + 30 * kMin, "1 hr 30 min"},
        {2 * kHr + 2 * kMin + 2 * kSec, "2 hr 2 min 2 sec"},
        // Whole days are kept as hours.
        {24 * kHr, "24 hr"},
        {48 * kHr, "48 hr"},
        {24 * kHr + 30 * kSec, "24 hr 0 min 30 sec"},
        {25 * kHr, "25 hr"},
    };
    for (const auto &row : rows) EXPECT_EQ(Utils::convertTimeToText(row.in), QString::fromUtf8(row.out)) << row.in;
}

TEST(Format, ConvertInMin) {
    testsupport::useBuildData();  // the units are interface texts
    const Row<qint64, const char *> rows[] = {
        {0, "00 min"},
        {-1, "00 min"},
        {500, "0 sec"},
        {30 * kSec, "30 sec"},
        {kMin, "01 min"},
        {5 * kMin, "05 min"},
        {9 * kMin + 59 * kSec, "09 min"},
        {10 * kMin, "10 min"},
        {45 * kMin, "45 min"},
        // An hour or more keeps its hours as minutes.
        {kHr, "60 min"},
        {65 * kMin, "65 min"},
        {3 * kHr + 30 * kSec, "180 min"},
    };
    for (const auto &row : rows) EXPECT_EQ(Utils::convertInMin(row.in), QString::fromUtf8(row.out)) << row.in;
}

// The units read in the interface language, and so do the numbers: Arabic writes its own digits.
TEST(Format, DurationUnitsSpeakTheInterfaceLanguage) {
    testsupport::useBuildData();
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    const struct {
        const char *language;
        const char *long_;
        const char *inMin;
        const char *underAMinute;
    } rows[] = {
        {"ar", "٢ س ٥ د ٩ ث", "٠٥ د", "٣٠ ث"},
        {"de", "2 Std. 5 Min. 9 Sek.", "05 Min.", "30 Sek."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        Translations::instance().setLanguage(QLatin1String(row.language));
        EXPECT_EQ(Utils::convertTimeToText(2 * kHr + 5 * kMin + 9 * kSec).toStdString(), row.long_);
        EXPECT_EQ(Utils::convertInMin(5 * kMin).toStdString(), row.inMin);
        EXPECT_EQ(Utils::convertInMin(30 * kSec).toStdString(), row.underAMinute);
    }
}

TEST(Format, WithSuffix) {
    const Row<qint64, const char *> rows[] = {
        {0, "0"},
        {999, "999"},
        {-5, "-5"},
        {-2'000'000, "-2000000"},
        {1'000, "1.0K"},
        {1'500, "1.5K"},
        {1'250, "1.3K"},
        {1'049, "1.0K"},
        {999'950, "1000.0K"},
        {999'999, "1000.0K"},
        {1'000'000, "1.0M"},
        {2'500'000, "2.5M"},
        {1'000'000'000, "1.0B"},
        {999'999'999'999, "1000.0B"},
        {1'000'000'000'000, ""},
    };
    for (const auto &row : rows) EXPECT_EQ(Utils::withSuffix(row.in), QString::fromUtf8(row.out)) << row.in;
}

TEST(Format, RemainTimeInDays) {
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0));
    core::ManualClock clock(now.toMSecsSinceEpoch());
    core::Clock::install(&clock);
    const QString utcIn30h = now.toUTC().addSecs(30 * 3600).toString(Qt::ISODate);  // ends in "Z"
    const Row<QString, const char *> rows[] = {
        {QStringLiteral("2024-05-02T18:00:00"), "1"},  // 30 hours ahead
        {QStringLiteral("2024-05-01T22:00:00"), "0"},  // 10 hours ahead
        {QStringLiteral("2024-05-11 12:00:00"), "10"},
        {QStringLiteral("2024-05-04"), "2"},            // midnight, two and a half days ahead
        {utcIn30h, "1"},
        {QStringLiteral("2024-05-01T12:00:00"), "0"},
        {QStringLiteral("2024-04-30"), "0"},
        {QStringLiteral("not a date"), ""},
        {QString(), ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Utils::remainTimeInDays(row.in), QString::fromUtf8(row.out)) << row.in.toStdString();
    core::Clock::install(nullptr);
}

TEST(Format, ConvertToStar) {
    const Row<const char *, const char *> rows[] = {
        {"+911234567890", "+9112********0"},
        {"+91 1234567890", "+91 1********0"},
        {"+1 1234567890", "+1 1********0"},
        {"+12345", "+1234********5"},
        {"+1234", "-"},
        {"john.doe@example.com", "j********oe@example.com"},
        {"abc@x.io", "a********bc@x.io"},
        {"ab@x.io", "-"},
        {"1234567890", "1********0"},
        {"123456789", "1********"},
        {"12345678", "-"},
        {"", "-"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Utils::convertToStar(QString::fromUtf8(row.in)), QString::fromUtf8(row.out)) << row.in;
}

TEST(Format, GetPercentage) {
    struct Case {
        qint64 total, part;
        double expected;
    };
    const Case cases[] = {{100, 50, 0.5}, {3, 1, 0.33},   {3, 2, 0.67},  {8, 1, 0.13},
                          {100, 150, 1.0}, {100, -5, 0.0}, {0, 5, 0.0},   {-100, 50, 0.0}};
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(Utils::getPercentage(c.total, c.part), c.expected) << c.part << "/" << c.total;
}

TEST(Format, ConvertHalfStopToVLine) {
    EXPECT_EQ(Utils::convertHalfStopToVLine(QStringLiteral("Drama, Comedy")), QStringLiteral("Drama | Comedy"));
    EXPECT_EQ(Utils::convertHalfStopToVLine(QStringLiteral("Drama,Comedy,War")), QStringLiteral("Drama |Comedy |War"));
    EXPECT_EQ(Utils::convertHalfStopToVLine(QStringLiteral("Solo")), QStringLiteral("Solo"));
}

// Where character `index` of `line` is drawn, its left edge, when the line reads right to left.
static qreal glyphXInRightToLeftLine(const QString &line, int index) {
    QTextLayout layout(line, QFont(QStringLiteral("Noto Sans")));
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(2000);
    layout.endLayout();
    const QList<QGlyphRun> runs = row.glyphRuns(index, 1);
    return runs.isEmpty() ? -1 : runs.first().boundingRect().left();
}

TEST(Format, AnIsolatedPhoneNumberKeepsItsPlusInFrontInsideRightToLeftText) {
    const QString number = QStringLiteral("+15550101");
    const QString lead = QStringLiteral("رقم الجوال ");
    // Bare, the "+" takes the line's direction and is drawn after the digits ("15550101+").
    const QString bare = lead + number;
    const int barePlus = int(lead.size());
    EXPECT_GT(glyphXInRightToLeftLine(bare, barePlus), glyphXInRightToLeftLine(bare, barePlus + 1));
    // Isolated, the number reads left to right: the "+" is drawn left of the first digit, the
    // first digit left of the last, and the number left of the Arabic words.
    const QString shown = lead + Utils::isolated(number);
    const int plus = int(lead.size()) + 1;
    ASSERT_GE(glyphXInRightToLeftLine(shown, plus), 0);
    EXPECT_LT(glyphXInRightToLeftLine(shown, plus), glyphXInRightToLeftLine(shown, plus + 1));
    EXPECT_LT(glyphXInRightToLeftLine(shown, plus + 1), glyphXInRightToLeftLine(shown, plus + 8));
    EXPECT_LT(glyphXInRightToLeftLine(shown, plus + 8), glyphXInRightToLeftLine(shown, 0));
    EXPECT_EQ(Utils::isolated(QString()), QString());
    EXPECT_EQ(Utils::isolated(number).size(), number.size() + 2);
}

// One form for a price on every screen: the symbol directly followed by the amount, a whole
// amount without a fraction and any other with its currency's minor digits; an amount that is
// itself what gets paid keeps its own digits after the point.
TEST(Format, APriceIsWrittenOneWayInTheInterfaceLanguagesDigits) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    using Utils::AmountForm;
    const struct {
        const char *amount;
        AmountForm form;
        const char *code;
        const char *en, *ar;
    } rows[] = {
        {"199", AmountForm::Plain, "USD", "$199", "$١٩٩"},
        {"199.00", AmountForm::Plain, "USD", "$199", "$١٩٩"},
        {"179.1", AmountForm::Plain, "USD", "$179.10", "$١٧٩٫١٠"},
        {"89.125", AmountForm::Plain, "EUR", "$89.13", "$٨٩٫١٣"},
        {"1500.00", AmountForm::Plain, "JPY", "$1500", "$١٥٠٠"},
        {"12.5", AmountForm::Plain, "KWD", "$12.500", "$١٢٫٥٠٠"},
        {"90.0", AmountForm::AsHeld, "USD", "$90.0", "$٩٠٫٠"},
        {"100", AmountForm::AsHeld, "USD", "$100", "$١٠٠"},
        {" 42 ", AmountForm::Plain, "USD", "$42", "$٤٢"},
        // No plain decimal number: after the symbol as it came.
        {"free", AmountForm::Plain, "USD", "$free", "$free"},
        {"1e3", AmountForm::Plain, "USD", "$1e3", "$1e3"},
        {"", AmountForm::Plain, "USD", "$", "$"},
    };
    for (const char *language : {"en", "ar"}) {
        Translations::instance().setLanguage(QLatin1String(language));
        const bool arabic = QLatin1String(language) == QLatin1String("ar");
        for (const auto &row : rows) {
            // Right to left, the price is set apart from the line around it (see below).
            const QString expected = !arabic ? QString::fromUtf8(row.en)
                                     : *row.amount ? Utils::isolated(QString::fromUtf8(row.ar))
                                                   : QString::fromUtf8(row.ar);
            EXPECT_EQ(Utils::shownPrice(QString::fromUtf8(row.amount), row.form, {QStringLiteral("$"), QLatin1String(row.code)}),
                      expected)
                << language << " " << row.amount;
        }
    }
    Translations::instance().setLanguage(QStringLiteral("fr"));
    EXPECT_EQ(Utils::shownPrice(QStringLiteral("179.1"), AmountForm::Plain, {QStringLiteral("€"), QStringLiteral("EUR")}),
              QStringLiteral("€179,10"));
    // The service's own currency unless another is named.
    Translations::instance().setLanguage(QStringLiteral("en"));
    Constant::currencySymbol = QStringLiteral("₹");
    Constant::currency = QStringLiteral("INR");
    EXPECT_EQ(Utils::shownPrice(74), QStringLiteral("₹74"));
    EXPECT_EQ(Utils::shownPrice(QStringLiteral("4.5")), QStringLiteral("₹4.50"));
    Constant::currencySymbol.reset();
    Constant::currency.reset();
    EXPECT_EQ(Utils::shownPrice(74), QStringLiteral("74"));
}

// A screen never mixes two digit systems: every number the routines write, a date included,
// takes the interface language's digits and decimal point.
TEST(Format, EveryNumberTakesTheInterfaceLanguagesDigits) {
    testsupport::useBuildData();
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    const QRegularExpression latinDigit(QStringLiteral("[0-9]"));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(Utils::shownNumber(2024), QStringLiteral("٢٠٢٤"));
    EXPECT_EQ(Utils::shownNumber(-5), QStringLiteral("-٥"));
    EXPECT_EQ(Utils::withSuffix(1'500), QStringLiteral("١٫٥K"));
    EXPECT_EQ(Utils::withSuffix(999), QStringLiteral("٩٩٩"));
    // Only a point between two digits is a decimal point.
    EXPECT_EQ(Utils::shownDigits(QStringLiteral("v1.5. 00:01:02 1.")), QStringLiteral("v١٫٥. ٠٠:٠١:٠٢ ١."));
    const QString date = Utils::shownDate(QDate(2027, 1, 6));
    EXPECT_FALSE(date.contains(latinDigit)) << date.toStdString();
    EXPECT_TRUE(date.startsWith(QStringLiteral("٠٦ "))) << date.toStdString();
    EXPECT_TRUE(date.endsWith(QStringLiteral(", ٢٠٢٧"))) << date.toStdString();

    // Languages that write Latin digits keep them, each with its own decimal point; one date
    // form for all of them.
    for (const auto &[language, half] : {std::pair{"en", "1.5"}, std::pair{"hi", "1.5"}, std::pair{"de", "1,5"}}) {
        Translations::instance().setLanguage(QLatin1String(language));
        EXPECT_EQ(Utils::shownNumber(2024), QStringLiteral("2024")) << language;
        EXPECT_EQ(Utils::shownDigits(QStringLiteral("1.5")), QLatin1String(half)) << language;
    }
    Translations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(Utils::shownDate(QDate(2027, 1, 6)), QStringLiteral("06 Jan, 2027"));
    Translations::instance().setLanguage(QStringLiteral("fr"));
    EXPECT_EQ(Utils::shownDate(QDate(2027, 1, 14)), QStringLiteral("14 janv., 2027"));
    EXPECT_EQ(Utils::shownDate(QDate()), QString());
}

// Inside an Arabic sentence the symbol stays left of the amount, as on a tag of its own.
TEST(Format, APriceInARightToLeftSentenceKeepsItsSymbolLeftOfTheAmount) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    Translations::instance().setLanguage(QStringLiteral("ar"));
    const QString lead = QStringLiteral("استئجار بـ ");
    const QString line = lead + Utils::shownPrice(QStringLiteral("74"), Utils::AmountForm::Plain, {QStringLiteral("$"), {}});
    const int symbol = int(line.indexOf(QLatin1Char('$')));
    ASSERT_GT(symbol, 0);
    EXPECT_LT(glyphXInRightToLeftLine(line, symbol), glyphXInRightToLeftLine(line, symbol + 1));
    EXPECT_LT(glyphXInRightToLeftLine(line, symbol + 2), glyphXInRightToLeftLine(line, 0));
}
