/*
 * Drives the process-wide Navigator through a real QML window and checks its route stack, the
 * values handed back to awaiting tasks, the events its observer reports and which pages are drawn.
 * The fixture registers the fixture pages by name, shows the main window and resets the navigator
 * around each test, because the singleton's state would otherwise carry over. Tests start a
 * navigation through `open`, which spawns the returned task and gives back a slot that fills when
 * the route closes. Since that value may arrive later than the call that closed the route, tests
 * wait for the slot before reading it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <chrono>

#include "common/quickwindow.h"
#include "core/clock.h"
#include "core/task.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/pageregistry.h"

using namespace std::chrono_literals;

namespace {

// The directory macro must expand to a string literal, because it is joined to "/ui/" at compile
// time.
QUrl fixturePage(const char *file) {
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/") + QLatin1String(file));
}

// Records what the route observer reports, as "push A", "pop B", ...
struct ObserverLog : QObject {
    QStringList events;
    // Each connection uses the log itself as context object, so Qt drops it when the log goes out
    // of scope, while the observer lives on with the navigator. A replacement delivers the new
    // route first and the old one second, so putting A in place of B reads "replace B by A".
    explicit ObserverLog(RouteObserver *observer) {
        connect(observer, &RouteObserver::didPush, this,
                [this](const RouteInfo &r, const RouteInfo &) { events << "push " + r.name; });
        connect(observer, &RouteObserver::didPop, this,
                [this](const RouteInfo &r, const RouteInfo &) { events << "pop " + r.name; });
        connect(observer, &RouteObserver::didReplace, this,
                [this](const RouteInfo &n, const RouteInfo &o) { events << "replace " + o.name + " by " + n.name; });
        connect(observer, &RouteObserver::didRemove, this,
                [this](const RouteInfo &r, const RouteInfo &) { events << "remove " + r.name; });
    }
};

class NavigatorTest : public ::testing::Test {
protected:
    // Pages are registered before any test pushes them by name. The window has to load before the
    // reset; if it does not, the fatal assertion ends the setup and GoogleTest skips the test
    // body.
    void SetUp() override {
        PageRegistry::instance().registerPage(QStringLiteral("A"), fixturePage("PageA.qml"));
        PageRegistry::instance().registerPage(QStringLiteral("B"), fixturePage("PageB.qml"));
        PageRegistry::instance().registerPage(QStringLiteral("Sheet"), fixturePage("Sheet.qml"));
        PageRegistry::instance().registerPage(QStringLiteral("Broken"), fixturePage("Broken.qml"));
        ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
        nav.reset();
    }
    // Runs before the fixture's members are destroyed, so the routes are dropped while the window
    // still exists.
    void TearDown() override { nav.reset(); }

    // Keeps a task running until its route closes; `result` gets its value.
    static QCoro::Task<> awaitInto(QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> result) {
        // The parameters are taken by value so that they live in the coroutine frame across the
        // suspension. If the task throws, emplace is not reached and the slot stays empty.
        result->emplace(co_await std::move(task));
    }
    // The slot has two levels: an empty optional means the route is still open, and a filled one
    // holding an invalid QVariant means it closed without a result. It is shared because many
    // tests drop the returned pointer while the spawned coroutine still needs somewhere to write.
    std::shared_ptr<std::optional<QVariant>> open(QCoro::Task<QVariant> task) {
        auto result = std::make_shared<std::optional<QVariant>>();
        core::spawn(awaitInto(std::move(task), result), "test");
        return result;
    }

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
};

// The stack grows to A, B; popping with 7 fills only B's slot and leaves A waiting. The log is
// created before the first push, so it holds the complete sequence.
TEST_F(NavigatorTest, PopHandsTheResultToTheAwaitingTaskAndTheObserverSeesEachStep) {
    ObserverLog log(nav.routeObserver());
    auto a = open(nav.push(QStringLiteral("A")));
    auto b = open(nav.push(QStringLiteral("B"), {{QStringLiteral("number"), 42}}));
    ASSERT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.currentPage()->property("number").toInt(), 42);  // arguments are the page's properties

    EXPECT_TRUE(nav.pop(7));
    ASSERT_TRUE(testsupport::waitUntil([&] { return b->has_value(); }));
    EXPECT_EQ(b->value().toInt(), 7);
    EXPECT_FALSE(a->has_value());
    EXPECT_EQ(log.events, (QStringList{"push A", "push B", "pop B"}));

    // The last page stays: there is nothing to go back to.
    EXPECT_FALSE(nav.canPop());
    // A refused pop returns false and leaves the depth at 1, so the value 1 goes to nobody.
    EXPECT_FALSE(nav.pop(1));
    EXPECT_EQ(nav.depth(), 1);
}

// The load is suspended in its sleep when its page closes, and must notice that on waking instead
// of writing to the page. The manual clock makes that order certain: the pop comes first, and only
// then do the 500 ms pass.
TEST_F(NavigatorTest, CodeAwaitingAcrossThePagesClosingStopsAtItsGuard) {
    core::ManualClock clock;
    core::Clock::install(&clock);
    open(nav.push(QStringLiteral("A")));
    open(nav.push(QStringLiteral("B")));
    QQuickItem *page = nav.currentPage();

    // A screen's load: wait, then check the page before touching it.
    auto steps = std::make_shared<QStringList>();
    // The lambda captures nothing and receives its state as by-value parameters, which the
    // coroutine frame keeps alive over the sleep. The QPointer turns null if the item is deleted.
    auto load = [](QPointer<QQuickItem> page, std::shared_ptr<QStringList> steps) -> QCoro::Task<> {
        PageGuard guard(page);
        steps->append("started");
        co_await core::sleepFor(500ms);
        // The guard has to be asked again after each suspension, since the page can close during
        // it. Here B was popped meanwhile, so the second step is "stopped at guard".
        if (!guard) {
            steps->append("stopped at guard");
            co_return;
        }
        page->setProperty("number", 1);
        steps->append("touched page");
    };
    core::spawn(load(page, steps), "load");
    nav.pop();
    clock.advance(500ms);
    // The installed clock is a local variable, so it is taken out before the assertion below,
    // which may leave the function early.
    core::Clock::install(nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return steps->size() == 2; }));
    EXPECT_EQ(*steps, (QStringList{"started", "stopped at guard"}));
}

// The stack goes from A, B to A, A by the replacement and then to a single B. Routes that are
// dropped this way still finish their tasks, with an invalid QVariant as there is no result to
// give.
TEST_F(NavigatorTest, ReplaceAndRemoveAllCloseTheRoutesTheyDrop) {
    ObserverLog log(nav.routeObserver());
    auto a = open(nav.push(QStringLiteral("A")));
    auto b = open(nav.push(QStringLiteral("B")));
    auto c = open(nav.replace(QStringLiteral("A")));
    EXPECT_EQ(nav.depth(), 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return b->has_value(); }));
    EXPECT_FALSE(b->value().isValid());

    // Without a predicate no older route is kept. The observer hears of the push first and then of
    // one removal for each of the two A routes.
    auto d = open(nav.pushAndRemoveUntil(QStringLiteral("B")));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.current().name, QStringLiteral("B"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return a->has_value() && c->has_value(); }));
    EXPECT_FALSE(d->has_value());
    EXPECT_EQ(log.events, (QStringList{"push A", "push B", "replace B by A", "push B", "remove A",
                                       "remove A"}));
}

// The predicate names the route to stop at: from A, B, B both B routes go, A stays, and the new B
// lands on it. `routes()` lists the bottom of the stack first.
TEST_F(NavigatorTest, PushAndRemoveUntilKeepsTheRoutesItIsToldTo) {
    open(nav.push(QStringLiteral("A")));
    open(nav.push(QStringLiteral("B")));
    open(nav.push(QStringLiteral("B")));
    open(nav.pushAndRemoveUntil(QStringLiteral("B"), {}, Navigator::Transition::None,
                                [](const RouteInfo &r) { return r.name == QLatin1String("A"); }));
    QStringList names;
    for (const RouteInfo &r : nav.routes()) names << r.name;
    EXPECT_EQ(names, (QStringList{"A", "B"}));
}

// A full page hides the one below it, while a modal sheet does not. Closing B at the end must make
// A visible again.
TEST_F(NavigatorTest, OnlyTheTopPageAndTheModalRoutesAboveItAreDrawn) {
    open(nav.push(QStringLiteral("A")));
    QQuickItem *a = nav.currentPage();
    open(nav.push(QStringLiteral("B")));
    QQuickItem *b = nav.currentPage();
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    auto sheet = open(nav.showBottomSheet(QStringLiteral("Sheet")));
    EXPECT_TRUE(b->isVisible());  // a sheet leaves the page below it in view
    EXPECT_TRUE(nav.currentPage()->isVisible());
    nav.pop(QStringLiteral("chosen"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->has_value(); }));
    EXPECT_EQ(sheet->value().toString(), QStringLiteral("chosen"));

    nav.pop();
    EXPECT_TRUE(a->isVisible());
}

TEST_F(NavigatorTest, TheBarrierClosesADismissibleSheetWithoutAResultAndNotAFixedDialog) {
    open(nav.push(QStringLiteral("A")));
    auto sheet = open(nav.showBottomSheet(QStringLiteral("Sheet")));
    // The point lies near the top of the window and has to miss the sheet, so that the barrier
    // gets the click. A change to the size of the window or the sheet may call for another point.
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, QPoint(640, 50));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->has_value(); }));
    EXPECT_FALSE(sheet->value().isValid());
    EXPECT_EQ(nav.depth(), 1);

    open(nav.showDialog(QStringLiteral("Sheet"), {}, {.barrierDismissible = false}));
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, QPoint(640, 50));
    QTest::keyClick(&window.view, Qt::Key_Escape);
    // Showing that nothing closes takes a wait that runs out. The page and the dialog make a depth
    // of 2, and neither the click nor Escape may change it within the limit.
    EXPECT_FALSE(testsupport::waitUntil([&] { return nav.depth() != 2; }, 300));
}

// The exception type tells the two failures apart: an unregistered name gives invalid_argument, a
// registered page whose QML does not build gives runtime_error. `runTask` passes the exception on
// to the caller, and the stack keeps its single page A.
TEST_F(NavigatorTest, APageThatCannotBeBuiltFailsItsTaskAndOpensNothing) {
    open(nav.push(QStringLiteral("A")));
    EXPECT_THROW(core::runTask(nav.push(QStringLiteral("NoSuchPage"))), std::invalid_argument);
    EXPECT_THROW(core::runTask(nav.push(QStringLiteral("Broken"))), std::runtime_error);
    EXPECT_EQ(nav.depth(), 1);
}

TEST_F(NavigatorTest, APageStillBeingPreparedOpensWhenPushed) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Prepared.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { objectName: \"preparedPage\" }\n");
    // Closing flushes the text to disk, so the page is complete before the navigator reads it.
    file.close();
    PageRegistry::instance().registerPage(QStringLiteral("Prepared"), QUrl::fromLocalFile(file.fileName()));
    // Pushed before the event loop could hear that the reading off the thread is done.
    nav.prepare(QStringLiteral("Prepared"));
    open(nav.push(QStringLiteral("Prepared")));
    ASSERT_NE(nav.currentPage(), nullptr);
    EXPECT_EQ(nav.currentPage()->objectName(), QStringLiteral("preparedPage"));
    // The registry outlives the test but the temporary folder does not, so the entry is taken out
    // again.
    PageRegistry::instance().unregisterPage(QStringLiteral("Prepared"));
}

}  // namespace
