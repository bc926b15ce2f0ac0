#include <functional>

#include <QSignalSpy>

#include "core/errors.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "support.h"
#include "utils/messenger.h"

using namespace holdertest;

namespace {

class DetailHolders : public HolderTest {};

// A detail reply whose one record has the given like and watchlist state.
Json detailReply(const Json &fields) {
    // These are defaults: update() overwrites keys of the same name, so a test can turn the id
    // into 8. Like and watchlist fields stay absent unless they are passed in.
    Json record = {{"id", 7}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0}, {"name", "The Quiet Engine"}};
    record.update(fields);
    return {{"status", 200}, {"message", "Content detail"}, {"result", Json::array({record})}};
}

VideoDetailsProvider *loadedVideo(const Json &fields) {
    answerOnce("content_detail", detailReply(fields));
    VideoDetailsProvider *holder = Holders::videoDetails();
    // A fatal ASSERT needs a function returning void, so this helper uses EXPECT. The final true
    // forces a request, and the reply has to be set up before it.
    EXPECT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, true)));
    return holder;
}

// first() needs a non-empty list, so a detail must have been loaded. Call this again for each
// check instead of keeping the reference, since a later load can replace the model.
const contentdetailmodel::Result &record(const DetailHolder *holder) {
    return holder->contentDetailModel().result.first();
}

}  // namespace

TEST_F(DetailHolders, TheSameIdsWithoutForceSendNoSecondRequest) {
    VideoDetailsProvider *holder = Holders::videoDetails();
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, false)));
    EXPECT_EQ(lastBody("content_detail"), Json::parse(R"({"user_id":"1","type_id":1,"video_type":1,"video_id":7,
        "sub_video_type":0,"device_id":"dev-1","is_kids_profile":0})"));
    EXPECT_EQ(record(holder).name, QStringLiteral("The Quiet Engine"));

    // The flag is raised by hand. The next call sends nothing because the ids are held, but it
    // must still lower the flag and notify once, or a page showing its loading state would stay
    // there.
    holder->setLoading();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, false)));
    EXPECT_EQ(requests("content_detail"), 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(holder->loading());

    holder->clearProvider();  // the page closed; reopening it serves the held detail
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, false)));
    EXPECT_EQ(requests("content_detail"), 1);
    // The same ids with force set do send a request.
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, true)));
    EXPECT_EQ(requests("content_detail"), 2);
}

TEST_F(DetailHolders, AFailedDetailLoadDoesNotBlockTheRetryWithTheSameIds) {
    struct Case {
        const char *what;
        standin::Fault fault;
        bool throws;
    };
    // The two failures reach the caller differently: HTTP 500 comes out as an error, a reply with
    // status 400 ends normally. After either one the ids must not count as loaded.
    const Case cases[] = {{"transport failure", standin::Fault::Http500, true},
                          {"another status", standin::Fault::Status400Envelope, false}};
    for (const Case &c : cases) {
        // Both sides start afresh, since each case expects exactly two requests: the failed one
        // and the retry.
        server().reset();
        Holders::reset();
        ShowDetailsProvider *holder = Holders::showDetails();
        // The fault applies to one request only, so the retry with the same ids gets a proper
        // reply.
        server().setFault("content_detail", standin::Fault(c.fault).onlyTimes(1));
        QSignalSpy spy(holder, &Holder::changed);
        EXPECT_EQ(run(holder->getContentDetails(2, 2, 101, 0, false)) != nullptr, c.throws) << c.what;
        EXPECT_FALSE(holder->loading()) << c.what;
        EXPECT_EQ(spy.count(), 2) << c.what;  // raised, then lowered
        ASSERT_FALSE(run(holder->getContentDetails(2, 2, 101, 0, false))) << c.what;
        EXPECT_EQ(requests("content_detail"), 2) << c.what;
        EXPECT_EQ(record(holder).id, 101) << c.what;
        EXPECT_EQ(record(holder).season.size(), 3) << c.what;
    }
}

TEST_F(DetailHolders, ADetailStillOnItsWayForAnotherTitleIsDropped) {
    VideoDetailsProvider *holder = Holders::videoDetails();
    server().setFault("content_detail", standin::Fault::delay(400).onlyTimes(1));
    auto first = holder->getContentDetails(1, 1, 7, 0, false);
    // The slow request reaches the stand-in first, so it is the one the delay holds back.
    ASSERT_TRUE(waitUntil([] { return requests("content_detail") == 1; }));
    // Title 8 loads completely while the reply for title 7 is held back. When that reply comes it
    // is dropped, and its load still ends without an error.
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 8, 0, false)));
    ASSERT_FALSE(run(std::move(first)));
    EXPECT_EQ(record(holder).id, 8);
    EXPECT_FALSE(holder->loading());
    // The held detail is title 8's, so title 7 asks again.
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, false)));
    EXPECT_EQ(requests("content_detail"), 3);
    EXPECT_EQ(record(holder).id, 7);
}

TEST_F(DetailHolders, RelatedTitlesAskForPageOneAndNotifyAlsoOnFailure) {
    VideoDetailsProvider *holder = Holders::videoDetails();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getRelatedContent(1, 1, 7, 0)));
    EXPECT_EQ(lastBody("get_releted_content")["page_no"], 1);
    EXPECT_FALSE(holder->relatedContentModel().result.isEmpty());
    // Each call notifies twice, and a failed one does too, so the count goes from 2 to 4.
    EXPECT_EQ(spy.count(), 2);
    server().setFault("get_releted_content", standin::Fault::Malformed);
    EXPECT_TRUE(failsWith<core::FormatError>(holder->getRelatedContent(1, 1, 7, 0)));
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(DetailHolders, LikeToggleShowsAtOnceAndIsSent) {
    struct Case {
        Json state;
        qint64 like, total;
    };
    // Liked with a total of 0 becomes unliked with 0, as the total does not go below zero. A
    // record without like fields counts as unliked with 0 and becomes 1 and 1. Unliked with 41
    // becomes liked with 42.
    const Case cases[] = {
        {{{"is_user_like", 1}, {"total_like", 0}}, 0, 0},
        {Json::object(), 1, 1},
        {{{"is_user_like", 0}, {"total_like", 41}}, 1, 42},
    };
    for (const Case &c : cases) {
        server().reset();
        Holders::reset();
        VideoDetailsProvider *holder = loadedVideo(c.state);
        QSignalSpy spy(holder, &Holder::changed);
        holder->setLikeDislike(0, 7, 1);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(record(holder).isUserLike, c.like) << c.state.dump();
        EXPECT_EQ(record(holder).totalLike, c.total) << c.state.dump();
        ASSERT_TRUE(waitUntil([&] { return holder->successModel().status == 200; }));  // confirmed
        EXPECT_EQ(lastBody("/api/add_remove_like"), Json::parse(R"({"user_id":"1","sub_video_type":0,
            "video_type":1,"video_id":7,"is_kids_profile":0})"));
        EXPECT_EQ(record(holder).isUserLike, c.like);  // confirmed: stays
    }
}

TEST_F(DetailHolders, ALikeTheBackendRefusesIsPutBackWithAFailSnackBar) {
    VideoDetailsProvider *holder = loadedVideo({{"is_user_like", 0}, {"total_like", 5}});
    server().setFault("/api/add_remove_like", standin::Fault::Http500);
    holder->setLikeDislike(0, 7, 1);
    EXPECT_EQ(record(holder).totalLike, 6);
    // The like flag went from 0 to 1 with the toggle, so seeing 0 again means the refusal has been
    // handled. The total goes from 5 to 6 and back to 5.
    ASSERT_TRUE(waitUntil([&] { return record(holder).isUserLike == 0; }));
    EXPECT_EQ(record(holder).totalLike, 5);
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
    EXPECT_EQ(snackBar().value(QStringLiteral("message")), QStringLiteral("like_update_failed"));
}

TEST_F(DetailHolders, BookmarkSuccessMessageFollowsTheConfirmationAndARefusalPutsItBack) {
    // The start value 2 counts as bookmarked, so the toggle gives 0.
    VideoDetailsProvider *holder = loadedVideo({{"is_bookmark", 2}});
    holder->setBookMark(nullptr, 1, 0, 7);
    EXPECT_EQ(record(holder).isBookmark, 0);
    // The value has already changed by now, while the success message waits for the backend's
    // answer.
    ASSERT_TRUE(waitUntil([] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("success"));
    EXPECT_EQ(snackBar().value(QStringLiteral("message")), QStringLiteral("removewatchlistmessage"));
    EXPECT_EQ(lastBody("add_remove_bookmark")["video_id"], 7);

    // A reply with status 400 is a refusal just like a failed request. The value goes from 0 to 1
    // and back to 0, the state before this toggle and not the 2 from the start.
    server().setFault("add_remove_bookmark", standin::Fault::Status400Envelope);
    holder->setBookMark(nullptr, 1, 0, 7);
    EXPECT_EQ(record(holder).isBookmark, 1);
    ASSERT_TRUE(waitUntil([&] { return record(holder).isBookmark == 0; }));
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
}

TEST_F(DetailHolders, ShowBookmarkTakesItsOwnArgumentOrderAndLowersLoading) {
    ShowDetailsProvider *holder = Holders::showDetails();
    ASSERT_FALSE(run(holder->getContentDetails(2, 2, 101, 0, false)));
    holder->setLoading();
    // After the first argument come sub type 0, type 2 and id 101, as the body below shows. Both
    // types are plain numbers at the call, so swapping them would go unnoticed by the compiler.
    holder->setBookMark(nullptr, 0, 2, 101);
    // Lowered by the toggle itself, before the reply is awaited.
    EXPECT_FALSE(holder->loading());
    ASSERT_TRUE(waitUntil([&] { return holder->successModel().status == 200; }));
    EXPECT_EQ(lastBody("add_remove_bookmark"), Json::parse(R"({"user_id":"1","sub_video_type":0,"video_type":2,
        "video_id":101,"is_kids_profile":0})"));
}

TEST_F(DetailHolders, TogglesWithoutAHeldDetailChangeAndSendNothing) {
    VideoDetailsProvider *holder = Holders::videoDetails();
    QSignalSpy spy(holder, &Holder::changed);
    holder->setLikeDislike(0, 7, 1);
    holder->setBookMark(nullptr, 1, 0, 7);
    // With no detail held there is nothing to change. Watching for a while also catches a request
    // that goes out late, and the sum covers both toggles.
    EXPECT_TRUE(staysFalse([&] {
        return spy.count() > 0 || requests("/api/add_remove_like") + requests("add_remove_bookmark") > 0;
    }));
}

TEST_F(DetailHolders, AToggleFailingAfterAnotherTitleOpenedLeavesThatTitleAlone) {
    struct Case {
        const char *what;
        const char *word;
        std::function<void(VideoDetailsProvider *)> toggle;
        // Reads just the fields its toggle changes, with -1 for a missing one.
        std::function<Json(const contentdetailmodel::Result &)> state;
    };
    // The new title shows what the refused toggle had shown, so only its id tells the two apart.
    const Case cases[] = {
        {"like", "add_remove_like", [](VideoDetailsProvider *h) { h->setLikeDislike(0, 7, 1); },
         [](const contentdetailmodel::Result &r) {
             return Json{{"is_user_like", r.isUserLike.value_or(-1)}, {"total_like", r.totalLike.value_or(-1)}};
         }},
        {"bookmark", "add_remove_bookmark", [](VideoDetailsProvider *h) { h->setBookMark(nullptr, 1, 0, 7); },
         [](const contentdetailmodel::Result &r) { return Json{{"is_bookmark", r.isBookmark.value_or(-1)}}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server().reset();
        Holders::reset();
        // A snack bar left by the first case would end the wait for the second case's failure too
        // early.
        Messenger::instance().clear();
        VideoDetailsProvider *holder = loadedVideo({{"is_user_like", 0}, {"total_like", 5}, {"is_bookmark", 0}});
        // The failure is held back long enough for title 8 to open first; the check for an empty
        // snack bar below confirms that it did.
        server().setFault(c.word, standin::Fault(standin::Fault::Http500).after(1500).onlyTimes(1));
        c.toggle(holder);
        const Json shown = c.state(record(holder));
        ASSERT_TRUE(waitUntil([&] { return requests(c.word) == 1; }));

        // Title 8 gets the values the toggle put on title 7. In the like case that is liked with a
        // total of 6, replacing the 9. Undoing by comparing values alone would therefore change
        // title 8 as well.
        Json other = {{"id", 8}, {"total_like", 9}};
        other.update(shown);
        answerOnce("content_detail", detailReply(other));
        ASSERT_FALSE(run(holder->getContentDetails(1, 1, 8, 0, false)));
        ASSERT_TRUE(snackBar().isEmpty()) << "the failure came before the other title was open";
        const Json opened = c.state(record(holder));

        // The snack bar marks the point where the failure has been handled. Comparing the state
        // earlier would pass before anything could have been undone.
        ASSERT_TRUE(waitUntil([] { return !snackBar().isEmpty(); }));
        EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
        EXPECT_EQ(record(holder).id, 8);
        EXPECT_EQ(c.state(record(holder)), opened);
    }
}

TEST_F(DetailHolders, ASlowDetailOfAnotherTitleDoesNotLandAfterTheHeldTitleReopened) {
    // The name held differs from the usual one, so the last checks can tell this detail from one
    // loaded anew.
    VideoDetailsProvider *holder = loadedVideo({{"name", "held"}});
    server().setFault("content_detail", standin::Fault::delay(300).onlyTimes(1));
    auto other = holder->getContentDetails(1, 1, 8, 0, false);
    ASSERT_TRUE(waitUntil([] { return requests("content_detail") == 2; }));
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, false)));  // held: served without a request
    EXPECT_EQ(requests("content_detail"), 2);
    // The reply for title 8 comes last, but title 7 was asked for after it. Although that call
    // sent no request, it must still make the older reply count as outdated.
    ASSERT_FALSE(run(std::move(other)));
    EXPECT_EQ(record(holder).id, 7);
    EXPECT_EQ(record(holder).name, QStringLiteral("held"));
    EXPECT_FALSE(holder->loading());
}
