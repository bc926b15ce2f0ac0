// Leaving the player over a backend that hangs or refuses: the page goes at once, the place is
// kept on this computer, the continue-watching list offers it meanwhile, and it reaches the
// backend once the backend answers again.
#include <QtTest/QTest>

#include "common/heldbackend.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "support.h"
#include "utils/keptplaces.h"
#include "webservice/apiservice.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

class LeavingThePlayer : public PlayerFixture {
protected:
    static QList<KeptPlace> kept() { return KeptPlaces::instance().all(); }
    // Some later read the backend answers.
    static void readSomething() {
        ApiService api;
        core::runTask(api.sectionType());
    }
    // The posts of title 7 at `stopMs` the stand-in took.
    static int postsAt(const std::string &stopMs) {
        int n = 0;
        for (const Json &body : bodies("add_continue_watching"))
            n += body.value("video_id", "") == "7" && body.value("stop_time", "") == stopMs;
        return n;
    }
};

TEST_F(LeavingThePlayer, EscapeOverABackendThatHangsLeavesAtOnceAndThePlaceGoesOutWhenItAnswers) {
    core::runTask(Holders::mySpace()->getContinueWatching());
    Result result = open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitPlaying());
    settle();
    controller()->tick(5s);

    testsupport::HeldBackend held(server());
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    // Gone while the post still waits on the backend: the place is kept, not given up.
    EXPECT_EQ(**result, QVariant(true));
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(kept().first().stopTime, 5000);
    // The list shown offers the kept place first.
    const auto &entries = Holders::mySpace()->continueWatchingModel().result;
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().id, 7);
    EXPECT_EQ(entries.first().stopTime, 5000);

    // The backend goes on: the place reaches it, and nothing is kept any more.
    held.release();
    readSomething();
    ASSERT_TRUE(waitUntil([] { return KeptPlaces::instance().all().isEmpty(); }));
    EXPECT_GE(postsAt("5000"), 1);
}

class LeavingThePlayerOnTheAppClock : public ClockedPlayerFixture {};

// The backend answers the post with a failure: the place is kept and tried again on the timer,
// not with every other request the backend answers meanwhile.
TEST_F(LeavingThePlayerOnTheAppClock, APostTheBackendFailsIsKeptAndSentAgainLater) {
    server().setFault("add_continue_watching", standin::Fault::Http500);
    result = open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitPlaying());
    controller()->tick(12s);
    state()->backRequested();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QVariant(true));
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_continue_watching") == 1; }));
    settle();
    ASSERT_EQ(KeptPlaces::instance().all().size(), 1);
    ApiService api;
    core::runTask(api.sectionType());
    settle();
    EXPECT_EQ(server().requestCount("add_continue_watching"), 1);

    server().clearFaults();
    clock.advance(KeptPlaces::kRetryEvery);
    ASSERT_TRUE(waitUntil([] { return KeptPlaces::instance().all().isEmpty(); }));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].value("stop_time", ""), "12000");
    EXPECT_EQ(posts[1].value("episode_id", ""), "0");
}

}  // namespace
