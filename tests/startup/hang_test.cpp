// The whole client over a backend that hangs (connections taken, nothing answered) and then goes
// on: the home keeps its rows through a tab tap and its failure bar goes by itself once the
// backend answers again; a continue-watching place kept before a restart reaches the backend.
#include <QQuickItem>
#include <nlohmann/json.hpp>

#include "common/heldbackend.h"
#include "common/testsupport.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/home/homestate.h"
#include "provider/holders.h"
#include "provider/sectiondataprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/keptplaces.h"
#include "utils/navigator.h"
#include "webservice/apiservice.h"

using namespace startuptest;
using namespace std::chrono_literals;

namespace {

class Hang : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        storeSeen();
        registerDevice(ids.stable);
        storeSession(QStringLiteral("1"));
    }
    static QQuickItem *frameItem(const QString &name) {
        return testsupport::findItem(Navigator::instance().currentPage(), name);
    }
    // The screen of the selected tab.
    static QQuickItem *tabScreen() {
        QQuickItem *body = frameItem(QStringLiteral("tabBody"));
        return body ? body->property("item").value<QQuickItem *>() : nullptr;
    }
    static QQuickItem *onTab(const QString &name) { return testsupport::findItem(tabScreen(), name); }
    static bool shown(QQuickItem *item) { return item && item->isVisible(); }
    bool tapTab(const QString &page, const QString &screen) {
        QQuickItem *item = frameItem(QStringLiteral("barItem_") + page);
        if (!item) return false;
        testsupport::click(item);
        return advanceUntil([&] { return tabScreen() && tabScreen()->objectName() == screen; }, 5s);
    }
    static qsizetype rows() { return Holders::sectionData()->sectionList().size(); }
    void tapHomeOverAHang(qsizetype &held);
};

// Home shown, then My Space, then a tap on Home while the backend hangs, until the reads give
// up. Returns the rows the home held; the backend goes on at the end.
void Hang::tapHomeOverAHang(qsizetype &held) {
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    ASSERT_TRUE(advanceUntil([] { return shown(onTab(QStringLiteral("homeScroller"))) && rows() > 0; }, 10s));
    held = rows();
    ASSERT_TRUE(tapTab(QStringLiteral("MySpace"), QStringLiteral("mySpacePage")));
    advance(500ms);

    testsupport::HeldBackend hang(server());
    ASSERT_TRUE(tapTab(QStringLiteral("Home"), QStringLiteral("homePage")));
    // The types and rows are read again and wait: the rows stay in view meanwhile.
    ASSERT_TRUE(waitFor([] { return server().heldRequests() > 0; }));
    advance(300ms);
    EXPECT_TRUE(shown(onTab(QStringLiteral("homeScroller"))));
    EXPECT_FALSE(onTab(QStringLiteral("homeShimmer"))->property("active").toBool());
    EXPECT_EQ(rows(), held);

    // The reads give up: the rows stay, with the failure and its retry over them.
    ASSERT_TRUE(advanceUntil([] { return shown(onTab(QStringLiteral("homeReloadFailed"))); }, 30s));
    EXPECT_TRUE(shown(onTab(QStringLiteral("homeScroller"))));
    EXPECT_EQ(rows(), held);
}

TEST_F(Hang, TheHomeKeepsItsRowsThroughATabTapAndItsFailureBarGoesOnceTheBackendAnswers) {
    qsizetype held = 0;
    ASSERT_NO_FATAL_FAILURE(tapHomeOverAHang(held));
    // Some later read is answered, and the bar goes without a tap.
    ApiService api;
    core::runTask(api.sectionType());
    ASSERT_TRUE(advanceUntil([] { return !shown(onTab(QStringLiteral("homeReloadFailed"))); }, 5s));
    EXPECT_TRUE(shown(onTab(QStringLiteral("homeScroller"))));
    EXPECT_EQ(rows(), held);
}

TEST_F(Hang, WithNothingElseReadTheHomeReadsAgainByItselfAndItsFailureBarGoes) {
    qsizetype held = 0;
    ASSERT_NO_FATAL_FAILURE(tapHomeOverAHang(held));
    ASSERT_TRUE(advanceUntil([] { return !shown(onTab(QStringLiteral("homeReloadFailed"))); },
                             HomeState::kQuietRetryEvery + 5s));
    EXPECT_EQ(rows(), held);
}

TEST_F(Hang, APlaceKeptBeforeARestartReachesTheBackendOnceItAnswers) {
    // What the last run left: the viewer went out of a play while the backend hung.
    KeptPlace place;
    place.userId = QStringLiteral("1");
    place.videoId = 7;
    place.videoType = 1;
    place.stopTime = 5000;
    place.keptAt = 1;
    KeptPlaces::instance().keepQuietly(place);

    testsupport::HeldBackend hang(server());
    launch();
    advance(3s);
    EXPECT_EQ(requestCount("add_continue_watching"), 0);
    ASSERT_EQ(KeptPlaces::instance().all().size(), 1);

    hang.release();
    ASSERT_TRUE(advanceUntil([] { return KeptPlaces::instance().all().isEmpty(); }, 60s));
    const auto posted = server().lastRequest("add_continue_watching");
    ASSERT_TRUE(posted);
    const auto body = nlohmann::json::parse(posted->body);
    EXPECT_EQ(body.value("video_id", ""), "7");
    EXPECT_EQ(body.value("stop_time", ""), "5000");
    EXPECT_EQ(body.value("user_id", ""), "1");
}

}  // namespace
