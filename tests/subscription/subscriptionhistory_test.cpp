// The transaction history: the status of a transaction and its colours, and the paged list
// against the stand-in with its empty, failed and loading states.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "planssupport.h"
#include "common/backendfailures.h"
#include "common/textgeometry.h"
#include "common/viewerinput.h"
#include "provider/holders.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/subscriptionprovider.h"
#include "utils/formatutils.h"
#include "subscription/mysubscribedplanstate.h"
#include "subscription/subscriptionhistorystate.h"
#include "utils/translations.h"

using namespace planstest;

namespace {
// Builds a transaction with just the two fields that decide its status. Either may be absent,
// which is not the same as 0 or an empty text.
historymodel::Result transaction(std::optional<qint64> upcoming, std::optional<QString> expiry) {
    historymodel::Result t;
    t.isUpcoming = upcoming;
    t.expiryDate = std::move(expiry);
    return t;
}

// Makes one page of the history reply, with a record for each id. The totals stay at 99 rows and 9
// pages whatever the arguments are, so the tests steer further loading through `more` alone.
std::string page(int number, bool more, const std::vector<int> &ids) {
    nlohmann::json result = nlohmann::json::array();
    for (int id : ids)
        result.push_back({{"id", id}, {"package_name", "Plan " + std::to_string(id)}, {"price", "10"},
                          {"expiry_date", "2030-01-01 00:00:00"}, {"is_upcoming", 0}});
    return nlohmann::json{{"status", 200}, {"message", "ok"}, {"result", result}, {"total_rows", 99},
                          {"total_page", 9}, {"current_page", number}, {"more_page", more}}
        .dump();
}
}  // namespace

TEST(SubscriptionHistoryRules, StatusAndLabel) {
    // The current time is passed to the rules, so the cases do not depend on the day they run. An
    // upcoming flag of 1 wins even over a past date. Otherwise the comparison is strict on both
    // sides: at noon, 12:00:01 is current, 11:59:59 is expired, and exactly 12:00:00 is neither
    // and gives "-", like a date that cannot be read.
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));
    const struct {
        std::optional<qint64> upcoming;
        std::optional<QString> expiry;
        const char *status;
        bool expireOn;
    } cases[] = {
        {1, "2026-01-01", "upcoming", false},
        {0, "2026-12-16", "current", true},
        {std::nullopt, "2026-12-15 12:00:01", "current", true},
        {0, "2026-12-15T11:59:59", "expired", false},
        // A bare date ends at the start of its day.
        {0, "2026-12-15", "expired", false},
        {0, "2026-12-15 12:00:00", "-", false},
        {0, "", "-", false},
        {0, std::nullopt, "-", false},
        {0, "soon", "-", false},
    };
    for (const auto &c : cases) {
        const historymodel::Result t = transaction(c.upcoming, c.expiry);
        EXPECT_EQ(SubscriptionHistoryState::transStatus(t, now), QLatin1String(c.status)) << c.expiry.value_or("absent").toStdString();
        // In these cases the expiry label is wanted only for a current transaction; an upcoming
        // one, an expired one and one with an unclear date do without it.
        EXPECT_EQ(SubscriptionHistoryState::checkExpiry(t, now), c.expireOn) << c.expiry.value_or("absent").toStdString();
    }
}

TEST(SubscriptionHistoryRules, Styles) {
    using S = SubscriptionHistoryState;
    const S::TransactionStyle current = S::getTransactionStyle("current");
    // The first two hex digits are the alpha value, so FF means an opaque colour.
    EXPECT_EQ(current.background, QColor::fromRgba(0xFFFAA134));
    EXPECT_EQ(current.title, QColor(Qt::black));
    EXPECT_EQ(current.badgeBackground, QColor::fromRgba(0xFF792BEC));
    const S::TransactionStyle upcoming = S::getTransactionStyle("upcoming");
    EXPECT_EQ(upcoming.background.alpha(), 0);
    EXPECT_EQ(upcoming.badgeBackground, QColor::fromRgba(0xFFEC2B4E));
    // Alpha may be held in coarse steps: 0.7 in eight bits becomes 179/255, about 0.702, so an
    // exact comparison would fail.
    EXPECT_NEAR(upcoming.title.alphaF(), 0.7, 0.01);
    EXPECT_NEAR(upcoming.border.alphaF(), 0.5, 0.01);
    // An expired transaction, one with status "-" and an empty status share one style, so a status
    // that is not recognised still gets readable colours.
    for (const char *other : {"expired", "-", ""}) {
        const S::TransactionStyle style = S::getTransactionStyle(other);
        EXPECT_EQ(style.border, QColor::fromRgba(0xFF9E9E9E)) << other;
        EXPECT_EQ(style.text, QColor(Qt::white)) << other;
        EXPECT_EQ(style.title, QColor::fromRgba(0xFFFAA134)) << other;
    }
}

class SubscriptionHistoryTest : public PlansTest {
protected:
    // Opens the history and waits for its first page, whatever the outcome. As with the plans, the
    // shared provider is set to loading first, so that the remains of an earlier list do not end
    // the wait too soon.
    SubscriptionHistoryState *openHistory() {
        Holders::subHistory()->setLoading();
        QQuickItem *p = open(QStringLiteral("SubscriptionHistory"),
                             {{"pageType", "history"}, {"prevPage", ""}, {"reqData", ""}});
        auto *state = stateOf<SubscriptionHistoryState>(p);
        if (state) EXPECT_TRUE(waitUntil([&] { return state->view() != "loading"; }));
        return state;
    }
};

TEST_F(SubscriptionHistoryTest, ListsTheViewersTransactionsWithTheirStatus) {
    signInAs(1);
    SubscriptionHistoryState *state = openHistory();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->view(), "list");
    // The body is compared as text, which fixes the types and the order of the keys: the user id
    // is sent as a text and the page number as a number, starting from 1.
    EXPECT_EQ(server().lastRequest("get_transaction_list")->body, R"({"user_id":"1","device_id":"dev-plans","page_no":1})");
    const QVariantList cards = state->cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].toMap().value("name").toString(), "Premium");
    EXPECT_EQ(cards[0].toMap().value("status").toString(), "upcoming");
    EXPECT_EQ(cards[1].toMap().value("name").toString(), "Standard");
    EXPECT_EQ(cards[1].toMap().value("status").toString(), "current");
    // The card carries the key of the label, not the translated words.
    EXPECT_EQ(cards[1].toMap().value("expiryLabel").toString(), "expire_on");
    EXPECT_EQ(cards[1].toMap().value("price").toString(), "$199");
    QQuickItem *first = findItem(nav.currentPage(), "transaction1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shown(findItem(first, "transactionBadge")));
}

TEST_F(SubscriptionHistoryTest, NoTransactionsShowTheEmptyState) {
    signInAs(2);
    SubscriptionHistoryState *state = openHistory();
    ASSERT_NE(state, nullptr);
    // A reply without records is a success with nothing to list, so the view is "empty" and not
    // "failed".
    EXPECT_EQ(state->view(), "empty");
    EXPECT_TRUE(shown(findItem(nav.currentPage(), "historyEmpty")));
}

TEST_F(SubscriptionHistoryTest, TheEndOfTheListLoadsTheNextPageOnce) {
    signInAs(1);
    // More cards than the window holds, so only a scroll to the end asks for the next page.
    std::vector<int> first;
    for (int id = 1; id <= 12; ++id) first.push_back(id);
    server().setFault("get_transaction_list", standin::Fault::custom(200, page(1, true, first)));
    SubscriptionHistoryState *state = openHistory();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->cards().size(), 12);
    settle(100);
    // Opening the page has to fetch page 1 only, although the reply says that more follow, because
    // twelve cards leave no free space to fill.
    EXPECT_EQ(server().requestCount("get_transaction_list"), 1);
    // The reply is held back for 300 ms so that both calls below arrive while page 2 is still
    // under way. The second one has to be ignored, which keeps the request count at 2 instead of
    // 3.
    server().setFault("get_transaction_list", standin::Fault::custom(200, page(2, false, {12, 13})).after(300));
    state->endReached();
    state->endReached();
    EXPECT_EQ(state->view(), "loading");
    ASSERT_TRUE(waitUntil([&] { return state->view() == "list"; }));
    EXPECT_EQ(server().requestCount("get_transaction_list"), 2);
    EXPECT_EQ(lastBody("get_transaction_list").value("page_no", 0), 2);
    const QVariantList cards = state->cards();
    // Id 12 comes in both replies. Twelve records and two more would make 14, but the repeated one
    // is dropped, which leaves 13 with the new record at the end.
    ASSERT_EQ(cards.size(), 13);
    EXPECT_EQ(cards[11].toMap().value("name").toString(), "Plan 12");
    EXPECT_EQ(cards[12].toMap().value("name").toString(), "Plan 13");
    // No further page: the end asks for nothing.
    state->endReached();
    settle(100);
    EXPECT_EQ(server().requestCount("get_transaction_list"), 2);
}

TEST_F(SubscriptionHistoryTest, AShortListWithMorePagesAsksForTheNextByItself) {
    signInAs(1);
    // Page 1 says more follow; the stand-in's own answer to page 2 has no further rows.
    server().setFault("get_transaction_list", standin::Fault::custom(200, page(1, true, {1, 2})).onlyTimes(1));
    SubscriptionHistoryState *state = openHistory();
    ASSERT_NE(state, nullptr);
    // Two cards do not fill the window, so there is no end to scroll to. The page has to ask for
    // page 2 without any call from the test.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("get_transaction_list") == 2; }));
    EXPECT_EQ(lastBody("get_transaction_list").value("page_no", 0), 2);
    ASSERT_TRUE(waitUntil([&] { return state->view() == "list"; }));
    settle(100);
    // The count is checked again after a pause, because a page that keeps asking while its list is
    // short would by now have sent a third request.
    EXPECT_EQ(server().requestCount("get_transaction_list"), 2);
}

// However the backend fails the first page, the page says so with a retry, and the retry,
// clicked once the backend is back, lists the transactions.
TEST_F(SubscriptionHistoryTest, AFailedFirstPageShowsRetry) {
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // Each kind of failure gets a fresh fixture. The viewer has to be signed in again after
        // it, since the sign-in belongs to the round and not to the whole test.
        TearDown();
        SetUp();
        signInAs(1);
        SubscriptionHistoryState *state = nullptr;
        {
            // The outage ends with this block, so the click on retry below meets a working
            // backend.
            backendfailures::Outage outage(server(), "get_transaction_list", failure.kind);
            state = openHistory();
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->view(), "failed");
        }
        QQuickItem *failed = findItem(nav.currentPage(), "historyFailed");
        ASSERT_TRUE(shown(failed));
        testsupport::click(findItem(failed, "retryButton"));
        ASSERT_TRUE(waitUntil([&] { return state->view() == "list"; }));
        EXPECT_EQ(state->cards().size(), 2);
        nav.pop();
        settle();
        // Closing the page empties the shared list, so the next opening does not begin with these
        // records.
        EXPECT_TRUE(Holders::subHistory()->historyDataList().isEmpty());
    }
}

namespace {
// The shown text of `name` under `root`, without the marks that set a price apart.
QString drawnText(QQuickItem *root, const char *name) {
    QString text = testsupport::shownTextOf(findItem(root, QLatin1String(name)));
    // The characters from U+2066 to U+2069 are invisible marks that isolate the writing direction
    // of a piece of text. They are removed so that the result can be compared with a plain text
    // such as "$199".
    text.remove(QRegularExpression(QStringLiteral("[\u2066-\u2069]")));
    return text;
}
}  // namespace

// The plans, the current plan and the history write a price one way, the symbol directly before
// the whole amount, and a date one way, "dd MMM, yyyy"; in Arabic, every digit of them is
// Arabic, and each price keeps its symbol left of its amount, inside its card.
TEST_F(SubscriptionHistoryTest, PlansCurrentPlanAndHistoryWriteOnePriceAndOneDateForm) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    // With the Unicode option \d matches Arabic digits as well, so one pattern checks the date
    // form in both languages. The class [0-9] in the next pattern matches Latin digits only.
    const QRegularExpression dateForm(QStringLiteral("^\\d{2} \\S+, \\d{4}$"), QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression latinDigit(QStringLiteral("[0-9]"));
    signInAs(1);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool arabic = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        QStringList prices, dates;

        Holders::subscription()->setLoading();
        QQuickItem *plansPage = open(QStringLiteral("Subscription"), {{"pageType", "subscription"}});
        ASSERT_TRUE(waitUntil([&] { return !testsupport::shownItems(plansPage, QStringLiteral("planCard0")).isEmpty(); }));
        settle();
        QQuickItem *card = testsupport::shownItems(plansPage, QStringLiteral("planCard0")).first();
        // The digits of the amount and of the period change with the language, while the word
        // "Month" comes from the backend and stays as it was sent.
        EXPECT_EQ(drawnText(card, "planPrice"), arabic ? u"$٩٩ / ١ Month"_qs : u"$99 / 1 Month"_qs);
        prices << drawnText(card, "planPrice");
        nav.pop();

        Holders::mySubscribedPlan()->setLoading();
        QQuickItem *myPlan = open(QStringLiteral("MySubscribedPlan"), {{"pageType", "subscribed"}});
        auto *planState = stateOf<MySubscribedPlanState>(myPlan);
        ASSERT_NE(planState, nullptr);
        // The panel can be up while its validity still reads "-", so the wait covers both.
        // Otherwise the date collected below could be that dash.
        ASSERT_TRUE(waitUntil([&] { return planState->view() == "plan" && planState->validity() != "-"; }));
        settle();
        QQuickItem *panel = findItem(myPlan, "currentPlanPanel");
        EXPECT_EQ(drawnText(panel, "panelPrice"), arabic ? u"$١٩٩"_qs : u"$199"_qs);
        prices << drawnText(panel, "panelPrice");
        const QString validity = drawnText(panel, "panelValidity");
        // The validity has words in front of its date. The text is cut at its first digit, Latin
        // or Arabic, so that only the date is held against the pattern.
        dates << validity.mid(validity.indexOf(QRegularExpression(QStringLiteral("\\d"), QRegularExpression::UseUnicodePropertiesOption)));
        QQuickItem *price = findItem(panel, "panelPrice");
        // In text written from right to left the order of the characters does not tell where they
        // are drawn. The check therefore compares drawn positions: the symbol has to stand left of
        // the first digit.
        if (arabic) EXPECT_TRUE(testsupport::drawnLeftOf(price, QStringLiteral("$"), u"١"_qs));
        nav.pop();

        SubscriptionHistoryState *history = openHistory();
        ASSERT_NE(history, nullptr);
        ASSERT_EQ(history->view(), "list");
        settle();
        QQuickItem *transaction = findItem(nav.currentPage(), "transaction1");
        ASSERT_NE(transaction, nullptr);
        EXPECT_EQ(drawnText(transaction, "transactionPrice"), arabic ? u"$١٩٩"_qs : u"$199"_qs);
        prices << drawnText(transaction, "transactionPrice");
        dates << drawnText(transaction, "transactionExpiry");
        const QRectF box = transaction->mapRectToScene(QRectF(0, 0, transaction->width(), transaction->height()));
        EXPECT_TRUE(box.contains(testsupport::drawnBox(findItem(transaction, "transactionPrice"))));
        // The overlaps found are joined into one text, so a failure prints which drawings collide;
        // an empty text means there are none.
        EXPECT_EQ(testsupport::overlappingDrawings(transaction).join(QLatin1Char('\n')).toStdString(), "");
        nav.pop();

        for (const QString &date : dates) EXPECT_TRUE(dateForm.match(date).hasMatch()) << date.toStdString();
        for (const QString &shown : prices + dates)
            EXPECT_EQ(shown.contains(latinDigit), !arabic) << shown.toStdString();
    }
}
