// The watchlist page: what a row and its sheet offer, the play requests, loading, paging, a
// failed load, and removing a title (put back when the backend refuses).
#include "support.h"

#include <QScopeGuard>

#include "auth/oauthflowrunner.h"
#include "common/backendfailures.h"
#include "common/providerrunner.h"
#include "common/quickwindow.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "model/playermodel.h"
#include "pages/account/mywatchliststate.h"
#include "provider/holders.h"
#include "provider/watchlistprovider.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"

using namespace myspacetest;
using Play = MyWatchlistState::Play;

namespace {

// A film with every field the tests read filled in; a test changes single fields for its case. The
// duration is 40 minutes in milliseconds, and `stop` is in the same unit, so 60000 is one minute
// in.
watchlistmodel::Result title(qint64 stop, qint64 videoType = 1, qint64 subVideoType = 0) {
    watchlistmodel::Result item;
    item.id = 7;
    item.typeId = 3;
    item.videoType = videoType;
    item.subVideoType = subVideoType;
    item.name = QStringLiteral("Harbour Lights");
    item.landscape = QStringLiteral("https://img.example/land.jpg");
    item.thumbnail = QStringLiteral("https://img.example/thumb.jpg");
    item.videoDuration = 40 * 60 * 1000;
    item.stopTime = stop;
    item.releaseDate = QStringLiteral("2021-06-30");
    item.isBookmark = 1;
    item.video320 = QStringLiteral("https://media.example/320.mp4");
    item.trailerUrl = QStringLiteral("https://media.example/trailer.mp4");
    item.videoUploadType = QStringLiteral("server_video");
    return item;
}

QStringList keysOf(const QVariantList &entries) {
    QStringList keys;
    for (const QVariant &e : entries) keys << e.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

// The stop position chooses the first entries: 0 gives watch_now, while 60000 gives resume and
// startover in its place. A show gets neither these nor the trailer, even with a stop position,
// and it counts as a show either by videoType 2 or by videoType 5 with subVideoType 2.
TEST(WatchlistRows, SheetEntriesFollowThePositionAndTheKind) {
    const struct {
        const char *what;
        watchlistmodel::Result item;
        QStringList keys;
    } cases[] = {
        {"not started", title(0), {"watch_now", "watch_trailer", "remove_from_watchlist", "share", "view_details"}},
        {"half watched", title(60000),
         {"resume", "startover", "watch_trailer", "remove_from_watchlist", "share", "view_details"}},
        {"show", title(60000, 2), {"remove_from_watchlist", "share", "view_details"}},
        {"show in a category", title(0, 5, 2), {"remove_from_watchlist", "share", "view_details"}},
    };
    // The lists are compared with their order, so moving an entry in the sheet fails here too.
    for (const auto &c : cases) EXPECT_EQ(keysOf(MyWatchlistState::sheetEntriesOf(c.item)), c.keys) << c.what;

    // Only the bookmark flag differs from the first case, so it alone turns the remove entry into
    // the add entry.
    watchlistmodel::Result notBookmarked = title(0);
    notBookmarked.isBookmark = 0;
    EXPECT_TRUE(keysOf(MyWatchlistState::sheetEntriesOf(notBookmarked)).contains(QStringLiteral("add_to_watchlist")));
}

TEST(WatchlistRows, RowShowsPictureYearDurationAndProgress) {
    testsupport::useBuildData();  // the duration's unit is an interface text
    // Progress is the stop position over the duration: 600000 / 2400000 = 0.25.
    const QVariantMap film = MyWatchlistState::rowInfoOf(title(10 * 60 * 1000));
    EXPECT_EQ(film.value("picture"), QStringLiteral("https://img.example/land.jpg"));
    EXPECT_EQ(film.value("year"), QStringLiteral("2021"));
    EXPECT_EQ(film.value("duration"), QStringLiteral("40 min"));
    EXPECT_DOUBLE_EQ(film.value("progress").toDouble(), 0.25);

    // The fallbacks of a row: a landscape address ending in no_img.png gives way to the thumbnail,
    // and a release date without a year leaves the year blank. A show has no duration text
    // although the record still holds 40 minutes, and its progress is below 0, which keeps it
    // apart from a film at its very start.
    watchlistmodel::Result noImage = title(0, 2);
    noImage.landscape = QStringLiteral("https://img.example/no_img.png");
    noImage.releaseDate = QStringLiteral("soon");
    const QVariantMap show = MyWatchlistState::rowInfoOf(noImage);
    EXPECT_EQ(show.value("picture"), QStringLiteral("https://img.example/thumb.jpg"));
    EXPECT_EQ(show.value("year"), QString());
    EXPECT_EQ(show.value("duration"), QString());
    EXPECT_LT(show.value("progress").toDouble(), 0);
    EXPECT_TRUE(show.value("show").toBool());
}

// Play::Watch doubles as resume: it takes the saved 90000, while starting over and the trailer
// begin at 0. All three are expected to carry the title's 320 address and no episode, so the play
// type and the start position are what tell the models apart.
TEST(WatchlistRows, OnlyResumeStartsAtThePosition) {
    const watchlistmodel::Result item = title(90000);
    const struct {
        Play play;
        QString type;
        qint64 stop;
    } cases[] = {{Play::Watch, "Video", 90000}, {Play::StartOver, "Video", 0}, {Play::Trailer, "Trailer", 0}};
    for (const auto &c : cases) {
        const PlayerModel model = MyWatchlistState::playerModel(c.play, item, std::nullopt);
        EXPECT_EQ(model.playType, c.type);
        EXPECT_EQ(model.stopTime, c.stop);
        EXPECT_EQ(model.videoUrl, QStringLiteral("https://media.example/320.mp4"));
        EXPECT_EQ(model.episodeId, 0);
    }
    // The upload type makes a title live, but only for watching it; the trailer of a live title is
    // still played as a recording.
    watchlistmodel::Result live = item;
    live.videoUploadType = QStringLiteral("live_stream_url");
    EXPECT_TRUE(MyWatchlistState::playerModel(Play::Watch, live, std::nullopt).isLive);
    EXPECT_FALSE(MyWatchlistState::playerModel(Play::Trailer, live, std::nullopt).isLive);
}

class WatchlistPageTest : public MySpaceTest {
protected:
    // Each call looks up the state object of the page just opened, so a test that opens the page
    // twice goes on with the second one's.
    void openPage() {
        QQuickItem *page = open(QStringLiteral("MyWatchlist"));
        ASSERT_NE(page, nullptr);
        state = page->findChild<MyWatchlistState *>();
        ASSERT_NE(state, nullptr);
    }
    WatchlistProvider *holder() const { return Holders::watchlist(); }
    MyWatchlistState *state = nullptr;
};

TEST_F(WatchlistPageTest, LoadsTheFirstPageAndClearsTheListOnClose) {
    signInAs(standin::Server::kDemoUserId);
    openPage();
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
    EXPECT_EQ(state->items()->rowCount(), 4);
    EXPECT_EQ(field(*server().lastRequest("get_bookmark_video"), "page_no"), "1");
    nav.pop();
    settle(20);
    // The list lives in the holder, not in the page, so closing the page has to empty it;
    // otherwise the next opening would begin with old rows.
    EXPECT_TRUE(holder()->watchList().isEmpty());
}

TEST_F(WatchlistPageTest, AnEmptyWatchlistSaysSoAndAFailedOneOffersARetry) {
    signInAs(standin::Server::kDemoUserId);
    server().setBookmarks(standin::Server::kDemoUserId, {});
    openPage();
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("empty"); }));
    nav.pop();

    server().setBookmarks(standin::Server::kDemoUserId, {3, 14});
    // The fault has to be in place before the page opens, because opening it sends the first
    // request. It is lifted again before retry(), which then finds the two titles set above.
    server().setFault("get_bookmark_video", standin::Fault::Http500);
    openPage();
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("failed"); }));
    server().clearFaults();
    state->retry();
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
    EXPECT_EQ(state->items()->rowCount(), 2);
}

TEST_F(WatchlistPageTest, EveryBackendFailureOfTheFirstPageShowsTheErrorStateAndItsRetryWorks) {
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // The fixture is rebuilt by hand for each failure, so that no round inherits pages,
        // messages or rows from the one before. The first TearDown ends the SetUp the test runner
        // made, and the runner's own TearDown ends the last round, so the calls stay paired.
        TearDown();
        SetUp();
        signInAs(standin::Server::kDemoUserId);
        {
            // The outage lasts as long as this block; it has to be over before the retry below can
            // succeed.
            backendfailures::Outage outage(server(), "get_bookmark_video", failure.kind);
            openPage();
            ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("failed"); }));
            // The loading flag must drop on a failure as well as on a success.
            EXPECT_FALSE(holder()->loading());
        }
        state->retry();
        ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
        EXPECT_EQ(state->items()->rowCount(), 4);
    }
}

// While the backend hangs the page's failure and its retry button stand inside the window, and
// the button, clicked once the backend is back, loads the list.
TEST_F(WatchlistPageTest, TheFailureOfAHeldLoadShowsItsRetryInTheWindow) {
    signInAs(standin::Server::kDemoUserId);
    QQuickItem *failed = nullptr;
    {
        // The pattern takes in every endpoint, not just the list's own, so whatever else the page
        // asks for is left without an answer too.
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        openPage();
        ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("failed"); }));
        failed = findItem(window.view.rootObject(), QStringLiteral("watchlistFailed"));
        ASSERT_TRUE(failed && failed->isVisible());
    }
    // `failed` is declared outside the block because the same item, found during the outage, is
    // searched for its button after it.
    QQuickItem *retry = findItem(failed, QStringLiteral("retryButton"));
    ASSERT_TRUE(retry && retry->isVisible());
    // The button's whole rectangle is mapped to window coordinates, so one that is partly cut off
    // at an edge fails as well as one that lies fully outside.
    const QRectF inWindow(0, 0, window.view.width(), window.view.height());
    EXPECT_TRUE(inWindow.contains(retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()))))
        << retry->mapToScene(QPointF(0, 0)).y() << " in a window " << window.view.height() << " high";
    testsupport::click(retry);
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
    EXPECT_EQ(state->items()->rowCount(), 4);
}

TEST_F(WatchlistPageTest, PagingAsksForEachPageOnce) {
    signInAs(standin::Server::kDemoUserId);
    std::vector<int> many;
    // Enough titles to need a second page; the morePage() check below confirms that the first
    // answer left some over.
    for (int id = 1; id <= 40; ++id) many.push_back(id);
    server().setBookmarks(standin::Server::kDemoUserId, many);
    openPage();
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
    ASSERT_EQ(holder()->morePage(), std::optional<bool>(true));
    const int firstPage = state->items()->rowCount();
    // Drops the request for page 1 from the journal, so the count below covers paging alone.
    server().clearJournal();
    // The list can report its end more than once while a page is on its way. The second call comes
    // before the first one's answer has been waited for, and it must not send another request.
    state->endReached();
    state->endReached();
    // Waits for the new rows and for the loading mark to go, so the requests are counted when
    // paging has come to rest.
    ASSERT_TRUE(waitUntil([&] { return state->items()->rowCount() > firstPage && !state->loadMore(); }));
    const auto requests = server().requests("get_bookmark_video");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(field(requests.front(), "page_no"), "2");
}

// The row is taken away before the backend has agreed. The first half lets the request fail and
// expects the row back with a failure message; the second half lets it succeed and expects the row
// to stay away.
TEST_F(WatchlistPageTest, RemovingFromTheSheetTakesTheRowAwayAndARefusalPutsItBack) {
    signInAs(standin::Server::kDemoUserId);
    server().setBookmarks(standin::Server::kDemoUserId, {3});
    openPage();
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
    const watchlistmodel::Result item = holder()->watchList().first();

    server().setFault("add_remove_bookmark", standin::Fault::Http500);
    core::runTask(state->runAction(QStringLiteral("watchlist"), item));
    EXPECT_EQ(state->listView(), QStringLiteral("empty"));  // at once
    ASSERT_TRUE(waitUntil([&] { return holder()->watchList().size() == 1; }));
    EXPECT_TRUE(lastSnack().startsWith(QStringLiteral("fail:")));

    server().clearFaults();
    // The title is read from the holder again, since the row there now is the one put back after
    // the refusal.
    core::runTask(state->runAction(QStringLiteral("watchlist"), holder()->watchList().first()));
    EXPECT_EQ(state->listView(), QStringLiteral("empty"));
    // The refused request counts too, so the second removal makes it 2.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("add_remove_bookmark") == 2; }));
    // Leaves time for a late answer to put the row back, so the empty list below shows that the
    // removal lasted.
    settle(100);
    EXPECT_TRUE(holder()->watchList().isEmpty());
    EXPECT_EQ(field(*server().lastRequest("add_remove_bookmark"), "video_id"), "3");
}

TEST_F(WatchlistPageTest, TheTrailerSkipsTheAccessGate) {
    // Signed out: watching asks for sign-in, the trailer plays.
    watchlistmodel::Result item = title(0);
    // Premium as well as signed out, so the title has two reasons to be held back and the trailer
    // has to pass both.
    item.isPremium = 1;
    openPage();
    core::runTask(state->openPlayer(Play::Watch, item));
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains(QStringLiteral("LoginSocial")); }));
    nav.pop();
    // Forgets the sign-in page opened by the first half, so the last check speaks for the trailer
    // alone.
    stubs->opened.clear();
    core::spawn(state->openPlayer(Play::Trailer, item), "test trailer");
    // Any of the player pages will do: they share this prefix, and which one plays the title is
    // not the matter here.
    ASSERT_TRUE(waitUntil([&] { return nav.current().name.startsWith(QLatin1String("Player")); }));
    EXPECT_EQ(nav.current().arguments.value("model").value<PlayerModel>().playType, QStringLiteral("Trailer"));
    EXPECT_FALSE(stubs->openedNames().contains(QStringLiteral("LoginSocial")));
}

TEST_F(WatchlistPageTest, ATitleWithoutATrailerSaysSoAndOpensNoPlayer) {
    openPage();
    for (const char *blank : {"", " "}) {
        SCOPED_TRACE(std::string("'") + blank + "'");
        watchlistmodel::Result item = title(0);
        item.trailerUrl = QString::fromLatin1(blank);
        // Stubs and messages are emptied in each round, so the second address cannot pass on what
        // the first one left behind.
        stubs->opened.clear();
        Messenger::instance().clear();
        core::runTask(state->runAction(QStringLiteral("trailer"), item));
        // Gives a player page time to open, so that the empty list of opened stubs means
        // something.
        settle(50);
        EXPECT_EQ(lastSnack(), QStringLiteral("info:trailer_not_found"));
        EXPECT_TRUE(stubs->openedNames().isEmpty()) << stubs->openedNames().join(',').toStdString();
    }
}

// Signed out on the list (the session ended elsewhere), a row's watchlist action opens the
// sign-in over the list; a Google sign-in as the demo viewer comes back to the list, read again
// as that viewer's, and changes nothing on it.
TEST_F(WatchlistPageTest, SignedOutTheWatchlistActionSignsInOverTheListAndReadsItAgain) {
    // SetUp put a stub under this name. The next SetUp creates the stubs anew, so the change stays
    // within this test.
    PageRegistry::instance().unregisterPage(QStringLiteral("LoginSocial"));  // the real sign-in page
    const testsupport::DemoGoogleSignIn demo(server().baseUrl(), server().port());
    openPage();
    // Kept to check that the sign-in comes back to this route.
    const RouteInfo list = nav.current();
    core::spawn(state->runAction(QStringLiteral("watchlist"), title(0)), "test watchlist action");
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("LoginSocial"); }));
    QQuickItem *google = nullptr;
    // The button can exist before it has been laid out. With no width it has no area to click, so
    // the wait asks for a size as well.
    ASSERT_TRUE(waitUntil([&] {
        google = testsupport::findItem(nav.currentPage(), QStringLiteral("googleButton"));
        return google && google->isVisible() && google->width() > 0;
    }));
    testsupport::click(google);

    // Both have to hold: the session is the demo viewer's, and the list is on top again.
    ASSERT_TRUE(waitUntil([&] {
        return Constant::userID == QString::number(standin::Server::kDemoUserId) && nav.current() == list;
    })) << nav.current().name.toStdString();
    EXPECT_FALSE(stubs->openedNames().contains(QStringLiteral("Bottombar"))) << "the sign-in went to the main frame";
    ASSERT_TRUE(waitUntil([&] { return state->listView() == QLatin1String("list"); }));
    EXPECT_EQ(state->items()->rowCount(), 4);
    // The action that led to the sign-in is dropped and not carried out afterwards, so the backend
    // never sees a bookmark change.
    EXPECT_EQ(server().requestCount("add_remove_bookmark"), 0);
}

}  // namespace
