// The navigation routines and the content-access gate against stub pages.
#include "model/profilemodel.h"
#include "navigation/navigationutils.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/profileprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/subscriptionprovider.h"
#include "provider/videodetailsprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/sessionutils.h"

namespace routinestest {
namespace {

using Args = QVariantMap;

// Which holders had their loading flag raised: "video", "show", "clips".
QStringList raisedFlags() {
    QStringList raised;
    if (Holders::videoDetails()->loading()) raised << QStringLiteral("video");
    if (Holders::showDetails()->loading()) raised << QStringLiteral("show");
    if (Holders::clips()->loading()) raised << QStringLiteral("clips");
    return raised;
}

class NavigationTest : public RoutinesTest {
protected:
    // Back to the calling page alone.
    void backToCaller() {
        while (nav.depth() > 1) nav.pop();
        settle(10);
        stubs->opened.clear();
    }
};

TEST_F(NavigationTest, OpenDetailsChoosesThePageByVideoAndSubVideoType) {
    struct Case {
        qint64 videoType;
        qint64 subVideoType;
        QString page;     // empty: nothing opens
        QString flag;     // the holder raised before the push
    };
    const Case cases[] = {
        {1, 0, "ContentVideoDetails", "video"}, {1, 2, "ContentVideoDetails", "video"},
        {2, 0, "ContentShowDetails", "show"},   {5, 1, "ContentVideoDetails", "video"},
        {6, 2, "ContentShowDetails", "show"},   {7, 1, "ContentVideoDetails", "video"},
        {6, 0, "", ""},                         {7, 3, "", ""},
        {8, 0, "Clips", "clips"},               {0, 1, "", ""},
        {3, 1, "", ""},                         {4, 2, "", ""},
        {9, 1, "", ""},                         {-1, 1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("videoType %1 subVideoType %2").arg(c.videoType).arg(c.subVideoType).toStdString());
        Holders::reset();
        QStringList flagsAtPush;
        stubs->onOpen = [&](const RouteInfo &) { flagsAtPush = raisedFlags(); };
        if (!c.page.isEmpty()) stubs->closeWith(c.page, {});
        auto done = start(Utils::openDetails(caller, QStringLiteral("details"), c.subVideoType, 3, 42, c.videoType));
        ASSERT_TRUE(waitUntil([&] { return done->done(); }));
        if (c.page.isEmpty()) {
            EXPECT_TRUE(stubs->opened.isEmpty());
            EXPECT_TRUE(raisedFlags().isEmpty());
            continue;
        }
        ASSERT_EQ(stubs->openedNames(), QStringList{c.page});
        EXPECT_EQ(flagsAtPush, QStringList{c.flag});
        const Args expected = c.page == QLatin1String("Clips")
            ? Args{{"clipId", 42}, {"fromPage", QString()}}
            : Args{{"videoId", 42}, {"subVideoType", c.subVideoType}, {"videoType", c.videoType}, {"typeId", 3}};
        const Args &sent = stubs->opened[0].args;
        EXPECT_EQ(sent.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(sent.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        EXPECT_EQ(nav.depth(), 1);
        stubs->opened.clear();
    }
}

TEST_F(NavigationTest, DetailsWithReplaceTakesTheCallingPagesPlace) {
    nav.pushPage(QStringLiteral("Caller"));
    QQuickItem *second = nav.currentPage();
    start(Utils::openDetailsWithReplace(second, QStringLiteral("details"), 0, 1, 7, 1));
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ContentVideoDetails"); }));
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.routes().first().name, QStringLiteral("Caller"));
}

TEST_F(NavigationTest, ARoutineOfAPageThatIsGoneOpensNothing) {
    nav.pushPage(QStringLiteral("Caller"));
    QPointer<QQuickItem> gone = nav.currentPage();
    nav.pop();
    settle(10);
    stubs->opened.clear();
    core::runTask(Utils::openDetails(gone, QStringLiteral("details"), 0, 1, 7, 1));
    core::runTask(Utils::openLogin(gone));
    core::runTask(Utils::openWebDialog(gone, QStringLiteral("cannotwatch"), QString()));
    settle(10);
    EXPECT_TRUE(stubs->opened.isEmpty());
    EXPECT_TRUE(raisedFlags().isEmpty());
    // The gate still refuses what may not play.
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    EXPECT_FALSE(core::runTask(Utils::checkSubsRentLogin(gone, 0, 1, 0, {}, {}, 0, {}, {}, {}, {}, {}, {}, {})));
    settle(10);
    EXPECT_TRUE(stubs->opened.isEmpty());
}

TEST_F(NavigationTest, TheGateLetsThroughOrOpensThePageThatMakesTheTitlePlayable) {
    struct Case {
        const char *what;
        bool signedIn;
        qint64 isPremium, isRent, isBuy, rentBuy;
        const char *subs;  // "subscription_status"; "" never stored
        const char *rent;  // "rent_status"
        bool plays;
        QString opens;
    };
    const Case cases[] = {
        {"signed out, free", false, 0, 0, 0, 0, "1", "1", true, ""},
        {"signed out, premium", false, 1, 0, 0, 0, "1", "1", false, "LoginSocial"},
        {"signed out, rent", false, 0, 1, 0, 0, "1", "1", false, "LoginSocial"},
        {"signed out, premium though bought", false, 1, 0, 1, 0, "1", "1", false, "LoginSocial"},
        {"premium without plan", true, 1, 0, 0, 0, "1", "1", false, "Subscription"},
        {"premium, subscriptions off", true, 1, 0, 0, 0, "0", "1", true, ""},
        {"premium, settings never fetched", true, 1, 0, 0, 0, "", "", true, ""},
        {"premium with plan", true, 1, 0, 1, 0, "1", "1", true, ""},
        {"premium and rent, rented", true, 1, 1, 0, 1, "1", "1", true, ""},
        {"premium and rent, neither", true, 1, 1, 0, 0, "1", "1", false, "Subscription"},
        {"premium and rent, renting off", true, 1, 1, 0, 0, "1", "0", false, "Subscription"},
        {"premium, rented but not for rent", true, 1, 0, 0, 1, "1", "1", false, "Subscription"},
        {"rent, not rented", true, 0, 1, 0, 0, "1", "1", false, "AllPayment"},
        {"rent, rented", true, 0, 1, 0, 1, "1", "1", true, ""},
        {"rent, renting off", true, 0, 1, 0, 0, "1", "0", true, ""},
        {"rent, bought plan does not cover it", true, 0, 1, 1, 0, "1", "1", false, "AllPayment"},
        {"premium flag 2 is not premium", true, 2, 0, 0, 0, "1", "1", true, ""},
        {"rent flag 2 is not for rent", true, 0, 2, 0, 0, "1", "1", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.signedIn) signIn();
        else signOut();
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QString::fromLatin1(c.subs));
        Utils::storeServerSetting(QStringLiteral("rent_status"), QString::fromLatin1(c.rent));
        const bool plays = core::runTask(Utils::checkSubsRentLogin(
            caller, c.isBuy, c.isPremium, c.isRent, QString(), QStringLiteral("5"), c.rentBuy, QStringLiteral("99"),
            QStringLiteral("com.velmora.rent"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("A & B"),
            QStringLiteral("1"), QStringLiteral("42")));
        EXPECT_EQ(plays, c.plays);
        if (c.opens.isEmpty()) {
            settle(10);
            EXPECT_TRUE(stubs->opened.isEmpty()) << stubs->openedNames().join(',').toStdString();
        } else {
            ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
            EXPECT_EQ(stubs->openedNames(), QStringList{c.opens});
        }
        if (c.opens == QLatin1String("AllPayment")) {
            const Args expected{{"payType", "Rent"},   {"producerId", "5"}, {"itemId", "42"},
                                {"price", "99"},       {"title", "A & B"},  {"typeId", "3"},
                                {"videoType", "1"},    {"subVideoType", "0"},
                                {"productPackage", "com.velmora.rent"}};
            EXPECT_EQ(stubs->opened[0].args, expected);
        }
        backToCaller();
    }
}

TEST_F(NavigationTest, PlansOpenTheCurrentPlanForAViewerWhoHoldsOne) {
    struct Case {
        int user;
        QString page;
        QString pageType;
    };
    for (const Case &c : {Case{standin::Server::kDemoUserId, "MySubscribedPlan", "subscribed"},
                          Case{standin::Server::kFreeUserId, "Subscription", "subscription"}}) {
        SCOPED_TRACE(c.page.toStdString());
        Holders::reset();
        Constant::userID = QString::number(c.user);
        core::runTask(Holders::profile()->getProfile(caller));
        bool loadingAtPush = false;
        stubs->onOpen = [&](const RouteInfo &) {
            loadingAtPush = c.page == QLatin1String("Subscription") ? Holders::subscription()->loading()
                                                                    : Holders::mySubscribedPlan()->loading();
        };
        stubs->closeWith(c.page, QStringLiteral("closed"));
        auto result = start(Utils::openSubscription(caller));
        ASSERT_TRUE(waitUntil([&] { return result->done() && !stubs->opened.isEmpty(); }));
        EXPECT_EQ(stubs->openedNames(), QStringList{c.page});
        EXPECT_EQ(stubs->opened[0].args, (Args{{"pageType", c.pageType}}));
        EXPECT_TRUE(loadingAtPush);
        // Only the plans page's result comes back.
        EXPECT_EQ(result->value->toString(), c.page == QLatin1String("Subscription") ? "closed" : "");
        backToCaller();
    }
}

TEST_F(NavigationTest, SignInIsOpenedOnlyForAViewerWhoIsSignedOut) {
    EXPECT_TRUE(Utils::checkLoginUser(caller));
    settle(10);
    EXPECT_TRUE(stubs->opened.isEmpty());
    signOut();
    EXPECT_FALSE(Utils::checkLoginUser(caller));
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->openedNames(), QStringList{"LoginSocial"});
}

TEST_F(NavigationTest, WebDialogsSlideUpForSignInOnlyAndIgnoreTapsOutside) {
    for (const QString &type : {QStringLiteral("loginsocial"), QStringLiteral("cannotwatch")}) {
        SCOPED_TRACE(type.toStdString());
        auto result = start(Utils::openWebDialog(caller, type, QStringLiteral("+1 555")));
        ASSERT_EQ(nav.current().name, QStringLiteral("WebDialogs"));
        EXPECT_EQ(nav.current().kind, QStringLiteral("dialog"));
        EXPECT_EQ(nav.current().arguments, (Args{{"dialogType", type}, {"text", "+1 555"}}));
        QQuickItem *frame = nav.currentPage()->parentItem()->parentItem();
        EXPECT_EQ(frame->property("entrance").toString(), type == QLatin1String("loginsocial") ? "slideUp" : "none");
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(nav.requestBack());
        EXPECT_EQ(nav.depth(), 2);
        nav.pop(QStringLiteral("done"));
        ASSERT_TRUE(waitUntil([&] { return result->done(); }));
        EXPECT_EQ(result->value->toString(), QStringLiteral("done"));
    }
}

TEST_F(NavigationTest, TheMainFrameBecomesTheOnlyPage) {
    nav.pushPage(QStringLiteral("Caller"));
    stubs->opened.clear();
    start(Utils::redirectToMainPage(nav.currentPage()));
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("Bottombar"); }));
    settle(10);
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(stubs->openedNames(), QStringList{"Bottombar"});
}

TEST_F(NavigationTest, RentedTitlesAndOtherPagesOpenOnTopAndExitClosesOnlyWhatCanClose) {
    auto purchases = start(Utils::openRentPurchase(caller));
    ASSERT_TRUE(waitUntil([&] { return purchases->done(); }));  // does not wait for the page
    EXPECT_EQ(nav.current().name, QStringLiteral("MyPurchaselist"));
    EXPECT_EQ(nav.current().arguments, (Args{{"pageType", "purchase"}}));
    Utils::exitPage(caller);
    EXPECT_EQ(nav.depth(), 1);
    Utils::exitPage(caller);
    EXPECT_EQ(nav.depth(), 1);

    stubs->closeWith(QStringLiteral("PlayerVimeo"), false);
    auto pushed = start(Utils::pushWebPage(caller, QStringLiteral("PlayerVimeo"), {{"x", 1}}));
    ASSERT_TRUE(waitUntil([&] { return pushed->done(); }));
    EXPECT_EQ(*pushed->value, QVariant(false));
}

}  // namespace
}  // namespace routinestest
