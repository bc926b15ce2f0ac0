// The home page when its first load gets no usable reply: the error state in place of
// placeholders or an empty catalogue, and a retry (its button, F5, a pull) that loads the page
// once the backend is back.
#include <QQuickItem>
#include <QtTest/QTest>
#include <functional>

#include "common/backendfailures.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/bottombarstate.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "support.h"
#include "utils/navigator.h"

using namespace hometest;

namespace {

// True once none of the four loading flags is up, whether the loads succeeded or failed. It can
// also hold before a load has begun, so the waits below pair it with a sign of the outcome, such
// as the page view, a request count or a visible item.
bool settledLoads() {
    SectionDataProvider *data = Holders::sectionData();
    return !Holders::home()->loading() && !data->loadingBanner() && !data->loadingSection() && !data->loadMore();
}

// The view name alone is not enough: the rows must have come and nothing may still be loading, so
// a page with an empty row list does not count as shown.
bool homeShown(const HomeState *state) {
    return state->pageView() == QLatin1String("page") && settledLoads() && !Holders::sectionData()->sectionList().isEmpty();
}

// The calls of the first load, each failing alone ("connection refused" takes the whole backend).
const struct {
    const char *name;
    // Handed to the Outage to pick the calls that fail; other tests here pass "*" to hit the whole
    // backend.
    const char *word;
} kFirstLoad[] = {
    {"content types", "get_type"},
    {"sections of the home tab", "section_list"},
};

TEST_F(HomeTest, EveryBackendFailureOfTheFirstLoadShowsTheErrorStateAndRetryLoadsTheHome) {
    for (const auto &call : kFirstLoad) {
        for (const auto &failure : backendfailures::kFailures) {
            SCOPED_TRACE(std::string(call.name) + " meets " + failure.name);
            // GoogleTest sets the fixture up once per test, so each pairing rebuilds it by hand to
            // get a true first load. The pass tears down the fixture it inherits, and the last one
            // is left for GoogleTest.
            TearDown();
            SetUp();
            {
                // The outage lasts as long as this block, which is why the retry after the closing
                // brace finds the backend answering.
                backendfailures::Outage outage(server(), call.word, failure.kind);
                state->start();
                ASSERT_TRUE(waitUntil([&] { return state->pageView() == QLatin1String("failed") && settledLoads(); }));
                // Retry does not pretend while the backend is still away.
                state->retry();
                ASSERT_TRUE(waitUntil([&] { return state->pageView() == QLatin1String("failed") && settledLoads(); }));
            }
            state->retry();
            ASSERT_TRUE(waitUntil([&] { return homeShown(state); }));
            // homeShown looks at the rows only; this checks that the content types arrived as
            // well.
            EXPECT_FALSE(Holders::home()->sectionTypeModel().result.isEmpty());
            EXPECT_FALSE(state->showEmptyPage());
        }
    }
}

// The start-up raises the types' loading flag on its own, late when the backend hangs: a home
// whose read has already failed keeps its failure and its retry instead of placeholders for good.
TEST_F(HomeTest, AFailedFirstLoadKeepsItsRetryWhenTheStartUpRaisesTheFlagLater) {
    {
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        state->start();
        ASSERT_TRUE(waitUntil([&] { return state->pageView() == QLatin1String("failed") && settledLoads(); }));
        // Raised by hand after the failure to reproduce the late flag; the view is checked at
        // once, with no wait in which it could recover.
        Holders::home()->setLoading();
        EXPECT_EQ(state->pageView(), QLatin1String("failed"));
    }
    // The flag is still up here, and homeShown requires it down, so the retry has to finish the
    // types' load as well as bring the rows.
    state->retry();
    ASSERT_TRUE(waitUntil([&] { return homeShown(state); }));
}

TEST_F(HomeTest, ARefreshThatFailsWithTheHomeShownKeepsWhatIsShown) {
    loadHome();
    ASSERT_TRUE(waitUntil([&] { return homeShown(state); }));
    // A copy of the count, taken before the refresh, because the provider's list is read again
    // afterwards.
    const auto shown = Holders::sectionData()->sectionList().size();
    {
        backendfailures::Outage outage(server(), "get_type", backendfailures::Kind::HtmlPage);
        core::runTask(state->getData());
        ASSERT_TRUE(waitUntil([] { return settledLoads(); }));
        // The same call failing in a first load gives "failed"; with rows on screen the view stays
        // and the failure is told by reloadFailed instead.
        EXPECT_EQ(state->pageView(), QLatin1String("page"));
        EXPECT_TRUE(state->reloadFailed()) << "the failure shows over the page";
        EXPECT_EQ(Holders::sectionData()->sectionList().size(), shown);
    }
}

TEST_F(HomeTest, TappingHomeWithTheBackendGoneEndsThePlaceholdersAndKeepsTheRowsWithTheFailure) {
    loadHome();
    ASSERT_TRUE(waitUntil([&] { return homeShown(state); }));
    const auto rows = Holders::sectionData()->sectionList().size();
    const auto banners = Holders::sectionData()->sectionBannerModel().result.size();
    // Without a banner to begin with, the later comparison of counts would hold for 0 against 0
    // and prove nothing.
    ASSERT_GT(banners, 0);
    BottombarState bar;
    // The fixture is not rebuilt between failures: each pass starts from the home that the
    // previous pass's retry restored.
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        {
            backendfailures::Outage outage(server(), "*", failure.kind);
            core::spawn(bar.getHomeTabData(), "test home tab tapped");
            // settledLoads may already be true before the spawned task has begun its loads, so the
            // wait also needs the failure to be reported.
            ASSERT_TRUE(waitUntil([&] { return settledLoads() && state->reloadFailed(); }));
            EXPECT_EQ(state->pageView(), QLatin1String("page"));
            EXPECT_EQ(Holders::sectionData()->sectionList().size(), rows);
            EXPECT_EQ(Holders::sectionData()->sectionBannerModel().result.size(), banners);
        }
        state->retry();
        // homeShown holds during the failure too, since the rows stay. Waiting for reloadFailed to
        // drop proves the retry worked, and keeps the next pass from taking an old failure for its
        // own.
        ASSERT_TRUE(waitUntil([&] { return homeShown(state) && !state->reloadFailed(); }));
        EXPECT_EQ(Holders::sectionData()->sectionList().size(), rows);
    }
}

// Drives the real page with keys, clicks and drags, and judges it by its items and the shared
// providers. The fixture's own state is gone here, so tests of this class must not use it.
class HomeLoadFailedWindow : public HomeTest {
public:
    void SetUp() override {
        HomeTest::SetUp();
        // The page makes its own state.
        delete state;
        state = nullptr;
    }
    void pressF5() { QTest::keyClick(&window->view, Qt::Key_F5); }
    // A drag down from the middle of the page, past the pull's displacement.
    void pullDown(QQuickItem *over) {
        // QTest takes positions in the view, hence the mapping from the item. An item of 900 by
        // 600 at the scene's origin is pressed at (450, 200), leaving room below for the drag.
        QPoint at = over->mapToScene(QPointF(over->width() / 2, over->height() / 3)).toPoint();
        QTest::mousePress(&window->view, Qt::LeftButton, {}, at);
        // Twenty steps of 15 pixels make a drag of 300, so a press at y = 200 is released at y =
        // 500.
        for (int step = 0; step < 20; ++step) {
            at.ry() += 15;
            QTest::mouseMove(&window->view, at, 10);
        }
        QTest::mouseRelease(&window->view, Qt::LeftButton, {}, at, 10);
    }
};

// A refresh (F5) whose content types come but whose rows or banner fail keeps the rows and the
// banner on screen with the failure over them; the retry loads them again.
TEST_F(HomeLoadFailedWindow, ARefreshWhoseRowsOrBannerFailKeepsThemShown) {
    // Key presses need an active window, so F5 is sent only after activation is confirmed.
    window->view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window->view));
    QQuickItem *page = openHome();
    ASSERT_NE(page, nullptr);
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    // This is the notice shown over the rows; the item that takes the page's place after a failed
    // first load is homeLoadFailed.
    QQuickItem *failed = findItem(page, QStringLiteral("homeReloadFailed"));
    ASSERT_TRUE(scroller && failed);
    const SectionDataProvider *data = Holders::sectionData();
    ASSERT_TRUE(waitUntil([&] { return scroller->isVisible() && settledLoads() && !data->sectionList().isEmpty(); }));
    const auto rows = data->sectionList().size();
    const auto banners = data->sectionBannerModel().result.size();
    ASSERT_GT(banners, 0);
    for (const char *word : {"section_list", "get_banner"}) {
        for (const auto &failure : backendfailures::kFailures) {
            // A failure that comes at once and one that never comes; a refused connection would
            // take the types with it.
            using backendfailures::Kind;
            if (failure.kind != Kind::Http500 && failure.kind != Kind::NoAnswer) continue;
            SCOPED_TRACE(std::string(word) + " meets " + failure.name);
            {
                backendfailures::Outage outage(server(), word, failure.kind);
                // Cleared before the key press so that the counts below belong to this refresh
                // alone.
                server().clearJournal();
                QTest::keyClick(&window->view, Qt::Key_F5);
                // The request count keeps the wait from ending before F5 has taken effect, and a
                // second request for the same word would fail it. The longer limit leaves time for
                // a call that gets no answer to be given up.
                ASSERT_TRUE(waitUntil([&] { return requests(word) == 1 && settledLoads() && failed->isVisible(); }, 15000));
                EXPECT_EQ(requests("get_type"), 1) << "a refresh reads the types first";
                EXPECT_TRUE(scroller->isVisible());
                EXPECT_EQ(data->sectionList().size(), rows);
                EXPECT_EQ(data->sectionBannerModel().result.size(), banners);
            }
            // Looked up inside the notice, because the full error state has a retryButton of its
            // own.
            testsupport::click(findItem(failed, QStringLiteral("retryButton")));
            ASSERT_TRUE(waitUntil([&] { return !failed->isVisible() && settledLoads() && scroller->isVisible(); }, 15000));
            EXPECT_EQ(data->sectionList().size(), rows);
            EXPECT_EQ(data->sectionBannerModel().result.size(), banners);
        }
    }
}

TEST_F(HomeLoadFailedWindow, TheErrorStateSaysTheServiceCannotBeReachedAndEachRetryLoadsTheHome) {
    const struct {
        const char *name;
        // The fixture is passed in because the table's lambdas capture nothing; each entry ignores
        // the argument it has no use for.
        std::function<void(HomeLoadFailedWindow &, QQuickItem *failed)> retry;
    } retries[] = {
        {"the retry button",
         [](HomeLoadFailedWindow &, QQuickItem *failed) { testsupport::click(findItem(failed, QStringLiteral("retryButton"))); }},
        {"F5", [](HomeLoadFailedWindow &t, QQuickItem *) { t.pressF5(); }},
        {"a pull", [](HomeLoadFailedWindow &t, QQuickItem *failed) { t.pullDown(failed); }},
    };
    for (const auto &r : retries) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        window->view.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window->view));
        // Declared outside the outage's block because the retry and the final checks need both
        // items after the backend is back.
        QQuickItem *page = nullptr;
        QQuickItem *failed = nullptr;
        {
            // Starts before the page is opened, so the very first load already meets it.
            backendfailures::Outage outage(server(), "*", backendfailures::Kind::HtmlPage);
            page = openHome();
            ASSERT_NE(page, nullptr);
            failed = findItem(page, QStringLiteral("homeLoadFailed"));
            ASSERT_NE(failed, nullptr);
            ASSERT_TRUE(waitUntil([&] { return failed->isVisible() && settledLoads(); }));
            // The error state must stand alone: neither the rows nor the running placeholders may
            // remain beside it.
            EXPECT_FALSE(findItem(page, QStringLiteral("homeScroller"))->isVisible());
            EXPECT_FALSE(findItem(page, QStringLiteral("homeShimmer"))->property("active").toBool());
            QQuickItem *title = findItem(failed, QStringLiteral("noDataTitle"));
            ASSERT_NE(title, nullptr);
            // Compared word for word, so a change to the title's text has to be made here too.
            EXPECT_EQ(title->property("shownText").toString(), QStringLiteral("Cannot reach the service"));
            QQuickItem *button = findItem(failed, QStringLiteral("retryButton"));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
        }
        settle(50);
        // A pull is dragged over the error item itself, as the scroller is hidden at this point.
        r.retry(*this, failed);
        ASSERT_TRUE(waitUntil([&] {
            return findItem(page, QStringLiteral("homeScroller"))->isVisible() && settledLoads() &&
                   !Holders::sectionData()->sectionList().isEmpty();
        }, 15000));
        EXPECT_FALSE(failed->isVisible());
    }
}

}  // namespace
