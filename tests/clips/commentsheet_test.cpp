/*
 * Checks the comment sheet of a clip, from its lists, header words and drafts to sending, editing,
 * deleting and paging. Three objects share the work: the clip's view opens the sheet and keeps the
 * unsent draft, the sheet's state takes the viewer's actions and words the header, and the holder
 * keeps the lists, flags and counts. Some tests call the sheet's state directly, others click and
 * type in the window to cover the controls too. Actions end in requests to a test server, so tests
 * wait for the holder to change and for its busy flags to clear before going on.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>

#include "common/textgeometry.h"
#include "common/viewerinput.h"
#include "pages/clips/clipcommentsheetstate.h"
#include "pages/clips/shortsplayerstate.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/navigator.h"

namespace clipstest {
namespace {

using Mode = ClipsProvider::CommentDialogEnum;

// Looks at the topmost route alone, so it is false for the sheet while a dialog lies over it.
bool routeIs(const char *name) { return Navigator::instance().current().name == QLatin1String(name); }

// The feed opened on one clip with its comment sheet open and the first page of comments in.
class CommentSheet : public FeedFixture {
protected:
    ClipsProvider *holder() const { return Holders::clips(); }

    // The viewer opens the comment sheet of a clip without comments; false when it never rose.
    bool openEmptySheet() {
        openClips(204);  // no comments yet
        // Reports failure by its result instead of asserting, because an ASSERT needs a function
        // that returns nothing. Callers wrap the call in ASSERT_TRUE.
        if (!waitFeedReady() || !waitUntil([this] { return view() != nullptr; })) return false;
        QQuickItem *button = inPage(0, QStringLiteral("clipComment"));
        if (!button) return false;
        testsupport::click(button, QPointF(button->width() / 2, 10));
        // The sheet exists before its comments are in, so both are waited for; the empty list is
        // then an answer and not a list still loading.
        if (!waitUntil([this] { return sheet() != nullptr && !holder()->commentLoading(); })) return false;
        settle(500);  // the sheet's rising
        return true;
    }

    // The clip's view, also while the sheet covers the feed.
    ShortsPlayerState *view() {
        // Searched for once and then kept in clipView. If that view is destroyed the pointer turns
        // null and the next call searches again.
        if (!clipView) {
            QQuickItem *page = pageOf(0);
            clipView = page ? page->findChild<ShortsPlayerState *>() : nullptr;
        }
        return clipView;
    }

    // Null whenever another route is on top, the delete dialog included. Tests wait for a non-null
    // result after opening the sheet and after closing a dialog over it.
    ClipCommentSheetState *sheet() const {
        if (!routeIs("ClipCommentSheet")) return nullptr;
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<ClipCommentSheetState *>() : nullptr;
    }

    // The row of the comment with two replies in the seeded list (-1: none).
    int rowWithTwoReplies() const {
        for (int i = 0; i < holder()->commentList().size(); ++i)
            if (holder()->commentList().at(i).totalReply == 2) return i;
        return -1;
    }

    // Opens the sheet through the view's own action, not by a click. The number of comments must
    // be exactly that of the first page, as the wait ends on equality and not on a minimum.
    void openSheetOn(qint64 clipId, int comments) {
        openClips(clipId);
        ASSERT_TRUE(waitFeedReady());
        ASSERT_TRUE(waitUntil([this] { return view() != nullptr; }));
        view()->commentPressed();
        ASSERT_TRUE(waitUntil([this] { return sheet() != nullptr; }));
        ASSERT_TRUE(waitUntil([this, comments] {
            return !holder()->commentLoading() && holder()->commentList().size() == comments;
        }));
    }

    // Finds the first row with exactly this text, or -1. Rows shift when comments are added or
    // removed, so tests ask again after a change unless the list is known to have kept its order.
    int rowOf(const QString &text) const {
        const auto &list = holder()->commentList();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).comment == text) return i;
        return -1;
    }

    // A QPointer, so it becomes null by itself when the view is destroyed and never dangles.
    QPointer<ShortsPlayerState> clipView;

    // Reads the count kept with the clip in the feed, which is apart from the sheet's list. A
    // missing count gives -1 and cannot be mistaken for a true 0.
    qint64 feedCount() const { return holder()->shortsList().at(0).totalComment.value_or(-1); }

    // Writes a comment as the viewer and waits for the list to show it.
    void addOwn(const QString &text) {
        sheet()->setCommentText(text);
        sheet()->send();
        // Waits for the sending flag as well as the row: a send made while another is under way is
        // dropped, so returning early could lose the caller's next comment.
        ASSERT_TRUE(waitUntil([&] { return rowOf(text) >= 0 && !holder()->sendingComment(); }));
    }
};

TEST_F(CommentSheet, OpensOnTheClipsCommentsWithItsCountInTheHeader) {
    openSheetOn(201, 3);
    EXPECT_TRUE(holder()->dialogOpen());
    const Json asked = bodies("get_comment").back();
    EXPECT_EQ(asked.value("video_id", 0), 201);
    EXPECT_EQ(asked.value("page_no", 0), 1);
    EXPECT_EQ(sheet()->headerCount(), QStringLiteral("5")) << "three comments and two replies";
    EXPECT_EQ(sheet()->headerKey(), QStringLiteral("comments"));
    // Nobody else's comment offers edit or delete.
    for (const auto &c : holder()->commentList()) EXPECT_FALSE(sheet()->isOwn(QVariant::fromValue(*c.userId)));
    // The signed-in viewer of these tests has id 1.
    EXPECT_TRUE(sheet()->isOwn(QVariant::fromValue<qint64>(1)));
    // A comment without a user id arrives as an invalid value and must count as somebody else's.
    EXPECT_FALSE(sheet()->isOwn(QVariant()));
}

// Follows the header word over its limits: 0 and 1 take the singular key and 2 takes the plural.
TEST_F(CommentSheet, AClipWithoutCommentsShowsTheEmptyBlockAndTheSingularWordUntilItHasTwo) {
    openSheetOn(204, 0);
    EXPECT_EQ(sheet()->headerCount(), QStringLiteral("0"));
    EXPECT_EQ(sheet()->headerKey(), QStringLiteral("comment"));
    // Looks for the empty block inside the comment list, so that a block of the same name
    // elsewhere on the page would not satisfy the test.
    QQuickItem *empty = Navigator::instance().currentPage()->findChild<QQuickItem *>(QStringLiteral("clipComments"))
                            ->findChild<QQuickItem *>(QStringLiteral("listEmpty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    addOwn(QStringLiteral("First!"));
    EXPECT_EQ(sheet()->headerCount(), QStringLiteral("1"));
    EXPECT_EQ(sheet()->headerKey(), QStringLiteral("comment"));
    addOwn(QStringLiteral("Second!"));
    EXPECT_EQ(sheet()->headerKey(), QStringLiteral("comments"));
}

TEST_F(CommentSheet, ABlankCommentSendsNothingAndTwoQuickSendsSendOne) {
    openSheetOn(201, 3);
    sheet()->setCommentText(QStringLiteral("   "));
    sheet()->send();
    // Time for a wrongly sent request to reach the server, since its absence cannot be waited for.
    settle(50);
    EXPECT_EQ(server().requestCount("add_comment"), 0);

    sheet()->setCommentText(QStringLiteral("Nice clip"));
    sheet()->send();
    // Called while the first send is still unanswered. It must be dropped, not queued, or the
    // comment would appear twice.
    sheet()->send();
    ASSERT_TRUE(waitUntil([this] { return rowOf(QStringLiteral("Nice clip")) >= 0 && !holder()->sendingComment(); }));
    ASSERT_EQ(server().requestCount("add_comment"), 1);
    const Json sent = bodies("add_comment").front();
    EXPECT_EQ(sent.value("comment", ""), "Nice clip");
    EXPECT_EQ(sent.value("video_id", 0), 201);
    EXPECT_FALSE(sent.contains("comment_id")) << "a comment of its own, no reply";
    EXPECT_TRUE(sheet()->commentText().isEmpty());
    // The draft is kept on the clip's view as well as in the field. Were it not cleared, the next
    // opening of the sheet would offer the sent text again.
    EXPECT_TRUE(view()->commentDraft().isEmpty());
    EXPECT_EQ(feedCount(), 6) << "the feed's count follows the new comment";
    EXPECT_EQ(sheet()->headerCount(), QStringLiteral("6"));
}

TEST_F(CommentSheet, TheDraftOutlivesTheSheetUntilItIsSent) {
    openSheetOn(201, 3);
    sheet()->setCommentText(QStringLiteral("half a thought"));
    // Leaves by the back action, which closes the sheet without clearing what was typed.
    ASSERT_TRUE(Navigator::instance().requestBack());
    ASSERT_TRUE(waitUntil([this] { return !holder()->dialogOpen(); }));
    view()->commentPressed();
    ASSERT_TRUE(waitUntil([this] { return sheet() != nullptr; }));
    // This sheet is a new object, so the text can only have come from the draft that the view
    // kept.
    EXPECT_EQ(sheet()->commentText(), QStringLiteral("half a thought"));
}

TEST_F(CommentSheet, RepliesOfACommentAreListedAndAReplyGoesToThatComment) {
    openSheetOn(201, 3);
    const int parentRow = rowWithTwoReplies();
    ASSERT_GE(parentRow, 0);
    // The id is read before the sheet switches to replies; the requests below must name this
    // comment, whatever row it was in.
    const qint64 parentId = *holder()->commentList().at(parentRow).id;
    EXPECT_EQ(sheet()->replyCount(2), QStringLiteral("2"));
    // No replies gives an empty string and not "0", so that the link can read as the plain action.
    EXPECT_EQ(sheet()->replyCount(0), QString());
    // "Reply" (the action) under a comment without replies, then "1 Reply", "2 Replies".
    const std::pair<int, const char *> words[] = {{0, "reply"}, {1, "reply_one"}, {2, "replies"}};
    for (const auto &[total, key] : words) EXPECT_EQ(sheet()->replyLinkKey(total), QLatin1String(key)) << total;

    sheet()->showReplies(parentRow);
    EXPECT_TRUE(sheet()->repliesMode());
    ASSERT_TRUE(waitUntil([this] { return holder()->replyList().size() == 2 && !holder()->replyLoading(); }));
    EXPECT_EQ(bodies("get_replay_comment").back().value("comment_id", 0), parentId);
    // In replies mode the header counts this comment's replies, 2 here, and no longer the 5 of the
    // whole clip.
    EXPECT_EQ(sheet()->headerCount(), QStringLiteral("2"));
    EXPECT_EQ(sheet()->headerKey(), QStringLiteral("replies"));

    sheet()->setCommentText(QStringLiteral("Agreed"));
    sheet()->send();
    ASSERT_TRUE(waitUntil([this] { return holder()->replyList().size() == 3 && !holder()->sendingComment(); }));
    // The parent's id in the request is what makes it a reply; a comment of its own is sent
    // without that key.
    EXPECT_EQ(bodies("add_comment").back().value("comment_id", 0), parentId);
    // A reply raises the clip's count too: 5 before, 6 after.
    EXPECT_EQ(feedCount(), 6);

    sheet()->backToComments();
    EXPECT_FALSE(sheet()->repliesMode());
    EXPECT_EQ(sheet()->headerKey(), QStringLiteral("comments"));
}

// Editing keeps the comment in its row and sends its id with the new text. One comment at most is
// in editing, which the last steps check by pressing the pencil of another row.
TEST_F(CommentSheet, OwnCommentIsEditedInPlace) {
    openSheetOn(201, 3);
    addOwn(QStringLiteral("First try"));
    const int row = rowOf(QStringLiteral("First try"));
    sheet()->toggleEdit(row);
    EXPECT_TRUE(holder()->isEditing());
    EXPECT_EQ(holder()->editIndex(), row);
    // The edit field starts with the present text, so the viewer changes it and does not retype
    // it.
    EXPECT_EQ(sheet()->editText(), QStringLiteral("First try"));

    sheet()->setEditText(QStringLiteral("Second try"));
    sheet()->sendEdit();
    ASSERT_TRUE(waitUntil([this] { return rowOf(QStringLiteral("Second try")) >= 0 && !holder()->isEditing(); }));
    const Json sent = bodies("edit_comment").back();
    EXPECT_EQ(sent.value("comment", ""), "Second try");
    // The row is looked up by the new text, so this also shows that the id stayed with the comment
    // through the edit.
    EXPECT_EQ(sent.value("comment_id", 0), *holder()->commentList().at(rowOf(QStringLiteral("Second try"))).id);
    EXPECT_TRUE(sheet()->editText().isEmpty());

    // The edit button of another comment closes editing instead of opening a second one.
    sheet()->toggleEdit(row);
    // Picks some row other than the one being edited: row 1 if that is row 0, otherwise row 0.
    sheet()->toggleEdit(row == 0 ? 1 : 0);
    EXPECT_FALSE(holder()->isEditing());
}

TEST_F(CommentSheet, DeletingAsksFirstAndTheFeedCountFollows) {
    openSheetOn(201, 3);
    addOwn(QStringLiteral("Regret this"));
    ASSERT_EQ(feedCount(), 6);

    // Cancelled: nothing is sent.
    sheet()->deletePressed(rowOf(QStringLiteral("Regret this")));
    ASSERT_TRUE(waitUntil([] { return routeIs("ClipCommentDeleteDialog"); }));
    // A pop without a value is the cancelled dialog, and pop(true) further down is the confirmed
    // one; the deletion hangs on that result.
    Navigator::instance().pop();
    // The sheet counts as absent while the dialog is on top, so this waits until it is the current
    // page again.
    ASSERT_TRUE(waitUntil([this] { return sheet() != nullptr; }));
    settle(30);
    EXPECT_EQ(server().requestCount("delete_comment"), 0);

    const int row = rowOf(QStringLiteral("Regret this"));
    // Copied before the deletion, as the row will be gone when the request is checked.
    const qint64 id = *holder()->commentList().at(row).id;
    sheet()->deletePressed(row);
    ASSERT_TRUE(waitUntil([] { return routeIs("ClipCommentDeleteDialog"); }));
    Navigator::instance().pop(true);
    // The count falls from 6 back to 5. Both conditions are needed, since the request can reach
    // the server before its answer has been applied.
    ASSERT_TRUE(waitUntil([this] { return server().requestCount("delete_comment") == 1 && feedCount() == 5; }));
    EXPECT_EQ(bodies("delete_comment").front().value("comment_id", 0), id);
    EXPECT_EQ(rowOf(QStringLiteral("Regret this")), -1);
    EXPECT_EQ(holder()->commentList().size(), 3);
}

TEST_F(CommentSheet, AnotherViewersCommentAndAFeedStillLoadingOfferNoDeletion) {
    openSheetOn(201, 3);
    // Row 0 was written by somebody else, so the press must open no dialog.
    sheet()->deletePressed(0);
    addOwn(QStringLiteral("Mine"));
    // Marks the feed as loading by hand. The viewer's own comment could be deleted otherwise, so
    // the loading state is what has to stop the next press.
    holder()->setLoading();
    sheet()->deletePressed(rowOf(QStringLiteral("Mine")));
    settle(50);
    EXPECT_FALSE(routeIs("ClipCommentDeleteDialog"));
}

TEST_F(CommentSheet, AFailedDeletionPutsTheCommentBackAndKeepsTheCount) {
    openSheetOn(201, 3);
    addOwn(QStringLiteral("Stays"));
    server().setFault("delete_comment", standin::Fault::Http500);
    sheet()->deletePressed(rowOf(QStringLiteral("Stays")));
    ASSERT_TRUE(waitUntil([] { return routeIs("ClipCommentDeleteDialog"); }));
    Navigator::instance().pop(true);
    // The row alone would prove nothing, as it is also there before the deletion starts. Together
    // with the request count it shows that the comment is in the list after the attempt.
    ASSERT_TRUE(waitUntil([this] { return server().requestCount("delete_comment") == 1 && rowOf(QStringLiteral("Stays")) >= 0; }));
    settle(30);
    // Still 6, the five from the start and the one added; a refused deletion must not lower the
    // count.
    EXPECT_EQ(feedCount(), 6);
}

TEST_F(CommentSheet, AFurtherPageIsAskedOnceAtATimeAndAnEmptyOneEndsTheSpinner) {
    // A first page that promises more than the clip has, long enough to scroll.
    Json first = {{"status", 200}, {"message", "Comments"}, {"total_rows", 24}, {"total_page", 2},
                  {"current_page", 1}, {"more_page", true}, {"result", Json::array()}};
    // Builds twelve comments with ids 9000 to 9011 by another viewer, enough for the list to
    // scroll, and the page says that more follow.
    for (int i = 0; i < 12; ++i)
        first["result"].push_back({{"id", 9000 + i}, {"comment_id", 0}, {"user_id", 5}, {"comment", "c" + std::to_string(i)},
                                   {"user_name", "A"}, {"total_reply", 0}});
    // The made-up page is served one time. The request for page 2 then gets the server's own
    // answer, which has nothing more for a clip with three comments.
    server().setFault("get_comment", standin::Fault::custom(200, first.dump()).onlyTimes(1));
    openSheetOn(201, 12);
    // Holds page 2 back for 300 ms, so that the second call of commentsEndReached surely falls
    // into the load that the first began.
    server().setFault("get_comment", standin::Fault::delay(300));
    sheet()->commentsEndReached();
    sheet()->commentsEndReached();
    EXPECT_TRUE(holder()->commentLoadMore());
    // Both flags have to fall. An empty page adds no rows, so the end of the spinner cannot be
    // read from the length of the list.
    ASSERT_TRUE(waitUntil([this] { return !holder()->commentLoading() && !holder()->commentLoadMore(); }));
    EXPECT_EQ(server().requestCount("get_comment"), 2) << "page 1 and one page 2";
    EXPECT_EQ(bodies("get_comment").back().value("page_no", 0), 2);

    // The stand-in's own page 1 has no more pages: the end asks for nothing.
    server().clearFaults();
    // Closing this way drops the loaded comments, so the next opening starts over with the
    // server's own page 1 and its three comments.
    sheet()->closeSheet();
    ASSERT_TRUE(waitUntil([this] { return !holder()->dialogOpen(); }));
    view()->commentPressed();
    ASSERT_TRUE(waitUntil([this] { return sheet() && holder()->commentList().size() == 3; }));
    // Remembers the count instead of a fixed number, as the reopening has added a request of its
    // own.
    const int asked = server().requestCount("get_comment");
    sheet()->commentsEndReached();
    settle(50);
    EXPECT_EQ(server().requestCount("get_comment"), asked);
}

// The replies of a comment page like the comments: their end asks for the next page of that
// same comment, once at a time, and the last page asks for nothing more.
TEST_F(CommentSheet, TheRepliesEndAsksForTheNextPageOfThatComment) {
    openSheetOn(201, 3);
    const int parentRow = rowWithTwoReplies();
    ASSERT_GE(parentRow, 0);
    const qint64 parentId = *holder()->commentList().at(parentRow).id;
    Json first = {{"status", 200}, {"message", "Replies"}, {"total_rows", 24}, {"total_page", 2},
                  {"current_page", 1}, {"more_page", true}, {"result", Json::array()}};
    // These replies carry the real parent's id, as the sheet was opened on the server's own
    // comments and only the reply page is made up.
    for (int i = 0; i < 12; ++i)
        first["result"].push_back({{"id", 9100 + i}, {"comment_id", parentId}, {"user_id", 5},
                                   {"comment", "r" + std::to_string(i)}, {"user_name", "A"}, {"total_reply", 0}});
    server().setFault("get_replay_comment", standin::Fault::custom(200, first.dump()).onlyTimes(1));
    sheet()->showReplies(parentRow);
    ASSERT_TRUE(waitUntil([this] { return holder()->replyList().size() == 12 && !holder()->replyLoading(); }));

    server().setFault("get_replay_comment", standin::Fault::delay(300));
    sheet()->repliesEndReached();
    // A second arrival at the end while page 2 is held; it must not ask for page 2 again or for
    // page 3.
    sheet()->repliesEndReached();
    EXPECT_TRUE(holder()->replyLoadMore());
    ASSERT_TRUE(waitUntil([this] { return !holder()->replyLoading() && !holder()->replyLoadMore(); }));
    EXPECT_EQ(server().requestCount("get_replay_comment"), 2) << "page 1 and one page 2";
    EXPECT_EQ(bodies("get_replay_comment").back().value("page_no", 0), 2);
    // Page 2 must name the same comment as page 1, or the list would mix the replies of two
    // comments.
    EXPECT_EQ(bodies("get_replay_comment").back().value("comment_id", 0), parentId);

    // The stand-in's page 2 is the last: the end asks for nothing.
    server().clearFaults();
    const int asked = server().requestCount("get_replay_comment");
    sheet()->repliesEndReached();
    settle(50);
    EXPECT_EQ(server().requestCount("get_replay_comment"), asked);
}

// Compares the two ways out. Going back keeps the loaded comments, closeSheet empties them, and
// either way the sheet is gone.
TEST_F(CommentSheet, TheCloseButtonDropsTheDataAndEveryClosingReturnsToComments) {
    openSheetOn(201, 3);
    // Puts the sheet into replies mode, so that finding the comments mode after closing shows a
    // reset.
    sheet()->showReplies(0);
    ASSERT_TRUE(Navigator::instance().requestBack());
    ASSERT_TRUE(waitUntil([this] { return !holder()->dialogOpen(); }));
    EXPECT_EQ(holder()->dialogType(), Mode::comments);
    EXPECT_EQ(holder()->commentList().size(), 3) << "a plain closing keeps the data until the next opening";

    view()->commentPressed();
    ASSERT_TRUE(waitUntil([this] { return sheet() && holder()->commentList().size() == 3; }));
    sheet()->closeSheet();
    ASSERT_TRUE(waitUntil([this] { return !holder()->dialogOpen(); }));
    EXPECT_TRUE(holder()->commentList().isEmpty());
    EXPECT_FALSE(routeIs("ClipCommentSheet"));
}

using testsupport::shownItems;

// The sheet's controls, clicked and typed into as the viewer does.
TEST_F(CommentSheet, EachControlWorksByClickAndKey) {
    openClips(201);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view() != nullptr; }));
    QQuickItem *button = inPage(0, QStringLiteral("clipComment"));
    ASSERT_NE(button, nullptr);
    testsupport::click(button, QPointF(button->width() / 2, 10));
    ASSERT_TRUE(waitUntil([this] { return sheet() != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return !holder()->commentLoading() && holder()->commentList().size() == 3; }));
    settle(500);  // the sheet's rising
    QQuickItem *page = Navigator::instance().currentPage();

    // A comment's reply link lists its replies; the arrow goes back to the comments.
    const int parentRow = rowWithTwoReplies();
    ASSERT_GE(parentRow, 0);
    // Relies on the three rows being in view and coming in list order, which lets parentRow serve
    // as the index of the link.
    QList<QQuickItem *> links = shownItems(testsupport::findItem(page, QStringLiteral("clipComments")), QStringLiteral("commentReplyLink"));
    ASSERT_EQ(links.size(), 3);
    testsupport::click(links[parentRow]);
    EXPECT_TRUE(sheet()->repliesMode());
    ASSERT_TRUE(waitUntil([this] { return holder()->replyList().size() == 2 && !holder()->replyLoading(); }));
    // Lets the switch between the lists finish, so that the back arrow is at rest when it is
    // clicked.
    settle(400);
    testsupport::click(testsupport::findItem(page, QStringLiteral("commentSheetBack")));
    EXPECT_FALSE(sheet()->repliesMode());
    settle(400);

    // Typed and sent with Enter; the own comment's pencil edits it and its bin asks first.
    testsupport::click(testsupport::findItem(page, QStringLiteral("clipCommentInput")));
    testsupport::typeText(&window->view, QStringLiteral("Mine now"));
    QTest::keyClick(&window->view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("Mine now")) >= 0 && !holder()->sendingComment(); }));
    settle(100);
    QList<QQuickItem *> pencils = shownItems(testsupport::findItem(page, QStringLiteral("clipComments")), QStringLiteral("commentEdit"));
    // Four comments are listed and one is the viewer's, so exactly one pencil may show.
    ASSERT_EQ(pencils.size(), 1);
    testsupport::click(pencils[0]);
    EXPECT_TRUE(holder()->isEditing());
    EXPECT_EQ(holder()->editIndex(), rowOf(QStringLiteral("Mine now")));
    // The same pencil pressed again closes the editing it opened.
    testsupport::click(pencils[0]);
    EXPECT_FALSE(holder()->isEditing());
    testsupport::click(shownItems(testsupport::findItem(page, QStringLiteral("clipComments")), QStringLiteral("commentDelete"))[0]);
    ASSERT_TRUE(waitUntil([] { return routeIs("ClipCommentDeleteDialog"); }));
    settle(300);
    // Searched for in the page now on top, because the button belongs to the dialog and not to the
    // sheet held in page.
    testsupport::click(testsupport::findItem(Navigator::instance().currentPage(), QStringLiteral("deleteDialogDelete")));
    ASSERT_TRUE(waitUntil([this] { return server().requestCount("delete_comment") == 1 && rowOf(QStringLiteral("Mine now")) < 0; }));
}

// The counts follow what the viewer did: a reply just sent counts under its comment and in the
// replies header, and deleting a comment with its reply takes both off the clip's count.
TEST_F(CommentSheet, ReplyAndDeleteCountsFollowTheViewersClicks) {
    ASSERT_TRUE(openEmptySheet());
    QQuickItem *page = Navigator::instance().currentPage();
    // Reads the text as displayed, so these checks cover the translated words on screen and not
    // just the keys the state hands out.
    const auto shown = [&](const char *name) {
        return testsupport::shownTextOf(testsupport::findItem(page, QLatin1String(name)));
    };
    const auto header = [&] { return shown("commentSheetCount") + QLatin1Char(' ') + shown("commentSheetWord"); };
    // The caller says how arrival is recognised, because a comment shows up in the comment list
    // and a reply in the reply list.
    const auto sendTyped = [&](const QString &text, const std::function<bool()> &arrived) {
        testsupport::click(testsupport::findItem(page, QStringLiteral("clipCommentInput")));
        testsupport::typeText(&window->view, text);
        QTest::keyClick(&window->view, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return arrived() && !holder()->sendingComment(); }));
        settle(100);
    };

    sendTyped(QStringLiteral("Great skating"), [&] { return rowOf(QStringLiteral("Great skating")) >= 0; });
    EXPECT_EQ(header(), QStringLiteral("1 Comment"));
    QQuickItem *list = testsupport::findItem(page, QStringLiteral("clipComments"));
    QList<QQuickItem *> links = shownItems(list, QStringLiteral("commentReplyLink"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(testsupport::shownTextOf(links[0]), QStringLiteral("Reply"));
    testsupport::click(links[0]);
    ASSERT_TRUE(waitUntil([this] { return sheet()->repliesMode() && !holder()->replyLoading(); }));
    settle(400);
    // The reply header starts at 0 although the clip already has one comment: it counts within
    // this comment alone.
    EXPECT_EQ(header(), QStringLiteral("0 Reply"));

    sendTyped(QStringLiteral("Thanks"), [&] { return holder()->replyList().size() == 1; });
    EXPECT_EQ(header(), QStringLiteral("1 Reply"));
    testsupport::click(testsupport::findItem(page, QStringLiteral("commentSheetBack")));
    ASSERT_FALSE(sheet()->repliesMode());
    settle(400);
    // Fetched again, because the list's rows may have been made anew since the replies were
    // opened.
    links = shownItems(list, QStringLiteral("commentReplyLink"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(testsupport::shownTextOf(links[0]), QStringLiteral("1 Reply"));
    // One comment and one reply make 2, while the link under the comment counts just the reply.
    EXPECT_EQ(header(), QStringLiteral("2 Comments")) << "the clip's count holds its replies";

    testsupport::click(shownItems(list, QStringLiteral("commentDelete"))[0]);
    ASSERT_TRUE(waitUntil([] { return routeIs("ClipCommentDeleteDialog"); }));
    settle(300);
    testsupport::click(testsupport::findItem(Navigator::instance().currentPage(), QStringLiteral("deleteDialogDelete")));
    ASSERT_TRUE(waitUntil([this] { return server().requestCount("delete_comment") == 1 && holder()->commentList().isEmpty(); }));
    settle(100);
    // Deleting the comment takes its reply with it, so the count goes from 2 to 0 and not to 1.
    // The word is singular again, as for any count below 2.
    EXPECT_EQ(header(), QStringLiteral("0 Comment"));
    EXPECT_EQ(feedCount(), 0);
}

// A reply counts under its comment as soon as the backend has taken it, also while the reply list
// read again after it is still on its way, and after that read fails; the text typed is taken,
// not left in the field to be sent a second time.
TEST_F(CommentSheet, AReplyCountsUnderItsCommentWhateverTheReadOfTheRepliesAfterIt) {
    // The two cases differ in when the second read of the replies fails: one leaves it unanswered
    // until the faults are cleared, the other refuses it straight away. The count must be right in
    // both.
    const struct {
        const char *name;
        standin::Fault fault;
    } cases[] = {
        {"held, then failing", standin::Fault::NoAnswer},
        {"failing at once", standin::Fault::Http500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture's own steps by hand to give each case a fresh server state and window.
        // The framework's SetUp before the test and TearDown after it keep the calls in pairs.
        TearDown();
        SetUp();
        ASSERT_TRUE(openEmptySheet());
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *list = testsupport::findItem(page, QStringLiteral("clipComments"));
        const auto header = [&] {
            return testsupport::shownTextOf(testsupport::findItem(page, QStringLiteral("commentSheetCount"))) +
                   QLatin1Char(' ') + testsupport::shownTextOf(testsupport::findItem(page, QStringLiteral("commentSheetWord")));
        };
        const auto type = [&](const QString &text) {
            testsupport::click(testsupport::findItem(page, QStringLiteral("clipCommentInput")));
            testsupport::typeText(&window->view, text);
            QTest::keyClick(&window->view, Qt::Key_Return);
        };
        type(QStringLiteral("Great skating"));
        ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("Great skating")) >= 0 && !holder()->sendingComment(); }));
        settle(100);
        QList<QQuickItem *> links = shownItems(list, QStringLiteral("commentReplyLink"));
        ASSERT_EQ(links.size(), 1);
        testsupport::click(links[0]);
        ASSERT_TRUE(waitUntil([this] { return sheet()->repliesMode() && !holder()->replyLoading(); }));
        settle(400);
        ASSERT_EQ(header(), QStringLiteral("0 Reply"));

        // Forgets the requests made so far, so the counts below start at 0 and cover the reply and
        // the read after it, not the earlier comment or the first read.
        server().clearJournal();
        // Set after the empty reply list has loaded, so that the fault meets the read that follows
        // the sending.
        server().setFault("get_replay_comment", c.fault);
        type(QStringLiteral("Thanks"));
        ASSERT_TRUE(waitUntil([] { return server().requestCount("get_replay_comment") == 1; }));
        EXPECT_EQ(server().requestCount("add_comment"), 1);
        // In the held case no reply list has come back yet, so the 1 must stem from the accepted
        // reply itself.
        EXPECT_TRUE(waitUntil([&] { return header() == QStringLiteral("1 Reply"); })) << header().toStdString();
        server().clearFaults();  // a held read is answered now, with a failure
        ASSERT_TRUE(waitUntil([this] { return !holder()->sendingComment() && !holder()->replyLoading(); }));
        settle(100);
        // Checked again after the read has failed: the failure must not bring the count back to 0.
        // Plain strings make the values readable when the check fails.
        EXPECT_EQ(header().toStdString(), "1 Reply");
        // An emptied field shows that the reply was taken as sent; text left in it could be sent
        // again by another Enter.
        EXPECT_EQ(testsupport::findItem(page, QStringLiteral("clipCommentInput"))->property("text").toString().toStdString(), "");
        testsupport::click(testsupport::findItem(page, QStringLiteral("commentSheetBack")));
        ASSERT_TRUE(waitUntil([this] { return !sheet()->repliesMode(); }));
        settle(400);
        links = shownItems(list, QStringLiteral("commentReplyLink"));
        ASSERT_EQ(links.size(), 1);
        // The link in the comment list must agree with the reply header, though the replies were
        // never read again with success.
        EXPECT_EQ(testsupport::shownTextOf(links[0]), QStringLiteral("1 Reply"));
    }
}

}  // namespace
}  // namespace clipstest
