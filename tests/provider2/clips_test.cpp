/*
 * Exercises the clips holder: the paged feed, likes and bookmarks, comments with their replies,
 * view counts and short-series episodes. Toggles and deletions change the held list at once and
 * wait for the backend afterwards; a refusal puts the old state back, so the tests look at the
 * list both before and after the reply. Loads are coroutines finished with run(), while toggles
 * return nothing to wait on and are followed with waitUntil(). State carries over between calls:
 * later feed pages merge into the held list, and a new comment reloads the comment page the holder
 * is on.
 */
#include <QSignalSpy>

#include "core/errors.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "support.h"

using namespace holdertest;

namespace {

class ClipsHolder : public HolderTest {};

// Starts unliked with three likes and has no is_bookmark; a test that needs other values changes
// the returned object.
Json clip(int id, const char *name) {
    return {{"id", id}, {"type_id", 1}, {"video_type", 8}, {"name", name}, {"is_user_like", 0}, {"total_like", 3}};
}

// The totals stay at 30 rows and 3 pages whatever is passed, so the page number and the more flag
// are what a test varies.
Json feedPage(Json clips, int page, bool more) {
    return {{"status", 200},     {"message", "Shorts"},  {"result", std::move(clips)}, {"total_rows", 30},
            {"total_page", 3},  {"current_page", page}, {"more_page", more}};
}

// A clip without a name appears as a question mark, so the list keeps its length and positions.
QStringList names(const QList<clipsmodel::Result> &clips) {
    QStringList out;
    for (const auto &c : clips) out << c.name.value_or(QStringLiteral("?"));
    return out;
}

// Gives the ids in list order, with -1 for a missing one, so comparing two results checks the
// order as well as the contents.
QList<qint64> commentIds(const QList<commentmodel::Result> &comments) {
    QList<qint64> out;
    for (const auto &c : comments) out << c.id.value_or(-1);
    return out;
}

}  // namespace

TEST_F(ClipsHolder, AClipOpenedByIdMovesToTheFrontOfPageOneAndLaterPagesMerge) {
    ClipsProvider *holder = Holders::clips();
    // Clip 42 is sent third and must come out first while the others keep their order: a, b,
    // opened, d becomes opened, a, b, d.
    answerOnce("get_shorts_list", feedPage({clip(40, "a"), clip(41, "b"), clip(42, "opened"), clip(43, "d")}, 1, true));
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getAllShorts(42, 1)));
    EXPECT_EQ(lastBody("get_shorts_list"), Json::parse(R"({"user_id":"1","shorts_id":42,"page_no":1})"));
    EXPECT_EQ(names(holder->shortsList()), (QStringList{"opened", "a", "b", "d"}));
    EXPECT_EQ(spy.count(), 4);  // raised, pagination, load-more, end

    // Page two repeats clip 41 under a new name and adds clip 44. The repeated clip is updated
    // where it stands instead of being appended, so the list grows from four to five.
    answerOnce("get_shorts_list", feedPage({clip(41, "b again"), clip(44, "e")}, 2, false));
    ASSERT_FALSE(run(holder->getAllShorts(42, 2)));
    // The caller passes 42 again, but page two is asked for without shorts_id.
    EXPECT_EQ(lastBody("get_shorts_list"), Json::parse(R"({"user_id":"1","page_no":2})"));
    EXPECT_EQ(names(holder->shortsList()), (QStringList{"opened", "a", "b again", "d", "e"}));
    EXPECT_EQ(holder->currentPage(), 2);
    EXPECT_EQ(holder->morePage(), false);

    // An empty later page must leave the five merged clips alone.
    answerOnce("get_shorts_list", feedPage(Json::array(), 3, false));
    ASSERT_FALSE(run(holder->getAllShorts(42, 3)));
    EXPECT_EQ(holder->shortsList().size(), 5);
    EXPECT_FALSE(holder->loading());
}

TEST_F(ClipsHolder, AFailedFeedPageLowersLoadingAndNotifies) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getAllShorts(0, 1)));
    ASSERT_EQ(holder->shortsList().size(), 10);
    server().setFault("get_shorts_list", standin::Fault::Malformed);
    // The spy is created after page one has loaded, so the single notification belongs to the
    // failed page alone. The ten clips of page one stay held.
    QSignalSpy spy(holder, &Holder::changed);
    EXPECT_TRUE(failsWith<core::FormatError>(holder->getAllShorts(0, 2)));
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(holder->shortsList().size(), 10);
}

TEST_F(ClipsHolder, LikesAndBookmarksOfAFeedClipAreSentAndPutBackWhenRefused) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getAllShorts(0, 1)));
    ASSERT_FALSE(run(holder->getAllShorts(0, 2)));
    // Page one holds ten clips, so index 12 falls into page two and the toggles act on a clip that
    // came in by merging.
    const int at = 12;
    const qint64 id = *holder->shortsList().at(at).id;
    const qint64 likes = holder->shortsList().at(at).totalLike.value_or(0);
    const bool liked = holder->shortsList().at(at).isUserLike.value_or(0) != 0;

    holder->setLikeDislike(at, id, 8);
    // Nothing has been awaited yet, so this is the change made ahead of the reply: one less if the
    // clip was liked, one more if not. The same value must still stand once the backend has
    // confirmed it.
    EXPECT_EQ(holder->shortsList().at(at).totalLike, liked ? likes - 1 : likes + 1);
    ASSERT_TRUE(waitUntil([&] { return holder->successModel().status == 200; }));  // confirmed
    EXPECT_EQ(lastBody("add_remove_like"), (Json{{"user_id", "1"}, {"sub_video_type", 0}, {"video_type", 8},
                                                 {"video_id", id}, {"is_kids_profile", 0}}));
    EXPECT_EQ(holder->shortsList().at(at).totalLike, liked ? likes - 1 : likes + 1);

    server().setFault("add_remove_bookmark", standin::Fault::Http500);
    // Kept as an optional, so a bookmark field that was missing has to come back as missing and
    // not as 0.
    const std::optional<qint64> bookmark = holder->shortsList().at(at).isBookmark;
    holder->setBookmark(at, id, 8);
    EXPECT_NE(holder->shortsList().at(at).isBookmark, bookmark);
    ASSERT_TRUE(waitUntil([&] { return holder->shortsList().at(at).isBookmark == bookmark; }));
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));

    QSignalSpy spy(holder, &Holder::changed);
    // Indexes 99 and -1 lie outside the held list and must be ignored. The one like request
    // allowed below is the confirmed one from above. The condition is watched for a while because
    // a stray request would not show at once.
    holder->setLikeDislike(99, id, 8);
    holder->updateCommentCount(-1, 5);
    EXPECT_TRUE(staysFalse([&] { return spy.count() > 0 || requests("add_remove_like") > 1; }));
}

TEST_F(ClipsHolder, ALikeCountsOnFromTheValuesTheFeedSent) {
    ClipsProvider *holder = Holders::clips();
    Json liked = clip(41, "liked");
    liked["is_user_like"] = 1;
    liked["total_like"] = 12;
    Json other = clip(40, "other");
    other["total_like"] = 7;
    other["is_bookmark"] = 1;
    answerOnce("get_shorts_list", feedPage({other, liked}, 1, false));
    ASSERT_FALSE(run(holder->getAllShorts(0, 1)));
    ASSERT_EQ(names(holder->shortsList()), (QStringList{"other", "liked"}));
    EXPECT_EQ(holder->shortsList().at(0).totalLike, 7);
    EXPECT_EQ(holder->shortsList().at(0).isBookmark, 1);

    // Three toggles on two clips, checked before any reply is awaited: clip 40 goes from 7 likes
    // to 8 and loses its bookmark, clip 41 goes from 12 likes to 11.
    holder->setLikeDislike(0, 40, 8);
    holder->setLikeDislike(1, 41, 8);
    holder->setBookmark(0, 40, 8);
    EXPECT_EQ(holder->shortsList().at(0).isUserLike, 1);
    EXPECT_EQ(holder->shortsList().at(0).totalLike, 8);
    EXPECT_EQ(holder->shortsList().at(0).isBookmark, 0);
    EXPECT_EQ(holder->shortsList().at(1).isUserLike, 0);
    EXPECT_EQ(holder->shortsList().at(1).totalLike, 11);
    ASSERT_TRUE(waitUntil([] { return requests("add_remove_like") == 2 && requests("add_remove_bookmark") == 1; }));
}

TEST_F(ClipsHolder, ACommentWrittenIsListedByReloadingTheCurrentPage) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getComments(203, 8, 1)));
    EXPECT_EQ(lastBody("get_comment"), Json::parse(R"({"user_id":"1","video_id":203,"video_type":8,
        "sub_video_type":0,"page_no":1})"));
    ASSERT_EQ(holder->commentList().size(), 3);
    EXPECT_EQ(holder->commentPage(), 1);

    // The second argument is the id of the parent comment, with 0 for a comment of its own. After
    // sending, the holder asks for its current comment page again, which makes the second
    // get_comment and takes the list from three to four.
    ASSERT_FALSE(run(holder->addComments(QStringLiteral("Great clip"), 0, 203, 8)));
    EXPECT_EQ(requests("get_comment"), 2);
    EXPECT_EQ(lastBody("get_comment")["page_no"], 1);
    ASSERT_EQ(holder->commentList().size(), 4);
    EXPECT_EQ(holder->commentList().first().comment, QStringLiteral("Great clip"));
    EXPECT_FALSE(holder->sendingComment());
    EXPECT_EQ(holder->successModel().status, 200);

    // A reply reloads the replies of its comment.
    const qint64 parent = *holder->commentList().last().id;
    // The replies are loaded first so that there is a count to compare with after the new one is
    // sent.
    ASSERT_FALSE(run(holder->getReplyComments(parent, 1)));
    const auto before = holder->replyList().size();
    ASSERT_FALSE(run(holder->addComments(QStringLiteral("Agreed"), parent, 203, 8)));
    EXPECT_EQ(lastBody("get_replay_comment"), (Json{{"user_id", "1"}, {"comment_id", parent}, {"page_no", 1}}));
    EXPECT_EQ(holder->replyList().size(), before + 1);
}

TEST_F(ClipsHolder, AfterAResetTheNextCommentReloadsPageOne) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getComments(203, 8, 1)));
    // The reset leaves the page at 0. The reload after the next comment must still ask for page 1,
    // so the 0 may not go out as a page number.
    holder->resetCommentData();
    EXPECT_EQ(holder->commentPage(), 0);
    EXPECT_TRUE(holder->commentList().isEmpty());
    ASSERT_FALSE(run(holder->addComments(QStringLiteral("First!"), 0, 203, 8)));
    EXPECT_EQ(lastBody("get_comment")["page_no"], 1);
    EXPECT_EQ(holder->commentList().size(), 4);
}

TEST_F(ClipsHolder, AFailedCommentLeavesTheSendingFlagLowered) {
    ClipsProvider *holder = Holders::clips();
    server().setFault("add_comment", standin::Fault::Http500);
    EXPECT_TRUE(failsWith<core::TransportError>(holder->addComments(QStringLiteral("x"), 0, 203, 8)));
    EXPECT_FALSE(holder->sendingComment());
    // The reload follows only a comment that was accepted, so nothing is asked for here.
    EXPECT_EQ(requests("get_comment"), 0);
}

TEST_F(ClipsHolder, ADeletionTheBackendRefusesPutsTheCommentBack) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getComments(203, 8, 1)));
    const QList<qint64> before = commentIds(holder->commentList());
    // Someone else's comment: the backend answers with status 400.
    const commentmodel::Result other = holder->commentList().at(1);
    QSignalSpy spy(holder, &Holder::changed);
    // The task runs up to its first wait as soon as it is created, so the comment is gone and one
    // notification is out before run() finishes it. The comment was copied beforehand because its
    // entry leaves the list here.
    auto deletion = holder->deleteComments(1, 203, 8, *other.id, *other.userId);
    EXPECT_EQ(holder->commentList().size(), 2);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_FALSE(run(std::move(deletion)));
    // Comparing the whole id list also checks the place: the comment has to return to index 1, not
    // to the end.
    EXPECT_EQ(commentIds(holder->commentList()), before);
    EXPECT_EQ(holder->successModel().status, 400);
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
    EXPECT_EQ(lastBody("delete_comment"), (Json{{"user_id", "1"}, {"comment_id", *other.id}}));

    // The viewer's own comment goes for good.
    ASSERT_FALSE(run(holder->addComments(QStringLiteral("mine"), 0, 203, 8)));
    const qint64 mine = *holder->commentList().first().id;
    // The last argument is the user id of the comment's writer, here the viewer's own id 1. It is
    // not part of the body checked above.
    ASSERT_FALSE(run(holder->deleteComments(0, 203, 8, mine, 1)));
    EXPECT_EQ(commentIds(holder->commentList()), before);
}

TEST_F(ClipsHolder, AnEmptyFirstReplyPageReplacesTheRepliesOfTheCommentOpenedBefore) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getComments(203, 8, 1)));
    const commentmodel::Result withReplies = holder->commentList().last();  // the oldest has two replies
    ASSERT_FALSE(run(holder->getReplyComments(*withReplies.id, 1)));
    ASSERT_EQ(holder->replyList().size(), 2);
    // The newest comment has no replies. If its empty page one were merged the way an empty later
    // feed page is, the two replies of the other comment would remain on show.
    ASSERT_FALSE(run(holder->getReplyComments(*holder->commentList().first().id, 1)));
    EXPECT_TRUE(holder->replyList().isEmpty());
}

TEST_F(ClipsHolder, TheEpisodeViewCountSendsSubVideoTypeThreeAsNumbers) {
    ClipsProvider *holder = Holders::clips();
    QSignalSpy spy(holder, &Holder::changed);
    // The caller gives no sub type: the holder adds 3 itself and sends 5001 as episode_id.
    ASSERT_FALSE(run(holder->addViewCount(201, 8, 5001)));
    EXPECT_EQ(lastBody("add_video_view"), Json::parse(R"({"user_id":"1","video_id":201,"video_type":8,
        "sub_video_type":3,"episode_id":5001})"));
    EXPECT_EQ(holder->successModel().status, 200);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ClipsHolder, ShortSeriesDetailsAndEpisodesLowerTheirFlagAlsoOnFailure) {
    ClipsProvider *holder = Holders::clips();
    ASSERT_FALSE(run(holder->getShortsDetails(1, 8, 201, 0)));
    ASSERT_EQ(holder->contentDetailModel().result.size(), 1);
    // The season id comes from the loaded detail, so the details have to be loaded before the
    // episodes.
    const qint64 season = *holder->contentDetailModel().result.first().season.first().id;
    ASSERT_FALSE(run(holder->getEpisodesBySeason(201, season)));
    EXPECT_EQ(lastBody("get_shorts_episode")["page_no"], 1);
    EXPECT_EQ(holder->clipEpisodesModel().result.size(), 4);
    server().setFault("get_shorts_episode", standin::Fault::Http500);
    // A failed reload passes its error on, lowers the flag and keeps the four episodes already
    // held.
    EXPECT_TRUE(run(holder->getEpisodesBySeason(201, season)));
    EXPECT_FALSE(holder->epiLoading());
    EXPECT_EQ(holder->clipEpisodesModel().result.size(), 4);
}
