// The main frame, the no-connection screen and the intro pages in the running client.
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QTest>

#include "pages/bottombarstate.h"
#include "pages/introstate.h"
#include "pages/nointernetstate.h"
#include "platform/fakeapplicationexit.h"
#include "platform/fakeconnectivity.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/sharedpre.h"
#include "webservice/dioclient.h"

using namespace startuptest;
using namespace std::chrono_literals;
using platform::ConnectivityResult;

namespace {

// The state of the page on top.
template <class State>
State *currentState() {
    // The search covers the top page alone, at any depth and by type. The result is null before
    // the first page is up and whenever another kind of page is on top, so a wait has to test it
    // before using it.
    QQuickItem *current = Navigator::instance().currentPage();
    return current ? current->findChild<State *>() : nullptr;
}

// The items named `objectName` below `root` on screen, in drawing order.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &objectName) {
    QList<QQuickItem *> found;
    if (!root) return found;
    if (root->objectName() == objectName) found << root;
    // The walk follows the visual children, not the QObject ones, since delegates made by a
    // Repeater hang below their visual parent. An item comes before its children and siblings keep
    // their order, so the labels of the bar come out from first to last.
    for (QQuickItem *child : root->childItems()) found += itemsNamed(child, objectName);
    return found;
}

// With no snack bar, or one without a message, this is an empty string; the back test reads that
// as the warning being gone.
QString snackBarKey() { return Messenger::instance().snackBar().value(QStringLiteral("message")).toString(); }

QString textOf(const QString &objectName) {
    QQuickItem *current = Navigator::instance().currentPage();
    QObject *item = current ? current->findChild<QObject *>(objectName) : nullptr;
    return item ? item->property("shownText").toString() : QStringLiteral("<none>");
}

QStringList pagesOf(const QVariantList &tabs) {
    QStringList pages;
    for (const QVariant &tab : tabs) pages << tab.toMap().value(QStringLiteral("page")).toString();
    return pages;
}

TEST(BottombarTabs, TheRentStoreOnlyWithRentingOnAndNoKidsProfile) {
    // The store needs both conditions: "1" as the rent setting and a profile known not to be a
    // kid's. An unset kid flag counts like a kid's profile, and an empty setting like "0".
    const QStringList withStore{"Home", "Find", "Clips", "RentStore", "MySpace"};
    const QStringList withoutStore{"Home", "Find", "Clips", "MySpace"};
    const struct {
        QString rent;
        std::optional<bool> kid;
        QStringList pages;
    } cases[] = {
        {"1", false, withStore},       {"1", true, withoutStore}, {"1", std::nullopt, withoutStore},
        {"0", false, withoutStore},    {"", false, withoutStore},
    };
    for (const auto &c : cases) {
        QStringList pages;
        for (const auto &tab : BottombarState::tabsFor(c.rent, c.kid)) pages << tab.page;
        // The failing row is named by its setting and its kid flag, where -1 stands for the unset
        // flag.
        EXPECT_EQ(pages, c.pages) << c.rent.toStdString() << " " << (c.kid ? int(*c.kid) : -1);
    }
    // Clips is at index 2 with and without the store, because the store is put in after it.
    const auto clips = BottombarState::tabsFor("1", false).at(2);
    EXPECT_EQ(clips.args, (QVariantMap{{"clipId", 0}, {"fromPage", "bottom"}}));
}

class Frame : public StartupTest {
protected:
    // The seen mark has to be stored before launch(), otherwise the client opens the intro pages
    // and not the frame.
    void SetUp() override {
        StartupTest::SetUp();
        storeSeen();
    }
    BottombarState *frame() { return currentState<BottombarState>(); }
};

TEST_F(Frame, TheBarAndTheTabsComeFromOneReading) {
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    // The frame can be on top while its tabs are still empty, so being settled on the page is not
    // enough to read them.
    ASSERT_TRUE(waitFor([this] { return frame() && !frame()->tabs().isEmpty(); }));
    EXPECT_EQ(pagesOf(frame()->tabs()), (QStringList{"Home", "Find", "Clips", "RentStore", "MySpace"}));
    EXPECT_EQ(frame()->items(), frame()->tabs());
    // The labels in the bar, and the selected tab's screen (a placeholder until it is built).
    QStringList labels;
    for (QQuickItem *label : itemsNamed(Navigator::instance().currentPage(), QStringLiteral("barLabel")))
        labels << label->property("shownText").toString();
    // The labels are texts of their own and not the page names: Find is labelled "Search" and
    // RentStore "Rent".
    EXPECT_EQ(labels, (QStringList{"Home", "Search", "Clips", "Rent", "My Space"}));
    auto *body = Navigator::instance().currentPage()->findChild<QObject *>(QStringLiteral("tabBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(waitFor([body] { return body->property("item").value<QObject *>() != nullptr; }));
}

// The keyboard alone reaches every tab of the bar, moves along it with the arrows and chooses a
// tab with Enter or Space, as a click does.
TEST_F(Frame, TheKeyboardReachesEveryTabOfTheBarAndChoosesOne) {
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    ASSERT_TRUE(waitFor([this] { return frame() && !frame()->tabs().isEmpty(); }));
    QQuickView &view = window->view;
    // Without a focused item the name is empty, which matches no tab, so the loops below just go
    // on pressing.
    const auto focused = [&] {
        QQuickItem *item = view.activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // Backwards from where the page starts, the bar comes first: its tabs are the last stops.
    QStringList reached;
    // Other stops may come before or between the tabs, and one tab may be met twice, so only new
    // tab names are counted. The limit of 40 presses ends the loop if some tab cannot be reached.
    for (int i = 0; i < 40 && reached.size() < 5; ++i) {
        QTest::keyClick(&view, Qt::Key_Backtab);
        if (focused().startsWith(QLatin1String("barItem_")) && !reached.contains(focused())) reached << focused();
    }
    // Walking backwards meets the last tab first, so the expected order is that of the bar
    // reversed.
    EXPECT_EQ(reached, (QStringList{"barItem_MySpace", "barItem_RentStore", "barItem_Clips", "barItem_Find",
                                    "barItem_Home"}));
    // The focus mark shows on the tab that has the focus.
    QQuickItem *home = view.activeFocusItem();
    // The loop ended on the press that found the fifth tab, so the focus is still on Home and the
    // arrows below start from there.
    ASSERT_TRUE(home && home->objectName() == QLatin1String("barItem_Home"));
    QQuickItem *mark = nullptr;
    // The class name of a type written in QML carries a generated suffix, so only its beginning
    // can be compared.
    for (QQuickItem *child : home->childItems())
        if (QByteArray(child->metaObject()->className()).startsWith("FocusMark")) mark = child;
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    // Along the bar with the arrows, and no further than its ends.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("barItem_Find"));
    QTest::keyClick(&view, Qt::Key_Left);
    // The first Left goes from Find to Home and the second has nowhere to go. A bar that wrapped
    // round would be on MySpace here.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(focused(), QStringLiteral("barItem_Home"));
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("barItem_Clips"));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("barItem_RentStore"));
    // The arrows have moved the focus three tabs along, yet the selection is still Home: moving
    // and choosing are separate steps.
    EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
    QTest::keyClick(&view, Qt::Key_Space);
    // Index 3 is RentStore, counting Home as 0, Find as 1 and Clips as 2.
    EXPECT_TRUE(advanceUntil([] { return Holders::bottombar()->bottomNavIndex() == 3; }, 1s));
    // Back to the first tab, from wherever the chosen screen put the focus.
    for (int i = 0; i < 40 && focused() != QLatin1String("barItem_Home"); ++i) QTest::keyClick(&view, Qt::Key_Backtab);
    ASSERT_EQ(focused(), QStringLiteral("barItem_Home"));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(advanceUntil([] { return Holders::bottombar()->bottomNavIndex() == 0; }, 1s));
}

TEST_F(Frame, TheHomeIsMadeHiddenWhileTheTabsWaitAndIsTheScreenShownWhenTheyFill) {
    launch();
    // This stops as soon as the frame is on top, to catch the time in which its tabs are still
    // empty. The check of the empty tabs below fails if the clock has run too far.
    ASSERT_TRUE(advanceUntil([] { return top() == QStringLiteral("Bottombar"); }, 10s));
    QQuickItem *framePage = Navigator::instance().currentPage();
    auto *body = framePage->findChild<QQuickItem *>(QStringLiteral("tabBody"));
    auto *waiting = framePage->findChild<QQuickItem *>(QStringLiteral("frameLoading"));
    ASSERT_TRUE(body && waiting);
    // The item is read anew on each call, so a screen that was swapped for another shows up in the
    // last comparison.
    const auto shown = [body] { return body->property("item").value<QQuickItem *>(); };
    ASSERT_TRUE(waitFor([&] { return shown() != nullptr; }));
    ASSERT_TRUE(frame()->tabs().isEmpty());
    // The guarded pointer turns null if the screen is destroyed. A plain pointer could match a
    // rebuilt screen that happened to get the same address.
    const QPointer<QQuickItem> home = shown();
    EXPECT_EQ(home->objectName(), QStringLiteral("homePage"));
    EXPECT_FALSE(body->isVisible());
    EXPECT_TRUE(waiting->isVisible());

    ASSERT_TRUE(advanceUntil([this] { return !frame()->tabs().isEmpty(); }, 2s));
    EXPECT_TRUE(body->isVisible());
    EXPECT_FALSE(waiting->isVisible());
    // The same object must still be there: filling the tabs shows the home made earlier and does
    // not build a second one.
    EXPECT_EQ(shown(), home.data());
}

TEST_F(Frame, BackGoesHomeThenWarnsThenExitsWithinTwoSeconds) {
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    // Starting on the second tab gives the first back somewhere to go other than out of the
    // client.
    Holders::bottombar()->setBottomNavIndex(1);
    // The frame sent the home's reads ahead of its home tab; the back must ask for them itself.
    DioClient::instance().dropEarly();
    // Requests made during the launch must not count as the reads that the back asks for.
    server().clearJournal();

    EXPECT_FALSE(Navigator::instance().requestBack());
    EXPECT_TRUE(waitFor([] { return Holders::bottombar()->bottomNavIndex() == 0; }));
    EXPECT_TRUE(waitFor([] { return requested("get_banner") && requested("section_list"); }));
    // Going back to the home tab uses up this press, so the warning is left for the next one.
    EXPECT_TRUE(Messenger::instance().snackBar().isEmpty());

    Navigator::instance().requestBack();
    EXPECT_EQ(snackBarKey(), QStringLiteral("exit_warning"));
    // The warning lasts two seconds: 2100 ms is just past its end, and the 1900 ms further down
    // just inside it.
    advance(2100ms);
    EXPECT_EQ(snackBarKey(), QString());
    Navigator::instance().requestBack();  // too late: a new warning
    EXPECT_EQ(snackBarKey(), QStringLiteral("exit_warning"));
    EXPECT_EQ(exits->exits, 0);
    advance(1900ms);
    Navigator::instance().requestBack();
    EXPECT_EQ(exits->exits, 1);
    EXPECT_EQ(routes(), QStringList{QStringLiteral("Bottombar")});
}

TEST_F(Frame, AReportWithoutAUsableLinkReplacesEverythingWithTheNoConnectionScreen) {
    const struct {
        const char *name;
        QList<ConnectivityResult> report;
        QString top;
    } cases[] = {
        {"bluetooth only", {ConnectivityResult::Bluetooth}, "NoInternet"},
        {"vpn only", {ConnectivityResult::Vpn}, "NoInternet"},
        {"no link", {ConnectivityResult::None}, "NoInternet"},
        {"empty report", {}, "Bottombar"},
        {"wifi beside a vpn", {ConnectivityResult::Vpn, ConnectivityResult::Wifi}, "Bottombar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a client of its own. Calling the two by hand stays balanced, because the
        // test's own SetUp comes before the first TearDown here and its own TearDown follows the
        // last SetUp.
        TearDown();
        SetUp();
        launch();
        ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
        // A second page on the stack shows whether the whole stack is replaced or just its top.
        Navigator::instance().pushPage(QStringLiteral("LoginSocial"));
        links->setLinks(c.report);
        QCoreApplication::processEvents();
        // One usable link is enough, so Wi-Fi beside a VPN changes nothing. An empty report is not
        // taken as a loss either, unlike a report that says None.
        if (c.top == QStringLiteral("NoInternet"))
            EXPECT_EQ(routes(), QStringList{QStringLiteral("NoInternet")});
        else
            EXPECT_EQ(routes(), (QStringList{QStringLiteral("Bottombar"), QStringLiteral("LoginSocial")}));
    }
}

TEST_F(Frame, ABriefLossReturnsToANewFrameAtTheFirstPoll) {
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    // The spy is made after the frame is up and before the link goes, so it counts no picture
    // drawn during the launch.
    QSignalSpy drawn(&window->view, &QQuickWindow::frameSwapped);
    links->setLinks({ConnectivityResult::None});
    // No events are processed in between: the report replaces the pages before setLinks() returns.
    ASSERT_EQ(top(), QStringLiteral("NoInternet"));
    // The screen polls from its first picture on, which a busy machine may take a while to draw.
    ASSERT_TRUE(waitFor([&drawn] { return !drawn.isEmpty(); }));
    // Within the holder's 3-second grace the link is still down: the screen says so and stays.
    advance(1000ms);
    EXPECT_EQ(routes(), QStringList{QStringLiteral("NoInternet")});
    EXPECT_EQ(textOf(QStringLiteral("noInternetTitle")), QStringLiteral("No internet connection"));
    // The link back before the grace ran out: the next poll brings a new frame. The clock stops
    // before a second poll could come, so a frame that needed one never comes; building the frame
    // may take a while of real time on a busy machine.
    links->setLinks({ConnectivityResult::Wifi});
    // The interval is the screen's own constant, so this margin still allows one poll and not two
    // if the interval is changed.
    advance(NoInternetState::kPollInterval + 50ms);
    EXPECT_TRUE(waitFor([] { return routes() == QStringList{QStringLiteral("Bottombar")}; }));
}

TEST_F(Frame, ALastingLossKeepsTheNoConnectionScreenUntilTheLinkReturns) {
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    links->setLinks({ConnectivityResult::None});
    ASSERT_EQ(top(), QStringLiteral("NoInternet"));
    // Across the grace, when the holder goes offline, and long after.
    for (const std::chrono::milliseconds step : {200ms, 2800ms, 200ms, 10000ms}) {
        // The steps add up to 200, 3000, 3200 and 13200 ms after the loss: early in the 3-second
        // grace, at its end, just past it and long past it.
        advance(step);
        EXPECT_EQ(routes(), QStringList{QStringLiteral("NoInternet")});
        EXPECT_EQ(textOf(QStringLiteral("noInternetTitle")), QStringLiteral("No internet connection"));
    }
    links->setLinks({ConnectivityResult::Ethernet});
    // Even after a long loss nobody has to tap: the screen notices the link by itself within 250
    // ms of the app clock.
    EXPECT_TRUE(advanceUntil([] { return routes() == QStringList{QStringLiteral("Bottombar")}; }, 250ms));
    // The new frame starts with empty tabs, so the clock is moved on before waiting in real time
    // for them to fill.
    advance(600ms);
    EXPECT_TRUE(waitFor([this] { return frame() && !frame()->tabs().isEmpty(); }));
}

TEST_F(Frame, OfflineTheScreenWaitsAndRetryDoesNothingUntilTheLinkReturns) {
    // The link is down before the launch, so the start itself has to choose this screen; there is
    // no frame to replace.
    links->setLinks({ConnectivityResult::None});
    launch();
    ASSERT_TRUE(settle({QStringLiteral("NoInternet")}));
    EXPECT_EQ(textOf(QStringLiteral("noInternetTitle")), QStringLiteral("No internet connection"));
    auto *screen = currentState<NoInternetState>();
    ASSERT_NE(screen, nullptr);
    // This is the retry. With the link still down it must leave the route as it is, even a second
    // later.
    screen->goHome();
    advance(1s);
    EXPECT_EQ(routes(), QStringList{QStringLiteral("NoInternet")});

    // The downloads open above; the returning link replaces both.
    screen->openDownloads();
    ASSERT_EQ(routes(), (QStringList{QStringLiteral("NoInternet"), QStringLiteral("MyDownloads")}));
    EXPECT_EQ(Navigator::instance().current().arguments.value(QStringLiteral("fromPage")).toString(), QStringLiteral("home"));
    links->setLinks({ConnectivityResult::Ethernet});
    // The screen goes on watching the link while another page covers it, or the stack would stay
    // at two pages here.
    EXPECT_TRUE(advanceUntil([] { return routes() == QStringList{QStringLiteral("Bottombar")}; }, 200ms));
    advance(600ms);
    EXPECT_TRUE(waitFor([this] { return frame() && !frame()->tabs().isEmpty(); }));
}

// The seen mark is not stored here, which is what makes the launch end on the intro.
class Intro : public StartupTest {
protected:
    IntroState *intro() { return currentState<IntroState>(); }
    void open() {
        launch();
        ASSERT_TRUE(settle({QStringLiteral("Intro")}));
        // The pages can arrive after the screen is up, and the tests move to position 2, which
        // exists only once all three are there.
        ASSERT_TRUE(waitFor([this] { return intro() && intro()->pageCount() == 3; }));
    }
};

TEST_F(Intro, NextNextGetStartedAndSkipOnAllButTheLastPage) {
    open();
    const struct {
        int position;
        QString button;
        bool skip;
    } pages[] = {{0, "Next", true}, {1, "Next", true}, {2, "Get Started", false}};
    for (const auto &p : pages) {
        intro()->setPosition(p.position);
        // The label and the skip button are read after the pending events, so that updates queued
        // by the new position have been applied.
        QCoreApplication::processEvents();
        EXPECT_EQ(textOf(QStringLiteral("introMainLabel")), p.button) << p.position;
        auto *skip = Navigator::instance().currentPage()->findChild<QQuickItem *>(QStringLiteral("introSkip"));
        // On the last page the skip button is hidden but still exists, so it must be found before
        // its visibility means anything.
        ASSERT_NE(skip, nullptr);
        EXPECT_EQ(skip->isVisible(), p.skip) << p.position;
    }
    // The loop has left the intro on its last page. Looking through the pages alone does not store
    // the mark; the tap that follows does.
    EXPECT_FALSE(SharedPre().read(QStringLiteral("seen")).has_value());
    intro()->mainButtonTapped();
    // The mark is stored by the time the tap returns, while the change to the frame may take
    // longer and is waited for.
    EXPECT_EQ(SharedPre().read(QStringLiteral("seen")), QStringLiteral("1"));
    EXPECT_TRUE(waitFor([] { return routes() == QStringList{QStringLiteral("Bottombar")}; }));
}

TEST_F(Intro, NextOnAnEarlierPageStaysAndSkipLeaves) {
    open();
    // The intro opens on its first page, so this tap is a "Next" and must neither leave the intro
    // nor store the mark.
    intro()->mainButtonTapped();
    EXPECT_EQ(routes(), QStringList{QStringLiteral("Intro")});
    EXPECT_FALSE(SharedPre().read(QStringLiteral("seen")).has_value());
    intro()->skip();
    // Skipping stores the same mark as finishing, so the intro counts as seen either way.
    EXPECT_EQ(SharedPre().read(QStringLiteral("seen")), QStringLiteral("1"));
    EXPECT_TRUE(waitFor([] { return routes() == QStringList{QStringLiteral("Bottombar")}; }));
}

}  // namespace
