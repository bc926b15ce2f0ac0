// The comment record, its endpoints and the sheet's list operations, against the stand-in.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>
#include <QUrlQuery>
#include <QtTest/QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "core/errors.h"
#include "core/task.h"
#include "pages/comments/commentssheetstate.h"
#include "pages/comments/detailcomment.h"
#include "utils/constant.h"
#include "webservice/dioclient.h"
#include "webservice/httpclient.h"

using comments::Comment;
using Json = nlohmann::json;

namespace {

// The server is created on the first call and never deleted, so every caller shares one instance
// until the process ends. ADD_FAILURE() records a failed start without stopping, and the server is
// still returned.
standin::Server &server() {
    static standin::Server *instance = [] {
        auto *s = new standin::Server();
        if (s->start(0) == 0) ADD_FAILURE() << "the stand-in did not start";
        // This runs once, together with the server's creation. A test that needs the avatar
        // address must therefore have called server() at least once before it asks for one.
        qputenv("VELMORA_AVATAR_URL", QByteArray::fromStdString(s->baseUrl() + "/avatar"));
        return s;
    }();
    return *instance;
}

// ---- the record -------------------------------------------------------------------------------

Comment one(const char *json) { return comments::readComment(QByteArray(json)); }

// Each row pairs a JSON text with the checks on the record read from it. The id accepts a whole
// number or a string holding one, so 42 and "42" both give 42, while "x7" and 4.5 fall back to 0
// instead of failing the read.
TEST(CommentRecord, ReadsEachKeyByItsRule) {
    struct Case {
        const char *json;
        std::function<void(const Comment &)> check;
    };
    const Case cases[] = {
        {R"({"id": 42})", [](const Comment &c) { EXPECT_EQ(c.id, 42); }},
        {R"({"id": "42"})", [](const Comment &c) { EXPECT_EQ(c.id, 42); }},
        {R"({"id": "x7"})", [](const Comment &c) { EXPECT_EQ(c.id, 0); }},
        {R"({"id": 4.5})", [](const Comment &c) { EXPECT_EQ(c.id, 0); }},
        {R"({})", [](const Comment &c) {
             // An empty object is a valid record. The missing keys take their defaults, and
             // createdAt stays without a value, which is different from holding an empty string.
             EXPECT_EQ(c.id, 0);
             EXPECT_EQ(c.userName, "User");
             EXPECT_EQ(c.text, "");
             EXPECT_EQ(c.likes, 0);
             EXPECT_FALSE(c.createdAt);
         }},
        {R"({"is_liked": 1, "is_my_comment": "true"})", [](const Comment &c) {
             // Only a JSON true sets these marks. The number 1 and the string "true" read as
             // false, and neither makes the record unreadable.
             EXPECT_FALSE(c.isLiked);
             EXPECT_FALSE(c.isMyComment);
         }},
        {R"({"is_liked": true, "is_my_comment": true})", [](const Comment &c) {
             EXPECT_TRUE(c.isLiked);
             EXPECT_TRUE(c.isMyComment);
         }},
        {R"({"comment": "only this"})", [](const Comment &c) { EXPECT_EQ(c.text, "only this"); }},
        {R"({"text": null, "comment": "fallback", "comment_created_at": "2024-03-05"})", [](const Comment &c) {
             // A null text counts as absent, so the "comment" key supplies the words here.
             EXPECT_EQ(c.text, "fallback");
             EXPECT_EQ(c.createdAt, QStringLiteral("2024-03-05"));
         }},
        {R"({"likes": 3.9, "user_name": "Zoë"})", [](const Comment &c) {
             // The fraction is cut off, not rounded: 3.9 likes become 3.
             EXPECT_EQ(c.likes, 3);
             EXPECT_EQ(c.userName, QStringLiteral("Zoë"));
         }},
        {R"({"id": 1, "replies": [{"id": "2", "text": "r"}]})", [](const Comment &c) {
             // ASSERT_EQ returns from this lambda when the size is wrong, so the lines below
             // cannot index an empty list.
             ASSERT_EQ(c.replies.size(), 1);
             EXPECT_EQ(c.replies[0].id, 2);
             EXPECT_EQ(c.replies[0].text, "r");
         }},
    };
    for (const Case &k : cases) {
        // The checks run in lambdas, so a failure there would not tell which row it came from. The
        // trace adds the row's JSON to the message.
        SCOPED_TRACE(k.json);
        k.check(one(k.json));
    }
}

// This is the strict side of the reading rules: an id may come as a string, but likes given as "3"
// refuse the whole record. One bad reply inside "replies" does the same to the comment that holds
// it, and so does an array where an object is expected.
TEST(CommentRecord, AValueOfAnotherKindMakesTheReplyUnreadable) {
    for (const char *json : {R"({"likes": "3"})", R"({"text": 5})", R"({"replies": [1]})", R"({"user_image": false})",
                             R"({"firebase_uid": 7})", R"([])", "not json"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(one(json), core::FormatError);
    }
}

TEST(CommentRecord, ListRepliesComeAsAnObjectWithDataOrABareList) {
    EXPECT_EQ(comments::readCommentList(R"({"data": [{"id": 1}, {"id": 2}]})").size(), 2);
    EXPECT_EQ(comments::readCommentList(R"([{"id": 1}])").size(), 1);
    // An object without "data", a null "data" and a bare string all count as an empty list. A
    // "data" that is present but is itself an object is an error, which lets a caller tell a
    // broken answer from a title without comments.
    EXPECT_TRUE(comments::readCommentList(R"({"status": 200})").isEmpty());
    EXPECT_TRUE(comments::readCommentList(R"({"data": null})").isEmpty());
    EXPECT_TRUE(comments::readCommentList(R"("text")").isEmpty());
    EXPECT_THROW(comments::readCommentList(R"({"data": {}})"), core::FormatError);

    // The second argument receives what was read before the failure. Record 1 is kept, record 2
    // fails on its likes, and record 3 is left out although it could be read, so the size is 1.
    std::optional<QList<Comment>> partial;
    EXPECT_THROW(comments::readCommentList(R"({"data": [{"id": 1}, {"id": 2, "likes": "x"}, {"id": 3}]})", &partial),
                 core::FormatError);
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->size(), 1);
    EXPECT_EQ(partial->at(0).id, 1);
}

TEST(CommentRecord, RepliesAreReadAsUtf8UnlessTheyNameAnotherCharset) {
    // Both ë and Å take two bytes in UTF-8, so decoding the body with another charset would change
    // the name. An empty type, a type without a charset and the unknown charset "nonesuch" must
    // all end in UTF-8.
    const QByteArray utf8 = QStringLiteral("{\"user_name\": \"Zoë Åberg\"}").toUtf8();
    for (const QByteArray &type : {QByteArray(), QByteArray("application/json"), QByteArray("text/plain"),
                                   QByteArray("application/json; charset=utf-8"), QByteArray("application/json; charset=nonesuch")})
        EXPECT_EQ(comments::readComment(comments::utf8Body(utf8, type)).userName, QStringLiteral("Zoë Åberg")) << type.constData();
    // In Latin-1 the ë is a single byte, which is not valid UTF-8 in this position. The name can
    // only come out right if utf8Body() converts the bytes by the charset that the type names.
    const QByteArray latin1 = QStringLiteral("{\"user_name\": \"Zoë\"}").toLatin1();
    EXPECT_EQ(comments::readComment(comments::utf8Body(latin1, "application/json; charset=ISO-8859-1")).userName,
              QStringLiteral("Zoë"));
}

TEST(CommentRecord, DisplayTimeCountsMinutesHoursThenShowsTheDate) {
    // The present moment is handed to displayTime(), so the results do not depend on the clock of
    // the machine.
    const QDateTime now(QDate(2024, 3, 10), QTime(12, 0, 0));
    // Gives the ISO text of a moment that many seconds before now. A negative argument lies in the
    // future: at(-600) is 12:10 on the same day and is shown as "now".
    auto at = [&](qint64 secondsAgo) { return now.addSecs(-secondsAgo).toString(Qt::ISODate); };
    struct Case {
        std::optional<QString> created;
        QString shown;
    };
    // Units are cut downwards and change exactly at their limits: 59 seconds is "now" and 60 is
    // "1m", 3599 is "59m" and 3600 is "1h". From 24 hours on the date is shown, so noon on the
    // 10th less 86400 seconds gives 2024-03-09. Text that is no date, or no value at all, shows
    // nothing.
    const Case cases[] = {
        {at(59), "now"},
        {at(60), "1m"},
        {at(59 * 60 + 59), "59m"},
        {at(60 * 60), "1h"},
        {at(23 * 3600 + 59 * 60), "23h"},
        {at(24 * 3600), "2024-03-09"},
        {at(-600), "now"},
        {QStringLiteral("2024-03-05 08:30:00"), "2024-03-05"},
        {QStringLiteral("2024-03-05"), "2024-03-05"},
        {QStringLiteral("2024-03-05T23:30:00Z"), "2024-03-05"},
        {QStringLiteral("yesterday"), ""},
        {std::nullopt, ""},
    };
    for (const Case &k : cases) EXPECT_EQ(comments::displayTime(k.created, now), k.shown) << k.created.value_or("none").toStdString();
}

TEST(CommentRecord, TheAuthorsNameIsEncodedIntoTheAvatarAddress) {
    // Called for its side effect: the first call sets the avatar address that avatarFor() builds
    // on.
    server();
    const QUrl url(comments::avatarFor(QStringLiteral("A&b=c Zoë")));
    EXPECT_EQ(url.path(), "/avatar/api/");
    // An unencoded & or = would split the name into further query parameters. They become %26 and
    // %3D, the space becomes %20 and ë its two UTF-8 bytes, C3 AB.
    EXPECT_EQ(url.query(QUrl::FullyEncoded), "name=A%26b%3Dc%20Zo%C3%AB");
    EXPECT_EQ(QUrlQuery(url).queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("A&b=c Zoë"));
}

// ---- the sheet against the stand-in ---------------------------------------------------------

class CommentsSheet : public ::testing::Test {
protected:
    // The order matters: the backend address goes into the environment before the client reloads
    // its configuration, and the viewer's id and the map of open threads are settled before the
    // sheet is created.
    void SetUp() override {
        server().reset();
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
        DioClient::instance().reloadConfiguration();
        Constant::userID = QString::number(standin::Server::kDemoUserId);
        // The map of open threads is static and outlives a sheet. A thread left open by an earlier
        // test would add its replies to the row counts checked here.
        CommentsSheetState::showReplies(QStringLiteral("video")).clear();
        sheet = std::make_unique<CommentsSheetState>();
        sheet->setVideoId(1);
        sheet->setNameValue(QStringLiteral("Demo Viewer"));
    }
    void TearDown() override {
        sheet.reset();
        server().clearFaults();
        Constant::userID.reset();
    }

    // Fetches the list and waits until the sheet has dealt with the answer. This relies on
    // fetchComments() raising loading() before it returns, since otherwise the wait would end at
    // once. A time-out marks the test as failed but returns only from this helper.
    void load() {
        sheet->fetchComments();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->loading(); }));
    }
    // Gives a null value when the path was not requested. Comparing parsed bodies ignores the
    // order of the keys; tests that care about the order compare the raw text instead.
    Json lastBody(const std::string &path) {
        auto entry = server().lastRequest(path);
        return entry ? Json::parse(entry->body) : Json();
    }
    // Searches the top-level comments only, so the id of a reply gives nullptr. The result points
    // to an element of a list that changes with each action, so look it up again after a change
    // instead of keeping it.
    const Comment *top(qint64 id) {
        for (const Comment &c : sheet->comments())
            if (c.id == id) return &c;
        return nullptr;
    }
    QStringList texts() {
        QStringList out;
        for (const Comment &c : sheet->comments()) out << c.text;
        return out;
    }

    // Held by pointer so that a test can destroy the sheet while a request is still under way.
    std::unique_ptr<CommentsSheetState> sheet;
};

TEST_F(CommentsSheet, LoadsTheListWithRepliesAndTheViewersOwnMarks) {
    load();
    auto entry = server().lastRequest("/admin_panel/public/api/videos/1/comments");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->method, "GET");
    // The viewer is named in the query, and the Authorization header is expected to be empty.
    EXPECT_EQ(entry->query, "user_id=1");
    EXPECT_EQ(entry->header("Accept"), "application/json");
    EXPECT_EQ(entry->header("Content-Type"), "application/json");
    EXPECT_EQ(entry->header("Authorization"), "");
    ASSERT_EQ(sheet->count(), 3);
    int withReplies = 0;
    // Each comparison adds 0 or 1, so the sum is the number of comments with exactly two replies:
    // one of the three.
    for (const Comment &c : sheet->comments()) withReplies += c.replies.size() == 2;
    EXPECT_EQ(withReplies, 1);
    // Closed threads show no reply rows.
    EXPECT_EQ(sheet->rows()->rowCount(), 3);
}

// Covers two ways to fail: an error status, and a 200 whose "data" is an object, which
// readCommentList() refuses. In both cases the earlier comments must stay as they were.
TEST_F(CommentsSheet, AFailedLoadKeepsWhatTheSheetHeld) {
    load();
    const QStringList before = texts();
    server().setFault("/admin_panel/public/api/videos/1/comments", standin::Fault::Http500);
    load();
    EXPECT_EQ(texts(), before);
    server().setFault("/admin_panel/public/api/videos/1/comments", standin::Fault::custom(200, R"({"data": {}})"));
    load();
    EXPECT_EQ(texts(), before);
}

TEST_F(CommentsSheet, AddSendsTheExactBodyAndTakesTheBackendsRecord) {
    load();
    // The spaces around the words tell the two copies apart: the comment shown and sent is
    // trimmed, while the field keeps the raw text until the send has succeeded.
    sheet->setInputText(QStringLiteral("  Great film  "));
    sheet->postComment();
    // Shown at once, before the backend confirmed it, and without edit or delete.
    ASSERT_EQ(sheet->comments().first().text, "Great film");
    // A negative id marks a comment that the backend has not confirmed. The confirmed record
    // brings a positive one.
    EXPECT_LT(sheet->comments().first().id, 0);
    EXPECT_FALSE(sheet->comments().first().isMyComment);
    // The text stays in the field until the backend has it.
    EXPECT_EQ(sheet->inputText(), "  Great film  ");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    EXPECT_EQ(sheet->inputText(), "");
    // Compared as raw text, so the order of the keys counts too, as does user_id being a string
    // while video_id is a number.
    EXPECT_EQ(server().lastRequest("/admin_panel/public/api/videos/1/comments")->body,
              R"({"text":"Great film","avatar":null,"user_id":"1","name":"Demo Viewer","video_id":1})");
    // Three loaded comments and one new one. The backend's record takes the place of the temporary
    // one; had it been added beside it, the count would be 5.
    EXPECT_EQ(sheet->count(), 4);
    EXPECT_GT(sheet->comments().first().id, 0);
    EXPECT_TRUE(sheet->comments().first().isMyComment);
}

TEST_F(CommentsSheet, ANonAsciiNameSurvivesTheRoundTrip) {
    sheet->setNameValue(QStringLiteral("Zoë Åberg"));
    load();
    sheet->setInputText(QStringLiteral("Très bien"));
    sheet->postComment();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    // The add reply names no charset; the list reply does.
    EXPECT_EQ(sheet->comments().first().userName, QStringLiteral("Zoë Åberg"));
    load();
    EXPECT_EQ(sheet->comments().first().userName, QStringLiteral("Zoë Åberg"));
    EXPECT_EQ(sheet->comments().first().text, QStringLiteral("Très bien"));
}

TEST_F(CommentsSheet, AnAuthorWithoutAPictureGetsOneFromTheAvatarService) {
    sheet->setVideoId(2);
    load();
    QAbstractItemModel *rows = sheet->rows();
    QString picture;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row, 0);
        // The offsets 4 and 5 from FirstFieldRole are read as author and picture, so this test
        // depends on the order of the row's fields.
        if (rows->data(index, KeyedListModel::FirstFieldRole + 4).toString() == "Sam Okoye")
            picture = rows->data(index, KeyedListModel::FirstFieldRole + 5).toString();
    }
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(QUrlQuery(QUrl(picture)).queryItemValue("name", QUrl::FullyDecoded), "Sam Okoye");
    const HttpReply reply = core::runTask(HttpClient::get(QUrl(picture)));
    EXPECT_EQ(reply.status, 200);
    // The body must begin with the PNG signature, which shows that the address leads to a picture
    // and not just to some answer with status 200.
    EXPECT_TRUE(reply.body.startsWith("\x89PNG"));
}

TEST_F(CommentsSheet, AnAddWithoutANameLeavesTheKeyOutAndAFailureTakesTheCommentBack) {
    sheet->setNameValue(QVariant());
    load();
    const QStringList before = texts();
    QSignalSpy snacks(sheet.get(), &CommentsSheetState::snack);
    // Set after load(), because the list and the add share one path and the fault would have hit
    // the load as well.
    server().setFault("/admin_panel/public/api/videos/1/comments", standin::Fault::Http500);
    sheet->setInputText(QStringLiteral("lost"));
    sheet->postComment();
    EXPECT_EQ(sheet->comments().first().userName, "You");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    EXPECT_EQ(lastBody("/admin_panel/public/api/videos/1/comments"),
              Json::parse(R"({"text":"lost","avatar":null,"user_id":"1","video_id":1})"));
    EXPECT_EQ(texts(), before);
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_EQ(snacks.at(0).at(0).toString(), "Failed to send comment");
}

TEST_F(CommentsSheet, BlankTextSendsNothingAndSignedOutAsksForSignIn) {
    load();
    server().clearJournal();
    sheet->setInputText(QStringLiteral("   "));
    sheet->postComment();
    // The blank text above was tried while still signed in, so its silence is not owed to the
    // sign-in check. The spies start only here, and the two messages they count come from the
    // comment and the like tried without a viewer.
    Constant::userID.reset();
    QSignalSpy snacks(sheet.get(), &CommentsSheetState::snack);
    QSignalSpy login(sheet.get(), &CommentsSheetState::loginRequested);
    sheet->setInputText(QStringLiteral("hello"));
    sheet->postComment();
    sheet->toggleLike(sheet->comments().first().id);
    EXPECT_EQ(server().journal().size(), 0u);
    ASSERT_EQ(snacks.count(), 2);
    EXPECT_EQ(snacks.at(0).at(0).toString(), "Please sign in to comment.");
    EXPECT_EQ(snacks.at(1).at(0).toString(), "Please login to like");
    EXPECT_EQ(login.count(), 2);
}

TEST_F(CommentsSheet, AReplyToAReplyGoesUnderItsThreadWithTheRepliesOwnId) {
    load();
    const Comment *thread = nullptr;
    for (const Comment &c : sheet->comments())
        if (!c.replies.isEmpty()) thread = &c;
    ASSERT_NE(thread, nullptr);
    // The ids and the name are copied out now, because posting changes the list that the pointer
    // refers to.
    const qint64 threadId = thread->id;
    const qint64 replyId = thread->replies.first().id;
    const QString author = thread->replies.first().userName;

    QSignalSpy focus(sheet.get(), &CommentsSheetState::focusInputRequested);
    sheet->replyTo(replyId);
    EXPECT_EQ(sheet->inputText(), "@" + author + " ");
    EXPECT_TRUE(sheet->replying());
    EXPECT_EQ(focus.count(), 1);
    sheet->setInputText(sheet->inputText() + "agreed");
    sheet->postComment();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    const Json body = lastBody("/admin_panel/public/api/videos/1/comments");
    // The request names the reply that was answered, while the sheet puts the new comment under
    // the thread that holds it. The thread grows from two replies to three.
    EXPECT_EQ(body["parent_id"], replyId);
    EXPECT_FALSE(sheet->replying());
    ASSERT_EQ(top(threadId)->replies.size(), 3);
    EXPECT_EQ(top(threadId)->replies.last().text, "@" + author + " agreed");
    EXPECT_GT(top(threadId)->replies.last().id, 0);
    EXPECT_TRUE(CommentsSheetState::showReplies(QStringLiteral("video")).value(threadId));
    // The open thread shows its three replies under it.
    EXPECT_EQ(sheet->rows()->rowCount(), 3 + 3);
}

TEST_F(CommentsSheet, ClosingTheReplyBarPostsATopLevelComment) {
    load();
    sheet->replyTo(sheet->comments().first().id);
    sheet->clearReply();
    // Clearing the reply drops its target but leaves the "@name" text in the field. That text is
    // not blank, so it is sent, this time without a parent_id.
    EXPECT_TRUE(sheet->inputText().startsWith("@"));
    sheet->postComment();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    EXPECT_FALSE(lastBody("/admin_panel/public/api/videos/1/comments").contains("parent_id"));
    EXPECT_EQ(sheet->count(), 4);
}

TEST_F(CommentsSheet, EditSendsTheNewTextAndAFailurePutsTheOldOneBack) {
    load();
    // Editing needs a confirmed comment with a positive id, so the test first posts one of its
    // own.
    sheet->setInputText(QStringLiteral("first"));
    sheet->postComment();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    const qint64 id = sheet->comments().first().id;

    sheet->editComment(id, QStringLiteral("  second  "));
    EXPECT_EQ(sheet->textOf(id), "second");
    ASSERT_TRUE(testsupport::waitUntil([&] { return server().requestCount("edit_comment") == 1; }));
    EXPECT_EQ(server().lastRequest("edit_comment")->body, QStringLiteral(R"({"comment_id":%1,"text":"second"})").arg(id).toStdString());

    QSignalSpy snacks(sheet.get(), &CommentsSheetState::snack);
    // For an edit, even a 201 counts as a failure. The text goes from "second" to "third" at once
    // and returns to "second" when the answer arrives.
    server().setFault("edit_comment", standin::Fault::custom(201, "{}"));
    sheet->editComment(id, QStringLiteral("third"));
    EXPECT_EQ(sheet->textOf(id), "third");
    ASSERT_TRUE(snacks.wait(5000));
    EXPECT_EQ(snacks.at(0).at(0).toString(), "Edit failed");
    EXPECT_EQ(sheet->textOf(id), "second");

    sheet->editComment(id, QStringLiteral("   "));
    // The two requests are those for "second" and "third"; the blank edit sent none.
    EXPECT_EQ(server().requestCount("edit_comment"), 2);
}

TEST_F(CommentsSheet, DeleteRemovesAtOnceAndAFailurePutsTheCommentBackInItsPlace) {
    load();
    sheet->setInputText(QStringLiteral("mine"));
    sheet->postComment();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    const qint64 mine = sheet->comments().first().id;
    const QStringList before = texts();

    QSignalSpy snacks(sheet.get(), &CommentsSheetState::snack);
    // A 204 counts as a failed delete. The list goes from four to three and back to four, and
    // comparing the texts in order shows that the comment returned to its old place.
    server().setFault(QStringLiteral("/admin_panel/public/api/comments/%1").arg(mine).toStdString(),
                      standin::Fault::custom(204, ""));
    sheet->deleteComment(mine);
    EXPECT_EQ(sheet->count(), 3);
    ASSERT_TRUE(snacks.wait(5000));
    EXPECT_EQ(snacks.at(0).at(0).toString(), "Delete failed");
    EXPECT_EQ(texts(), before);

    server().clearFaults();
    sheet->deleteComment(mine);
    const auto path = QStringLiteral("/admin_panel/public/api/comments/%1").arg(mine).toStdString();
    // The failed attempt was counted too, so the second delete brings the count to 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server().requestCount(path) == 2; }));
    EXPECT_EQ(server().lastRequest(path)->method, "DELETE");
    EXPECT_EQ(server().lastRequest(path)->body, R"({"name":"Demo Viewer"})");
    // A refused delete would put the comment back only after its answer. The pause gives that time
    // to happen before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(sheet->count(), 3);
    EXPECT_EQ(snacks.count(), 1);
    load();
    EXPECT_EQ(sheet->count(), 3);
}

TEST_F(CommentsSheet, AnUnconfirmedCommentCannotBeEditedOrDeleted) {
    load();
    // The delay keeps the comment unconfirmed long enough for both calls below to meet its
    // negative id. It is set after load(), which uses the same path.
    server().setFault("/admin_panel/public/api/videos/1/comments", standin::Fault::delay(300));
    sheet->setInputText(QStringLiteral("pending"));
    sheet->postComment();
    const qint64 temp = sheet->comments().first().id;
    ASSERT_LT(temp, 0);
    sheet->deleteComment(temp);
    sheet->editComment(temp, QStringLiteral("changed"));
    EXPECT_EQ(sheet->comments().first().text, "pending");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    EXPECT_EQ(server().requestCount("edit_comment"), 0);
    // Still four after the confirmation: the delete was ignored, not put off until the real id was
    // known.
    EXPECT_EQ(sheet->count(), 4);
}

TEST_F(CommentsSheet, LikeFlipsAtOnceTakesTheBackendsCountAndRollsBackOnFailure) {
    load();
    // A copy, not a reference: its likes are the starting value for the checks after the list has
    // changed.
    const Comment first = sheet->comments().first();
    const auto path = QStringLiteral("/admin_panel/public/api/comments/%1/like").arg(first.id).toStdString();
    // A count of its own, so that the reply is seen to land before the next step.
    server().setFault(path, standin::Fault::custom(200, R"({"liked": true, "likes": 9})"));
    sheet->toggleLike(first.id);
    EXPECT_TRUE(top(first.id)->isLiked);
    EXPECT_EQ(top(first.id)->likes, first.likes + 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server().requestCount(path) == 1; }));
    EXPECT_EQ(server().lastRequest(path)->body, QStringLiteral(R"({"comment_id":%1,"user_id":"1"})").arg(first.id).toStdString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return top(first.id)->likes == 9; }));
    EXPECT_TRUE(top(first.id)->isLiked);

    // The sheet's own guess would be 9 - 1 = 8. Reaching 3 shows that the backend's number
    // replaces it.
    server().setFault(path, standin::Fault::custom(200, R"({"liked": false, "likes": 3})"));
    sheet->toggleLike(first.id);
    ASSERT_TRUE(testsupport::waitUntil([&] { return top(first.id)->likes == 3; }));
    EXPECT_FALSE(top(first.id)->isLiked);

    // This answer carries no count, so the sheet keeps its own: 3 + 1 = 4.
    server().setFault(path, standin::Fault::custom(200, R"({"liked": true})"));
    sheet->toggleLike(first.id);
    EXPECT_EQ(top(first.id)->likes, 4);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server().requestCount(path) == 3; }));
    // The request count rises before the sheet has handled the answer, so the pause lets the
    // answer arrive before the values are checked.
    QTest::qWait(100);
    EXPECT_TRUE(top(first.id)->isLiked);
    EXPECT_EQ(top(first.id)->likes, 4);

    server().setFault(path, standin::Fault::Http500);
    QSignalSpy snacks(sheet.get(), &CommentsSheetState::snack);
    sheet->toggleLike(first.id);
    EXPECT_FALSE(top(first.id)->isLiked);
    // Waited for by its word: the heart alone could be set back by the previous reply still on
    // its way in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return snacks.count() == 1; }));
    EXPECT_TRUE(top(first.id)->isLiked);
    EXPECT_EQ(top(first.id)->likes, 4);
    EXPECT_EQ(snacks.at(0).at(0).toString(), QStringLiteral("Like failed"));
}

TEST_F(CommentsSheet, CountsAreReportedOnlyWhenTheOpenerAsks) {
    QSignalSpy counts(sheet.get(), &CommentsSheetState::countReported);
    load();
    EXPECT_EQ(counts.count(), 0);
    // Until this property is set, a load reports nothing, as the zero above shows.
    sheet->setProperty("reportsCount", true);
    load();
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 3);
    server().setFault("/admin_panel/public/api/videos/1/comments", standin::Fault::Http500);
    sheet->setInputText(QStringLiteral("x"));
    sheet->postComment();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->sending(); }));
    // One report from the load and one from the failed send. The second gives 3 again, because the
    // temporary comment has been taken back by then.
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.at(1).at(0).toInt(), 3);
}

TEST_F(CommentsSheet, ARequestThatOutlivesTheSheetChangesNothing) {
    load();
    const char *path = "/admin_panel/public/api/videos/1/comments";
    qint64 threadId = 0;
    for (const Comment &c : sheet->comments())
        if (!c.replies.isEmpty()) threadId = c.id;
    ASSERT_NE(threadId, 0);
    // A reply leaves with the sheet's thread open; the sheet closes before the answer.
    server().setFault(path, standin::Fault::delay(600).onlyTimes(1));
    // Replying and posting opens the thread in the static map. The test sets that entry to false
    // afterwards, so a true at the end could only come from the late answer.
    sheet->replyTo(threadId);
    sheet->setInputText(sheet->inputText() + QStringLiteral("late"));
    sheet->postComment();
    sheet.reset();
    // Meanwhile the viewer closed that thread elsewhere: the late answer must not open it again.
    CommentsSheetState::showReplies(QStringLiteral("video"))[threadId] = false;
    // Two requests on this path: the GET of load() and the POST of the reply. The second shows
    // that the send did leave before the sheet was destroyed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server().requestCount(path) == 2; }));
    QTest::qWait(1000);  // the late answer arrives and is dropped
    EXPECT_FALSE(CommentsSheetState::showReplies(QStringLiteral("video")).value(threadId));
}

}  // namespace
