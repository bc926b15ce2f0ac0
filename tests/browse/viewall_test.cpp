// The full lists: related titles and continue watching, paging, where a chosen title opens, and
// resuming an entry.
#include <QCoreApplication>

#include "core/task.h"
#include "model/playermodel.h"
#include "pages/browse/viewallstate.h"
#include "provider/holders.h"
#include "provider/viewallprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/navigator.h"

using namespace browsetest;
using namespace std::chrono_literals;

namespace {

class ViewAll : public BrowseTest {
protected:
    // Without a parent the state lives on the caller page and TearDown() deletes it; with one,
    // that page owns it and takes it along when it is destroyed. Only the placeholder is switched
    // on here: the test itself has to run getData().
    ViewAllState *open(const QString &title, QObject *parent = nullptr) {
        ViewAllState *state = parent ? new ViewAllState(parent) : make<ViewAllState>();
        state->setProperty("title", title);
        // The related list is asked for by the title it relates to, so only this list needs the
        // ids.
        if (title == "customer_also_watch") {
            state->setProperty("videoId", 1);
            state->setProperty("videoType", 1);
            state->setProperty("typeId", 1);
        }
        Holders::viewAll()->setLoading();
        return state;
    }
    // A first load and a further page have separate flags, and both must be down before a test may
    // count requests or rows.
    static bool idle() { return !Holders::viewAll()->loading() && !Holders::viewAll()->loadMore(); }
};

TEST_F(ViewAll, EachTitleLoadsItsOwnListFromAnEmptyStart) {
    ViewAllState *related = open("customer_also_watch");
    EXPECT_EQ(related->listView(), "shimmer");
    core::runTask(related->getData());
    EXPECT_EQ(lastBody("get_releted_content")["video_id"], 1);
    EXPECT_EQ(lastBody("get_releted_content")["page_no"], 1);
    EXPECT_EQ(related->listView(), "grid");
    // Both states fill the same holder and closing one empties it, so the first goes before the
    // second opens.
    close(related);

    ViewAllState *watching = open("continuewatching");
    core::runTask(watching->getData());
    EXPECT_EQ(lastBody("get_continue_watching")["page_no"], 1);
    EXPECT_EQ(Holders::viewAll()->continueWatchingList().size(), 4);
    // A second visit starts from an empty list again.
    core::runTask(watching->getData());
    EXPECT_EQ(Holders::viewAll()->continueWatchingList().size(), 4);
    close(watching);

    server().clearJournal();
    ViewAllState *other = open("something_else");
    core::runTask(other->getData());
    // Neither the first load nor the end of the list may send a request for an unknown title; the
    // wait gives a stray one time to reach the journal.
    other->endReached();
    settle(100);
    EXPECT_TRUE(journalWords().empty());
}

TEST_F(ViewAll, ARefreshWhileAFurtherPageLoadsShowsThePlaceholder) {
    useManualClock();
    ViewAllState *related = open("customer_also_watch");
    core::runTask(related->getData());
    ASSERT_EQ(Holders::viewAll()->morePage(), true);
    // The delay covers two replies, the further page's and the refresh's. Together with the first
    // load that makes the three requests counted below.
    server().setFault("get_releted_content", standin::Fault::delay(400).onlyTimes(2));
    related->endReached();
    ASSERT_TRUE(related->loadMore());
    related->refresh();
    // The manual clock moves only when told to, so the third request is awaited after this step
    // rather than after real time.
    clock->advance(1500ms);
    ASSERT_TRUE(waitUntil([] { return requests("get_releted_content") == 3; }));
    // The refresh takes over from the further page: the progress mark is gone and the placeholder
    // stands in for the old rows.
    EXPECT_FALSE(related->loadMore());
    EXPECT_EQ(related->listView(), "shimmer");
    ASSERT_TRUE(waitUntil([] { return idle() && requests("get_releted_content") == 3; }));
    EXPECT_EQ(related->listView(), "grid");
}

TEST_F(ViewAll, PagingStopsWithTheLastPageAndAnEmptyPageEndsTheProgressMark) {
    ViewAllState *state = open("customer_also_watch");
    answerOnce("get_releted_content", itemsPage(1, 10, 1, true));
    core::runTask(state->getData());
    answerOnce("get_releted_content", itemsPage(1, 0, 2, true));
    // Three calls in a row, yet the count below is 2: one first load and one further page. Calls
    // made while that page loads are dropped.
    for (int i = 0; i < 3; ++i) state->endReached();
    ASSERT_TRUE(waitUntil([] { return requests("get_releted_content") == 2 && idle(); }));
    EXPECT_EQ(lastBody("get_releted_content")["page_no"], 2);
    EXPECT_FALSE(state->loadMore());
    EXPECT_EQ(state->listView(), "grid");
    // The empty page still said there was more, so the list may ask again. This page brings 3
    // items and ends the paging, so the last endReached() leaves the count at 3 and the list holds
    // 10 + 0 + 3 = 13.
    answerOnce("get_releted_content", itemsPage(11, 3, 2, false));
    state->endReached();
    ASSERT_TRUE(waitUntil([] { return requests("get_releted_content") == 3 && idle(); }));
    state->endReached();
    settle(100);
    EXPECT_EQ(requests("get_releted_content"), 3);
    EXPECT_EQ(Holders::viewAll()->relatedList().size(), 13);
}

TEST_F(ViewAll, ARelatedTitleReplacesTheListAndAnEntryOpensOverIt) {
    Navigator::instance().pushPage(QStringLiteral("ContentVideoDetails"), {{"videoId", 1}});
    Navigator::instance().pushPage(QStringLiteral("ViewAll"));
    ViewAllState *related = open("customer_also_watch", Navigator::instance().currentPage());
    core::runTask(related->getData());
    related->open(0);
    // The size alone proves nothing, as it is 3 both before and after the replacement; the name on
    // top has to change too.
    ASSERT_TRUE(waitUntil([] { return stack().size() == 3 && stack().last() != "ViewAll"; }));
    EXPECT_EQ(stack().mid(0, 2), (QStringList{"Caller", "ContentVideoDetails"}));
    // The replaced list is gone, and with it what it held.
    QPointer<ViewAllState> replaced(related);
    ASSERT_TRUE(waitUntil([&] {
        // Objects given to deleteLater() go only when their deferred delete event is delivered, so
        // each round of the wait delivers those events explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return replaced.isNull();
    }));
    EXPECT_TRUE(Holders::viewAll()->relatedList().isEmpty());

    Navigator::instance().pushPage(QStringLiteral("ViewAll"));
    ViewAllState *watching = open("continuewatching", Navigator::instance().currentPage());
    core::runTask(watching->getData());
    watching->open(0);
    // Caller, the details page and the opened title make 3, the new list 4, and the entry opened
    // over it 5, which leaves the list at index 3.
    ASSERT_TRUE(waitUntil([] { return stack().size() == 5; })) << stack().join(",").toStdString();
    EXPECT_EQ(stack().at(3), "ViewAll");
}

TEST_F(ViewAll, AShowsEntryResumesItsEpisodeOnceAtTheStopTime) {
    ViewAllState *state = open("continuewatching");
    core::runTask(state->getData());
    const auto &items = Holders::viewAll()->continueWatchingList();
    int row = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).episode) row = i;
    // Without an entry that has an episode, row stays -1 and the test stops before indexing with
    // it.
    ASSERT_GE(row, 0);
    // A copy, so the expected values stay as they were even if playback changes the holder's list.
    const auto entry = items.at(row);
    state->play(row);
    state->play(row);  // a double click starts one playback
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PlayerVideo"); }));
    // The first player page has already ended the wait above; a second one would need this extra
    // time to show up in the count.
    settle(200);
    EXPECT_EQ(stubs->openedNames().count("PlayerVideo"), 1);
    const PlayerModel model = stubs->opened.last().args.value("model").value<PlayerModel>();
    EXPECT_EQ(model.playType, "Show");
    EXPECT_EQ(model.episodeId, entry.episode->id.value_or(-1));
    EXPECT_EQ(model.stopTime, entry.stopTime.value_or(-1));
    EXPECT_EQ(model.videoUrl, entry.episode->video320.value_or(QString()));
    // The next player's lists are the played episode's own.
    EXPECT_FALSE(Constant::resolutionsUrls.isEmpty());
    // Holds in both cases: the subtitle list is empty exactly when the episode has no first
    // subtitle.
    EXPECT_EQ(Constant::subtitleUrls.isEmpty(), entry.episode->subtitle1.value_or(QString()).isEmpty());
}

TEST_F(ViewAll, ThePlayerReturningTrueRedrawsWithoutAskingAgain) {
    ViewAllState *state = open("continuewatching");
    core::runTask(state->getData());
    server().clearJournal();
    // The stub's answer is set before the player opens, because runTask() below returns only once
    // openPlayer() has finished.
    stubs->closeWith("PlayerVideo", true);
    core::runTask(state->openPlayer(0));
    EXPECT_FALSE(state->playInFlight());
    EXPECT_EQ(requests("get_continue_watching"), 0);
}

TEST_F(ViewAll, ClosingEmptiesBothLists) {
    ViewAllState *state = open("continuewatching");
    core::runTask(state->getData());
    // Rows must be there first, or finding none after closing would prove nothing.
    ASSERT_GT(shownRows(Holders::viewAll(), "continueWatchingList"), 0);
    close(state);
    EXPECT_TRUE(Holders::viewAll()->continueWatchingList().isEmpty());
    // The rows QML reads too, on the next turn of the event loop: the next list starts from none.
    settle(0);
    EXPECT_EQ(shownRows(Holders::viewAll(), "continueWatchingList"), 0);
    EXPECT_FALSE(Holders::viewAll()->loading());
}

}  // namespace
