// The plans page against the stand-in: what the cards show, where choosing a plan leads (sign-in,
// the contact-data sheet, the checkout), the history and support links, and the failure states.
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "planssupport.h"
#include "common/backendfailures.h"
#include "common/viewerinput.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/subscriptionprovider.h"
#include "subscription/subscriptionstate.h"
#include "utils/constant.h"
#include "navigation/dataupdatedialog.h"
#include "utils/messenger.h"
#include "core/task.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"

using namespace planstest;

namespace {

// Builds a plan that carries only the two purchase flags. Passing std::nullopt leaves a flag
// absent, which the label rules must tell apart from a stored 0 or 1.
subscriptionmodel::Result plan(std::optional<qint64> isBuy, std::optional<qint64> isActive) {
    subscriptionmodel::Result p;
    p.isBuy = isBuy;
    p.isActivePlan = isActive;
    return p;
}

}  // namespace

// The mark depends on the key as well as the value. "1" gives a tick for "Ad-free viewing" but
// nothing for "Watch on 4K TV", and values other than "1" and "0", such as "2", "yes" or an empty
// text, give no mark, so the card can show them in another way.
TEST(SubscriptionRules, BenefitMarks) {
    const struct {
        const char *key;
        const char *value;
        const char *mark;
    } cases[] = {{"Ad-free viewing", "1", "tick"}, {"Ad-free viewing", "0", "cross"},
                 {"Watch on 4K TV", "1", ""},      {"Screens at once", "2", ""},
                 {"Downloads", "", ""},             {"Downloads", "yes", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(SubscriptionState::benefitMark(c.key, c.value), QLatin1String(c.mark)) << c.key << " " << c.value;
}

// isBuy decides first: unless it is 1 the plan can be chosen, even when isActive is 1, as plan(0,
// 1) shows. Only for a bought plan does isActive matter, and there an absent flag counts like 0
// and gives "upcoming".
TEST(SubscriptionRules, ButtonLabels) {
    EXPECT_EQ(SubscriptionState::buttonKey(plan(1, 1)), "current");
    EXPECT_EQ(SubscriptionState::buttonKey(plan(1, 0)), "upcoming");
    EXPECT_EQ(SubscriptionState::buttonKey(plan(1, std::nullopt)), "upcoming");
    EXPECT_EQ(SubscriptionState::buttonKey(plan(0, 1)), "chooseplan");
    EXPECT_EQ(SubscriptionState::buttonKey(plan(std::nullopt, std::nullopt)), "chooseplan");
}

// Three forms count as missing: no value, an empty text, and the literal text "null". The last is
// what storeContact writes below to stand for an account without an e-mail.
TEST(SubscriptionRules, MissingContactValues) {
    EXPECT_TRUE(SubscriptionState::isMissing(std::nullopt));
    EXPECT_TRUE(SubscriptionState::isMissing(QString()));
    EXPECT_TRUE(SubscriptionState::isMissing(QStringLiteral("null")));
    // Only the stored marker of an absent value counts, not a name that holds the word.
    EXPECT_FALSE(SubscriptionState::isMissing(QStringLiteral("Nullington")));
    EXPECT_FALSE(SubscriptionState::isMissing(QStringLiteral("Ann")));
}

// The price may arrive as a JSON number or as a text. A text is passed on unchanged, so "9.90"
// keeps the final zero that a conversion to a number would drop, while the number 4.5 is not
// padded to two decimals. An absent price gives an empty text, not "0".
TEST(SubscriptionRules, PriceAsTheBackendSentIt) {
    subscriptionmodel::Result p;
    p.time = QStringLiteral("1");
    p.type = QStringLiteral("Month");
    p.price = rec::AnyJson(199);
    EXPECT_EQ(SubscriptionState::priceLine(p, QStringLiteral("$")), "$199 / 1 Month");
    p.price = rec::AnyJson("9.90");
    EXPECT_EQ(SubscriptionState::priceText(p), "9.90");
    p.price = rec::AnyJson(4.5);
    EXPECT_EQ(SubscriptionState::priceText(p), "4.5");
    p.price.reset();
    EXPECT_EQ(SubscriptionState::priceText(p), "");
}

class SubscriptionPageTest : public PlansTest {
protected:
    // Returns the state of a newly opened plans page, or null if the page has none, so callers
    // assert on it before use. The provider is shared and outlives the page; it is set to loading
    // first so that the wait below cannot end on what an earlier opening left there.
    SubscriptionState *openPlans(bool waitForPlans = true) {
        Holders::subscription()->setLoading();
        QQuickItem *page = open(QStringLiteral("Subscription"), {{QStringLiteral("pageType"), QStringLiteral("subscription")}});
        auto *state = stateOf<SubscriptionState>(page);
        // Any view other than "loading" ends the wait, including "failed" and "nodata", which lets
        // the failure tests use this helper too. A timeout is recorded as a failure, but the state
        // is still returned.
        if (state && waitForPlans) EXPECT_TRUE(waitUntil([&] { return state->view() != "loading"; }));
        return state;
    }
    // Overwrites the stored contact values under the keys that the page reads. The tests call it
    // after signInAs and before openPlans, so the page starts out with these values. An empty text
    // or "null" makes a value count as missing.
    void storeContact(const char *name, const char *email, const char *mobile) {
        SharedPre prefs;
        prefs.save(QStringLiteral("userfullname"), QLatin1String(name));
        prefs.save(QStringLiteral("useremail"), QLatin1String(email));
        prefs.save(QStringLiteral("usermobile"), QLatin1String(mobile));
    }
};

TEST_F(SubscriptionPageTest, ShowsThePlansOfTheViewerWithTheirLabels) {
    signInAs(1);
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->view(), "plans");
    const nlohmann::json body = lastBody("get_package");
    // Comparing the dumped JSON checks the type as well: the id has to be sent as the text "1",
    // quotes included. A number would dump as 1 and an absent key as null.
    EXPECT_EQ(body.value("user_id", nlohmann::json()).dump(), "\"1\"") << body.dump();
    EXPECT_EQ(body.value("device_id", ""), "dev-plans");

    const QVariantList plans = state->plans();
    ASSERT_EQ(plans.size(), 3);
    QStringList labels;
    for (const QVariant &p : plans) labels << p.toMap().value("buttonKey").toString();
    // For this viewer index 0 is not bought, index 1 is bought and active, and index 2 is bought
    // but not yet active. The next test relies on the same positions.
    EXPECT_EQ(labels, QStringList({"chooseplan", "current", "upcoming"}));
    EXPECT_EQ(plans[0].toMap().value("priceLine").toString(), "$99 / 1 Month");
    EXPECT_TRUE(plans[1].toMap().value("bought").toBool());
    const QVariantList benefits = plans[0].toMap().value("benefits").toList();
    ASSERT_EQ(benefits.size(), 4);
    EXPECT_EQ(benefits[0].toMap().value("mark").toString(), "tick");
    EXPECT_EQ(benefits[1].toMap().value("mark").toString(), "cross");

    QQuickItem *page = nav.currentPage();
    EXPECT_TRUE(shown(findItem(page, "planPath")));
    EXPECT_TRUE(shown(findItem(page, "historyButton")));
    EXPECT_TRUE(shown(findItem(page, "contactSupport")));
}

TEST_F(SubscriptionPageTest, ABoughtPlanOnlySaysSoAndOpensNothing) {
    signInAs(1);
    // With name, e-mail and mobile stored there is nothing left to ask for, so only the purchase
    // state can be what stops the payment here.
    storeContact("Demo Viewer", "demo@velmora.example", "+1555");
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    // Index 1 is the current plan and index 2 the upcoming one, so both kinds of bought plan are
    // refused.
    for (int index : {1, 2}) {
        // Without this the message of the first round would still be there and could satisfy the
        // check of the second.
        Messenger::instance().clear();
        core::runTask(state->checkAndPay(index));
        EXPECT_EQ(lastSnack(), "info:already_purchased");
    }
    EXPECT_TRUE(stubs->opened.isEmpty());
}

TEST_F(SubscriptionPageTest, ChoosingAPlanWithCompleteDataOpensTheCheckoutWithItsArguments) {
    signInAs(2);
    storeContact("Free Viewer", "free@velmora.example", "+15550101");
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    // The argument is a position in the list, counted from 0, not a plan id: position 2 is the
    // plan whose id is 3, as the itemId below shows.
    state->choosePlan(2);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    // The payment provider is already loading when the checkout opens, so that page does not start
    // with the result of an earlier payment.
    EXPECT_TRUE(Holders::payment()->loading());
    const auto &opening = stubs->opened.last();
    EXPECT_EQ(opening.name, "AllPayment");
    // The whole map is compared, so a missing or additional argument fails too. The id and the
    // price travel as texts, and the fields that a package has no use for are present but empty.
    const QVariantMap expected{{"payType", "Package"},  {"itemId", "3"},        {"price", "1499"},
                               {"title", "Premium"},    {"productPackage", "com.velmora.plan.3"},
                               {"producerId", ""},      {"typeId", ""},         {"videoType", ""},
                               {"subVideoType", ""}};
    EXPECT_EQ(opening.args, expected);
    // A second click while the checkout is open starts no second one.
    state->choosePlan(2);
    // That something does not happen cannot be waited for, so a wrong second opening is given a
    // fixed time to show up before the count is taken.
    settle(100);
    EXPECT_EQ(stubs->opened.size(), 1);
    // Leaving the checkout returns to the page as it was.
    nav.pop();
    EXPECT_EQ(nav.currentPage()->objectName(), "subscription");
    EXPECT_EQ(state->view(), "plans");
}

// signInAs is not called, so there is no viewer. Both routes have to end at the sign-in page,
// whether or not the plan or the history could be shown.
TEST_F(SubscriptionPageTest, SignedOutChoosingOrOpeningTheHistoryLeadsToSignIn) {
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    core::runTask(state->checkAndPay(0));
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->openedNames(), QStringList({"LoginSocial"}));
    nav.pop();
    // The record is emptied so that the next wait sees only what openHistory opens. Otherwise it
    // would end at once on the sign-in page of the first step.
    stubs->opened.clear();
    state->openHistory();
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->openedNames(), QStringList({"LoginSocial"}));
}

// A new phone account has no e-mail: its Choose Plan asks for it on the sheet, and the submit goes
// on to the checkout of that plan, with no second click.
TEST_F(SubscriptionPageTest, MissingContactDataIsAskedForAndItsSubmitGoesOnToTheCheckout) {
    signInAs(2);
    // Name and mobile are present and the e-mail holds the marker "null", so the sheet has exactly
    // one field to ask for.
    storeContact("Mobile User", "null", "+15550199");
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    settle(300);
    // The search goes through planPath because a card named planCard0 can also stand in the
    // carousel outside it, in the layout for a single plan. Clicking that one would not reach the
    // card on show.
    QQuickItem *card = findItem(findItem(findItem(nav.currentPage(), "planCarousel"), "planPath"), "planCard0");
    QQuickItem *choose = card ? findItem(card, "planButton") : nullptr;
    ASSERT_TRUE(shown(choose));
    testsupport::click(choose);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "DataUpdateDialog"; }));
    QQuickItem *sheet = nav.currentPage();
    // Values that are already stored are not asked for again, so their fields stay hidden.
    EXPECT_FALSE(shown(findItem(sheet, "nameField")));
    EXPECT_FALSE(shown(findItem(sheet, "mobileField")));
    QQuickItem *email = findItem(sheet, "emailField");
    ASSERT_TRUE(shown(email));
    settle(300);  // the sheet has slid in
    testsupport::click(email);
    // Key events go to the item that has the focus in the window, so the click on the field has to
    // come first.
    for (const char c : std::string("new@velmora.example")) QTest::keyClick(&window.view, c);
    testsupport::click(findItem(sheet, "submitButton"));

    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("AllPayment"); }));
    // The complete list is compared, which also shows that neither the sheet nor the checkout was
    // opened twice.
    EXPECT_EQ(stubs->openedNames(), QStringList({"DataUpdateDialog", "AllPayment"}));
    // Position 0 has id 1: the plan chosen before the sheet opened is still the one paid for after
    // it.
    EXPECT_EQ(stubs->opened.last().args.value("itemId"), QStringLiteral("1"));
    // Only the value that was asked for is sent. The other two go out as empty fields, although
    // the name and the mobile number are stored locally.
    EXPECT_EQ(lastForm("update_profile"), "user_id=2 | full_name= | email=new@velmora.example | mobile_number=");
    // The new address has to reach both the stored preferences and the state of the open page. If
    // the state kept the old value, the next choice would ask for the e-mail again.
    EXPECT_EQ(SharedPre().read("useremail"), QStringLiteral("new@velmora.example"));
    EXPECT_EQ(state->userEmail(), QStringLiteral("new@velmora.example"));
}

// Cancel is no step of the purchase: the viewer stays on the plans.
TEST_F(SubscriptionPageTest, TheSheetsCancelOpensNoCheckout) {
    signInAs(2);
    storeContact("Free Viewer", "free@velmora.example", "");
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    state->choosePlan(0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "DataUpdateDialog"; }));
    settle(300);
    testsupport::click(findItem(nav.currentPage(), "cancelButton"));
    ASSERT_TRUE(waitUntil([&] { return nav.currentPage()->objectName() == "subscription"; }));
    // A checkout opened by mistake would come after the sheet has closed, so there is a pause
    // between the return to the plans and the check.
    settle(100);
    EXPECT_EQ(stubs->openedNames(), QStringList({"DataUpdateDialog"}));
}

TEST_F(SubscriptionPageTest, TheSheetDismissedOutsideChangesNothing) {
    signInAs(2);
    storeContact("", "free@velmora.example", "+15550101");
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    state->choosePlan(0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "DataUpdateDialog"; }));
    EXPECT_TRUE(shown(findItem(nav.currentPage(), "nameField")));
    // The sheet is left by a back request, and the result true shows that the request was taken.
    // It has to take away the sheet alone, with the plans page beneath it staying.
    EXPECT_TRUE(nav.requestBack());
    settle(100);
    EXPECT_EQ(nav.currentPage()->objectName(), "subscription");
    // Dismissing must not send a half-filled form, so the profile endpoint has seen no request.
    EXPECT_EQ(server().requestCount("update_profile"), 0);
    EXPECT_EQ(stubs->openedNames(), QStringList({"DataUpdateDialog"}));
}

TEST_F(SubscriptionPageTest, HistoryAndSupportOpenWithTheirPageWords) {
    signInAs(2);
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    // A second set of stubs catches these two pages and keeps its own record, so the openings are
    // read from `more` and not from the fixture's `stubs`.
    testsupport::StubPages more({QStringLiteral("SubscriptionHistory"), QStringLiteral("ContactUs")});
    state->openHistory();
    ASSERT_TRUE(waitUntil([&] { return !more.opened.isEmpty(); }));
    // The history provider is set to loading before its page opens, so the page does not first
    // show a list left from an earlier visit.
    EXPECT_TRUE(Holders::subHistory()->loading());
    EXPECT_EQ(more.opened.last().name, "SubscriptionHistory");
    EXPECT_EQ(more.opened.last().args,
              QVariantMap({{"pageType", "history"}, {"prevPage", ""}, {"reqData", ""}}));
    nav.pop();
    state->openContact();
    // The record is not cleared after the first page, so the second opening is recognised by the
    // count reaching 2.
    ASSERT_TRUE(waitUntil([&] { return more.opened.size() == 2; }));
    EXPECT_EQ(more.opened.last().name, "ContactUs");
    EXPECT_EQ(more.opened.last().args, QVariantMap({{"pageType", "contactus"}, {"prevPage", "subscription"}}));
}

TEST_F(SubscriptionPageTest, AKidsProfileSeesNoHistoryButton) {
    signInAs(2);
    // The kids profile opens no plans; a plans page left open from before the switch hides it.
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    Constant::userIsKid = true;
    // The flag is a plain static value that announces no change. The signal makes the open page
    // read showHistoryButton again; without it the button would stay as it was.
    emit state->changed();
    EXPECT_FALSE(state->showHistoryButton());
    EXPECT_FALSE(shown(findItem(nav.currentPage(), "historyButton")));
    // With the flag absent the button stays hidden as well: an unknown profile is not taken for an
    // adult one.
    Constant::userIsKid.reset();
    EXPECT_FALSE(state->showHistoryButton());
}

TEST_F(SubscriptionPageTest, ARefusedReplyShowsOnlyThePicture) {
    // The backend answers here, but with a refusal in its envelope. That leads to "nodata", a
    // picture without title or history button, and not to the "failed" view with its retry.
    server().setFault("get_package", standin::Fault::Status400Envelope);
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->view(), "nodata");
    QQuickItem *page = nav.currentPage();
    EXPECT_TRUE(shown(findItem(page, "subscriptionNoData")));
    EXPECT_FALSE(shown(findItem(page, "historyButton")));
    EXPECT_FALSE(shown(findItem(page, "noDataTitle")));
}

// However the backend fails the plans' read, the page says so with a retry, and the retry,
// clicked once the backend is back, shows the plans.
TEST_F(SubscriptionPageTest, AFailedLoadShowsRetryWhichLoadsAgain) {
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // The framework runs SetUp before the test body and TearDown after it. Calling them here
        // in the opposite order closes the current round and begins a new one, so each kind of
        // failure starts with a fresh page and server state.
        TearDown();
        SetUp();
        SubscriptionState *state = nullptr;
        {
            // The outage lasts as long as this object. The inner block ends it before the retry is
            // clicked, which is why `state` is declared outside.
            backendfailures::Outage outage(server(), "get_package", failure.kind);
            state = openPlans();
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->view(), "failed");
        }
        QQuickItem *failed = findItem(nav.currentPage(), "subscriptionFailed");
        ASSERT_TRUE(shown(failed));
        testsupport::click(findItem(failed, "retryButton"));
        ASSERT_TRUE(waitUntil([&] { return state->view() == "plans"; }));
        EXPECT_EQ(state->plans().size(), 3);
    }
}

TEST_F(SubscriptionPageTest, OnePlanTakesNinetyPercentAndDoesNotWrap) {
    // The reply holds exactly one plan, the case in which the carousel uses a plain card in place
    // of the wrapping path.
    server().setFault("get_package",
                      standin::Fault::custom(200, R"({"status":200,"message":"ok","result":[{"id":7,"name":"Solo",)"
                                                  R"("price":"5","time":"1","type":"Week","data":[],"is_buy":0,"is_active_plan":0}]})"));
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->view(), "plans");
    settle(100);
    QQuickItem *page = nav.currentPage();
    QQuickItem *carousel = findItem(page, "planCarousel");
    QQuickItem *card = findItem(carousel, "planCard0");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(shown(card));
    EXPECT_FALSE(shown(findItem(carousel, "planPath")));
    // The card is laid out at 0.9 of the carousel's width; half a pixel of tolerance allows for
    // rounding.
    EXPECT_NEAR(card->width(), carousel->width() * 0.9, 0.5);
}

TEST_F(SubscriptionPageTest, ArrowsTurnThePlansWhileAltLeftStillGoesBack) {
    ASSERT_NE(openPlans(), nullptr);
    settle(100);
    QQuickItem *page = nav.currentPage();
    QQuickItem *carousel = findItem(page, "planCarousel");
    ASSERT_NE(carousel, nullptr);
    // The arrow keys reach the carousel only while it has the active focus, so the test waits for
    // that before it sends any.
    carousel->forceActiveFocus();
    ASSERT_TRUE(waitUntil([&] { return carousel->hasActiveFocus(); }));
    QTest::keyClick(&window.view, Qt::Key_Left);
    EXPECT_EQ(carousel->property("currentIndex").toInt(), 2);  // wrapped round from the first of three
    // Going back may take the page, and the carousel with it, while the key is still being sent.
    const QPointer<QQuickItem> held(carousel);
    QTest::keyClick(&window.view, Qt::Key_Left, Qt::AltModifier);
    // Index 2 shows that the carousel left the key with Alt alone; taken as a plain Left it would
    // have moved on to 1. The pointer turns null if the carousel is destroyed, and then there is
    // nothing to check.
    if (held) EXPECT_EQ(held->property("currentIndex").toInt(), 2);
    // The old page may be gone by now, so its pointer is only compared and not followed.
    EXPECT_TRUE(waitUntil([&] { return nav.currentPage() != page; }));
}

TEST_F(SubscriptionPageTest, TheMouseTurnsThePlansWithArrowsASidewaysWheelAndAClickOnACardBeside) {
    signInAs(2);
    ASSERT_NE(openPlans(), nullptr);
    settle(300);
    QQuickItem *page = nav.currentPage();
    QQuickItem *carousel = findItem(page, "planCarousel");
    ASSERT_NE(carousel, nullptr);
    // Gives the middle of an item in window coordinates, which the mouse functions of QTest
    // expect.
    auto at = [&](QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    // Sends one wheel step, lets the turn finish and returns the index then reached. Reading it at
    // once could catch the value from before the turn.
    auto wheel = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
        testsupport::wheel(carousel, delta, modifiers);
        settle(400);
        return carousel->property("currentIndex").toInt();
    };
    const int start = carousel->property("currentIndex").toInt();
    ASSERT_EQ(start, 0);

    // The arrows show only while the pointer is over the carousel, so it is moved there before
    // they are waited for and clicked.
    QTest::mouseMove(&window.view, at(carousel));
    QQuickItem *right = findItem(carousel, "planRightArrow");
    QQuickItem *left = findItem(carousel, "planLeftArrow");
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(waitUntil([&] { return right->isVisible(); }));
    QTest::mouseClick(&window.view, Qt::LeftButton, Qt::NoModifier, at(right));
    ASSERT_TRUE(waitUntil([&] { return carousel->property("currentIndex").toInt() == 1; }));
    QTest::mouseClick(&window.view, Qt::LeftButton, Qt::NoModifier, at(left));
    ASSERT_TRUE(waitUntil([&] { return carousel->property("currentIndex").toInt() == 0; }));

    // The three steps build on each other. Shift makes the downward step a sideways one and goes
    // from 0 to 1, a sideways step the other way returns to 0, and the same downward step without
    // Shift leaves the index at 0.
    EXPECT_EQ(wheel(QPoint(0, -120), Qt::ShiftModifier), 1);
    EXPECT_EQ(wheel(QPoint(120, 0), Qt::NoModifier), 0);
    EXPECT_EQ(wheel(QPoint(0, -120), Qt::NoModifier), 0);  // a plain wheel is the page's

    // The card peeking in on the right comes to the middle; nothing is bought.
    QQuickItem *peek = findItem(carousel, "planPeek1");
    ASSERT_NE(peek, nullptr);
    // Only a thin strip of it shows at the carousel's edge, below the arrow.
    const QPoint visiblePart = peek->mapToScene(QPointF(peek->width() * 0.02, peek->height() * 0.85)).toPoint();
    QTest::mouseClick(&window.view, Qt::LeftButton, Qt::NoModifier, visiblePart);
    ASSERT_TRUE(waitUntil([&] { return carousel->property("currentIndex").toInt() == 1; }));
    settle(300);
    EXPECT_TRUE(stubs->opened.isEmpty());
    EXPECT_FALSE(nav.current().name == "DataUpdateDialog");
}

// At 1280 and 900 wide every word the carousel shows lies whole inside it, on one card only, and
// the arrows that show while the pointer is over it cover none of them.
TEST_F(SubscriptionPageTest, TheCarouselCutsNoWordAndItsArrowsCoverNone) {
    // The language is shared by the whole process. A destructor puts it back even when a failed
    // ASSERT leaves the test early.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    signInAs(2);
    const struct {
        int width;
        const char *language;
    } cases[] = {{1280, "en"}, {900, "en"}, {1280, "ar"}, {900, "ar"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.language);
        Translations::instance().setLanguage(QLatin1String(c.language));
        window.view.resize(c.width, 720);
        ASSERT_NE(openPlans(), nullptr);
        settle(400);
        QQuickItem *carousel = findItem(nav.currentPage(), "planCarousel");
        ASSERT_NE(carousel, nullptr);
        // Texts, arrows and carousel have different parents, so their boxes can be compared only
        // once they are in scene coordinates.
        const QRectF box = carousel->mapRectToScene(QRectF(0, 0, carousel->width(), carousel->height()));
        QTest::mouseMove(&window.view, box.center().toPoint());
        QQuickItem *left = findItem(carousel, "planLeftArrow");
        QQuickItem *right = findItem(carousel, "planRightArrow");
        ASSERT_TRUE(left && right);
        ASSERT_TRUE(waitUntil([&] { return left->isVisible() && right->isVisible(); }));
        const auto sceneBox = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        // What the viewer can read: a text shown, through every layer above it up to the carousel.
        const auto readable = [&](QQuickItem *item) {
            if (!item->isVisible() || item->property("text").toString().isEmpty() || !item->inherits("QQuickText"))
                return false;
            qreal opacity = 1;
            for (QQuickItem *up = item; up && up != carousel; up = up->parentItem()) opacity *= up->opacity();
            return opacity > 0.01;
        };
        int words = 0;
        // The walk calls itself, which needs a std::function rather than a plain lambda. Children
        // are visited even if their parent is no readable text, because the words sit deep inside
        // containers.
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (readable(item)) {
                ++words;
                const QRectF text = sceneBox(item);
                const QString what = item->property("text").toString();
                EXPECT_TRUE(box.contains(text)) << what.toStdString() << " is cut by the carousel's edge";
                EXPECT_FALSE(text.intersects(sceneBox(left)) || text.intersects(sceneBox(right)))
                    << what.toStdString() << " lies under an arrow";
            }
            for (QQuickItem *child : item->childItems()) look(child);
        };
        look(carousel);
        // If the walk found no text, none of the checks inside it would have run and the test
        // would pass without proof. The minimum count prevents that.
        EXPECT_GE(words, 6);  // the centred card's name, price, benefits and button
        nav.pop();
        settle(100);
    }
}

TEST_F(SubscriptionPageTest, ClosingThePageEmptiesThePlans) {
    SubscriptionState *state = openPlans();
    ASSERT_NE(state, nullptr);
    // The list has to be filled before the page closes, or its being empty afterwards would show
    // nothing.
    ASSERT_FALSE(Holders::subscription()->subscriptionModel().result.isEmpty());
    nav.pop();
    settle();
    EXPECT_TRUE(Holders::subscription()->subscriptionModel().result.isEmpty());
    // The provider ends up empty and not loading, a state that a new page could take for a
    // finished load. This is why openPlans sets it to loading before it opens the page.
    EXPECT_FALSE(Holders::subscription()->loading());
}
