// The current-plan page: its title and period rules, the benefit icons, the validity line from
// the profile, the locked upcoming plans, and where its buttons lead.
#include <gtest/gtest.h>

#include <QLocale>
#include <nlohmann/json.hpp>

#include "planssupport.h"
#include "provider/holders.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/subscriptionprovider.h"
#include "subscription/mysubscribedplanstate.h"
#include "common/quickwindow.h"
#include <QRegularExpression>
#include "utils/translations.h"
#include "common/textgeometry.h"

using namespace planstest;

namespace {
subscriptionmodel::Result planOf(std::optional<QString> type, std::optional<QString> time) {
    subscriptionmodel::Result p;
    p.type = std::move(type);
    p.time = std::move(time);
    return p;
}

ProfileModel profile(std::optional<qint64> isBuy, std::optional<QString> expiry) {
    ProfileModel model;
    profilemodel::Result record;
    record.isBuy = isBuy;
    record.expiryDate = std::move(expiry);
    model.result.append(record);
    return model;
}
}  // namespace

TEST(MySubscribedPlanRules, TitleAndPeriod) {
    const struct {
        std::optional<QString> type, time;
        const char *title, *period;
    } cases[] = {
        {"Month", "1", "Monthly pack activated through", "month"},
        {"month", "3", "Quarterly pack activated through", "quarter"},
        // A whole-number reading for the title, the exact text for the period.
        {"month", "03", "Quarterly pack activated through", "month"},
        {"Year", "2", "Yearly pack activated through", "year"},
        {"week", "1", "Subscription pack activated through", "week"},
        {"Month", std::nullopt, "Subscription pack activated through", "month"},
        {std::nullopt, std::nullopt, "Subscription pack activated through", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MySubscribedPlanState::titleFor(planOf(c.type, c.time)), QLatin1String(c.title)) << c.type.value_or("-").toStdString();
        EXPECT_EQ(MySubscribedPlanState::periodOf(planOf(c.type, c.time)), QLatin1String(c.period));
    }
}

TEST(MySubscribedPlanRules, BenefitIcons) {
    EXPECT_EQ(MySubscribedPlanState::benefitIcon("Ad-free viewing", "1"), "tick");
    EXPECT_EQ(MySubscribedPlanState::benefitIcon("Ad-free viewing", "0"), "cross");
    EXPECT_EQ(MySubscribedPlanState::benefitIcon("Screens at once", "2"), "devices");
    EXPECT_EQ(MySubscribedPlanState::benefitIcon("Watch in 4K", "1"), "devices");
}

TEST(MySubscribedPlanRules, ValidityFromTheProfile) {
    testsupport::useBuildData();  // the interface texts, in English
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The date set apart from the sentence's direction (FSI ... PDI).
    EXPECT_EQ(MySubscribedPlanState::validityOf(profile(1, "2026-12-16")), "Valid until \u206816 Dec, 2026\u2069");
    EXPECT_EQ(MySubscribedPlanState::validityOf(profile(1, "2027-01-05 10:00:00")),
              "Valid until \u206805 Jan, 2027\u2069");
    EXPECT_EQ(MySubscribedPlanState::validityOf(profile(1, "")), "-");
    EXPECT_EQ(MySubscribedPlanState::validityOf(profile(0, "2026-12-16")), "-");
    EXPECT_EQ(MySubscribedPlanState::validityOf(ProfileModel()), "-");
    // The month's name in the interface language, whatever the machine's locale.
    Translations::instance().setLanguage(QStringLiteral("de"));
    EXPECT_EQ(MySubscribedPlanState::validityOf(profile(1, "2026-03-16")),
              Translations::instance().text("valid_until").arg(QString::fromUtf8("\u206816 März, 2026\u2069")));
    Translations::instance().setLanguage(QStringLiteral("en"));
    QLocale::setDefault(QLocale::c());
}

// Each upcoming plan runs from where the plan before it ends until its own transaction's end.
TEST(MySubscribedPlanRules, UpcomingPlansNameTheirOwnDates) {
    const auto plan = [](qint64 id) {
        subscriptionmodel::Result p;
        p.id = id;
        return p;
    };
    const auto transaction = [](qint64 packageId, qint64 upcoming, const char *expiry) {
        historymodel::Result t;
        t.packageId = packageId;
        t.isUpcoming = upcoming;
        t.expiryDate = QString::fromLatin1(expiry);
        return t;
    };
    const auto isolated = [](const char *date) { return QStringLiteral("\u2068%1\u2069").arg(QLatin1String(date)); };
    const std::optional<QDateTime> currentEnd = QDateTime(QDate(2027, 1, 6), QTime(0, 0));
    // Two bought to follow: each names its own end, the second starting where the first ends;
    // the current plan's own transaction is not theirs.
    EXPECT_EQ(MySubscribedPlanState::upcomingValidity(
                  {plan(3), plan(2)},
                  {transaction(2, 1, "2029-01-06 00:00:00"), transaction(1, 0, "2027-01-06 00:00:00"),
                   transaction(3, 1, "2028-01-06")},
                  currentEnd),
              QStringList({QStringLiteral("Valid from %1 until %2").arg(isolated("06 Jan, 2027"), isolated("06 Jan, 2028")),
                           QStringLiteral("Valid from %1 until %2").arg(isolated("06 Jan, 2028"), isolated("06 Jan, 2029"))}));
    // Without the plan's transaction nothing is claimed; without the current end, only its own end.
    EXPECT_EQ(MySubscribedPlanState::upcomingValidity({plan(3)}, {transaction(3, 0, "2028-01-06")}, currentEnd),
              QStringList({"-"}));
    EXPECT_EQ(MySubscribedPlanState::upcomingValidity({plan(3)}, {transaction(3, 1, "2028-01-06")}, std::nullopt),
              QStringList({QStringLiteral("Valid until %1").arg(isolated("06 Jan, 2028"))}));
}

TEST(MySubscribedPlanRules, AnEmptyPlanHasADashForPriceAndAnEmptyPeriod) {
    const QVariantMap view = MySubscribedPlanState::planView(subscriptionmodel::Result(), "$");
    EXPECT_EQ(view.value("price").toString(), "-");
    EXPECT_EQ(view.value("period").toString(), " per ");
    EXPECT_EQ(view.value("name").toString(), "");
    subscriptionmodel::Result p = planOf("Month", "3");
    p.price = rec::AnyJson("299");
    EXPECT_EQ(MySubscribedPlanState::planView(p, "$").value("price").toString(), "$299");
}

class MySubscribedPlanTest : public PlansTest {
protected:
    MySubscribedPlanState *openMyPlan() {
        Holders::mySubscribedPlan()->setLoading();
        QQuickItem *page = open(QStringLiteral("MySubscribedPlan"), {{QStringLiteral("pageType"), QStringLiteral("subscribed")}});
        auto *state = stateOf<MySubscribedPlanState>(page);
        if (state) EXPECT_TRUE(waitUntil([&] { return state->view() != "loading"; }));
        return state;
    }
};

TEST_F(MySubscribedPlanTest, ShowsTheCurrentPlanAndTheLockedUpcomingOne) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    signInAs(1);
    MySubscribedPlanState *state = openMyPlan();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->view(), "plan");
    EXPECT_EQ(state->topTitleText(), "Monthly pack activated through");
    EXPECT_EQ(state->currentPlan().value("name").toString(), "Standard");
    EXPECT_EQ(state->currentPlan().value("price").toString(), "$199");
    EXPECT_EQ(state->currentPlan().value("period").toString(), " per month");
    ASSERT_EQ(state->upcomingPlans().size(), 1);
    EXPECT_EQ(state->upcomingPlans()[0].toMap().value("name").toString(), "Premium");
    // The validity follows the profile, which loads after the plans.
    ASSERT_TRUE(waitUntil([&] { return state->validity().startsWith("Valid until "); }));
    QQuickItem *page = nav.currentPage();
    EXPECT_TRUE(shown(findItem(page, "upcomingHeading")));
    EXPECT_TRUE(shown(findItem(findItem(page, "upcomingPlan0"), "lockBadge")));
    QLocale::setDefault(QLocale::c());
}

// The demo viewer's plan bought to follow the current one shows its own dates, from the end of
// the current plan to its own end, never the current plan's end alone.
TEST_F(MySubscribedPlanTest, TheUpcomingPlanShowsItsOwnDates) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    signInAs(1);
    MySubscribedPlanState *state = openMyPlan();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->upcomingPlans().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return state->validity() != "-"; }));
    // The panels are made again as the dates come in: the line is looked up each time.
    const auto line = [&]() -> QString {
        QQuickItem *upcoming = findItem(nav.currentPage(), "upcomingPlan0");
        QQuickItem *validity = upcoming ? findItem(upcoming, "panelValidity") : nullptr;
        return validity ? testsupport::shownTextOf(validity) : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return line().startsWith("Valid from "); })) << line().toStdString();
    // The backend's own record of the upcoming plan: the latest end of the viewer's plans.
    QString lastEnd;
    const nlohmann::json all = nlohmann::json::parse(server().stateJson());
    for (const auto &u : all["users"])
        if (u["id"] == 1)
            for (const auto &sub : u["subscriptions"])
                lastEnd = std::max(lastEnd, QString::fromStdString(sub["expiry_date"].get<std::string>()));
    const QDate end = QDate::fromString(lastEnd.left(10), Qt::ISODate);
    ASSERT_TRUE(end.isValid()) << lastEnd.toStdString();
    const QString shown = line();
    const QString currentEnd = state->validity().mid(QStringLiteral("Valid until ").size());
    EXPECT_EQ(shown, QStringLiteral("Valid from %1 until \u2068%2\u2069")
                         .arg(currentEnd, QLocale().toString(end, QStringLiteral("dd MMM, yyyy"))));
    QLocale::setDefault(QLocale::c());
}

TEST_F(MySubscribedPlanTest, InArabicTheHeadingsStandAtTheRightAndPriceDateAndPeriodReadWhole) {
    struct English {
        ~English() {
            Translations::instance().setLanguage(QStringLiteral("en"));
            QLocale::setDefault(QLocale::c());
        }
    } restore;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    signInAs(1);
    MySubscribedPlanState *state = openMyPlan();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->view(), "plan");
    ASSERT_TRUE(waitUntil([&] { return state->validity() != "-"; }));
    settle();
    QQuickItem *page = nav.currentPage();
    QQuickItem *body = findItem(page, "myPlanBody");
    const QRectF view = QRectF(body->mapToScene(QPointF(0, 0)), body->size());

    // "Upcoming Subscription" starts at the right edge, 20 in, like the plans under it.
    QQuickItem *heading = findItem(page, "upcomingHeading");
    ASSERT_TRUE(shown(heading));
    const QRectF title = testsupport::glyphBox(heading);
    EXPECT_NEAR(title.right(), view.right() - 20, 1.5);
    EXPECT_GT(title.left(), view.center().x());

    // "$199" and "per month" apart, the price at the reading start.
    QQuickItem *panel = findItem(page, "currentPlanPanel");
    QQuickItem *price = findItem(panel, "panelPrice");
    QQuickItem *period = findItem(panel, "panelPeriod");
    ASSERT_TRUE(price && period);
    const QRectF priceBox = testsupport::glyphBox(price);
    const QRectF periodBox = testsupport::glyphBox(period);
    EXPECT_GE(priceBox.left() - periodBox.right(), 3.0) << priceBox.left() << " " << periodBox.right();

    // The date in Arabic month and digits inside the Arabic sentence reads day, month, year from
    // the right.
    QQuickItem *validity = findItem(panel, "panelValidity");
    const QString date = testsupport::shownTextOf(validity);
    const QRegularExpressionMatch parts =
        QRegularExpression(QStringLiteral("(\\d{2}) (\\S+) (\\d{4})"), QRegularExpression::UseUnicodePropertiesOption)
            .match(date);
    ASSERT_TRUE(parts.hasMatch()) << date.toStdString();
    EXPECT_FALSE(parts.captured(2).contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << date.toStdString();
    EXPECT_TRUE(testsupport::drawnLeftOf(validity, parts.captured(2), parts.captured(1))) << date.toStdString();
    EXPECT_TRUE(testsupport::drawnLeftOf(validity, parts.captured(3), parts.captured(2))) << date.toStdString();
}

TEST_F(MySubscribedPlanTest, WithoutAPlanTheButtonsLeadToThePlansOrToSignIn) {
    signInAs(2);
    MySubscribedPlanState *state = openMyPlan();
    ASSERT_NE(state, nullptr);
    // No active plan: an empty current plan, and no upcoming ones.
    EXPECT_EQ(state->view(), "plan");
    EXPECT_EQ(state->topTitleText(), "Subscription pack activated through");
    EXPECT_TRUE(state->upcomingPlans().isEmpty());
    EXPECT_FALSE(shown(findItem(nav.currentPage(), "upcomingHeading")));

    testsupport::StubPages plans({QStringLiteral("Subscription")});
    state->openPlans();
    ASSERT_TRUE(waitUntil([&] { return !plans.opened.isEmpty(); }));
    EXPECT_EQ(plans.opened.last().args, QVariantMap({{"pageType", "subscription"}}));
    EXPECT_TRUE(Holders::subscription()->loading());
    nav.pop();
    signOut();
    state->openPlans();
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("LoginSocial"); }));
}

TEST_F(MySubscribedPlanTest, AFailedLoadShowsRetryAndClosingEmptiesTheHolder) {
    signInAs(1);
    server().setFault("get_package", standin::Fault(standin::Fault::Http500).onlyTimes(1));
    MySubscribedPlanState *state = openMyPlan();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->view(), "failed");
    state->retry();
    ASSERT_TRUE(waitUntil([&] { return state->view() == "plan"; }));
    nav.pop();
    settle();
    EXPECT_TRUE(Holders::mySubscribedPlan()->currentPlan().result.isEmpty());
}
