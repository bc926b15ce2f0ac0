// The comment sheet and its button in a window against the stand-in.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <QTemporaryDir>
#include <standin/server.h>

#include "common/heldbackend.h"
#include "common/viewerinput.h"
#include "common/quickwindow.h"
#include "common/shownwords.h"
#include "common/stubpages.h"
#include "core/task.h"
#include "pages/comments/commentssheetstate.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/translations.h"
#include "webservice/dioclient.h"

namespace {

// One server for all tests of this fixture, created on first use and never deleted. SetUp() resets
// its data, so a test does not see comments written by the one before.
standin::Server &sheetServer() {
    static standin::Server *instance = [] {
        auto *s = new standin::Server();
        if (s->start(0) == 0) ADD_FAILURE() << "the stand-in did not start";
        return s;
    }();
    return *instance;
}

// With VELMORA_SHOTS set, saves what the window shows there (to look at a screen by eye).
void shoot(QQuickView &view, const char *name) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    // Without the variable this returns before the pause and the grab, so an ordinary run loses no
    // time here.
    if (dir.isEmpty()) return;
    QTest::qWait(300);
    view.grabWindow().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

using testsupport::findItem;

// Collects the text of the visible items with this name, depth first in the order of the child
// items, which need not be their order on the screen. A null root gives an empty list, so the
// function can be polled while a page is still being built.
QStringList textsOf(QQuickItem *root, const QString &name) {
    QStringList out;
    if (!root) return out;
    if (root->objectName() == name && root->isVisible()) out << root->property("text").toString();
    for (QQuickItem *child : root->childItems()) out << textsOf(child, name);
    return out;
}

using testsupport::shownItems;
using comments::Comment;

// A test first calls openHost(), which pushes a page holding the comments button, and then
// tapFab(), which clicks the button and fills `sheet` and `state`. Input goes through the real
// window, while `state` lets a test compare what is drawn with what the sheet holds.
class CommentsSheetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Server &server = sheetServer();
        server.reset();
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server.apiRoot()));
        // An address already in the environment is kept; only without one does this server supply
        // the pictures.
        if (qEnvironmentVariableIsEmpty("VELMORA_AVATAR_URL"))
            qputenv("VELMORA_AVATAR_URL", QByteArray::fromStdString(server.baseUrl() + "/avatar"));
        DioClient::instance().reloadConfiguration();
        Constant::userID = QString::number(standin::Server::kDemoUserId);
        // The holders and the messenger are shared by the whole process, so what an earlier test
        // loaded or announced is dropped before the window is shown.
        Holders::reset();
        Messenger::instance().clear();
        ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
        nav.reset();
        QFile host(dir.filePath("FabHost.qml"));
        ASSERT_TRUE(host.open(QIODevice::WriteOnly));
        // The host page is written as QML text and registered under a name, so that it can be
        // pushed like any other page. Its showCount property is bound to the button's, which is
        // how the value given to openHost() reaches the button.
        host.write("import QtQuick\nimport Velmora\nRectangle { color: \"black\"\n"
                   "  property bool showCount: false\n"
                   "  CommentsFab { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16;"
                   " videoId: 1; name: \"Demo Viewer\"; showCount: parent.showCount } }\n");
        // Closing writes the buffered text to disk, which must happen before the page is loaded
        // from the file.
        host.close();
        PageRegistry::instance().registerPage(QStringLiteral("FabHost"), QUrl::fromLocalFile(host.fileName()));
        // As the detail pages place it: the button finds the viewer's name itself.
        QFile nameless(dir.filePath("NamelessFabHost.qml"));
        ASSERT_TRUE(nameless.open(QIODevice::WriteOnly));
        nameless.write("import QtQuick\nimport Velmora\nRectangle { color: \"black\"\n"
                       "  CommentsFab { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16;"
                       " videoId: 1 } }\n");
        nameless.close();
        PageRegistry::instance().registerPage(QStringLiteral("NamelessFabHost"), QUrl::fromLocalFile(nameless.fileName()));
        // A title nobody has written about (the stand-in seeds comments on a few titles only).
        QFile quiet(dir.filePath("QuietFabHost.qml"));
        ASSERT_TRUE(quiet.open(QIODevice::WriteOnly));
        quiet.write("import QtQuick\nimport Velmora\nRectangle { color: \"black\"\n"
                    "  CommentsFab { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16;"
                    " videoId: 5; name: \"Demo Viewer\" } }\n");
        quiet.close();
        PageRegistry::instance().registerPage(QStringLiteral("QuietFabHost"), QUrl::fromLocalFile(quiet.fileName()));
        // Puts a stub in the place of the sign-in page. It records that it was opened, which is
        // what the signed-out test checks.
        stubs = std::make_unique<testsupport::StubPages>(QStringList{QStringLiteral("LoginSocial")});
    }
    // The pages go first, while the stubs, the holders and the viewer's id they may use are still
    // there. The maps of open threads are static and would otherwise carry over into the next
    // test.
    void TearDown() override {
        nav.reset();
        stubs.reset();
        Messenger::instance().clear();
        Holders::reset();
        Constant::userID.reset();
        CommentsSheetState::showReplies(QStringLiteral("video")).clear();
        CommentsSheetState::showReplies(QStringLiteral("show")).clear();
    }
    void openHost(bool showCount, const QString &page = QStringLiteral("FabHost")) {
        nav.pushPage(page, {{"showCount", showCount}});
        ASSERT_NE(nav.currentPage(), nullptr);
    }
    // Depth 2 means the host page with the sheet above it, so the stack must hold only the host
    // when this is called. It also waits for at least one comment, so it cannot be used for a
    // title that has none. A failed ASSERT returns only from this helper.
    void tapFab() {
        QQuickItem *fab = findItem(nav.currentPage(), "commentsFabBox");
        ASSERT_NE(fab, nullptr);
        testsupport::click(fab);
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 2; }));
        sheet = nav.currentPage();
        ASSERT_EQ(sheet->objectName(), "commentsSheet");
        state = sheet->findChild<CommentsSheetState *>();
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !state->loading() && state->count() > 0; }));
    }

    QTemporaryDir dir;
    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
    // Both are set by tapFab() and belong to the page on the stack. Once that page has been popped
    // they must not be used until tapFab() has run again.
    QQuickItem *sheet = nullptr;
    CommentsSheetState *state = nullptr;
};

TEST_F(CommentsSheetWindow, TheSheetDrawsTheCommentsAndOpensAThread) {
    openHost(false);
    tapFab();
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 3; }));
    EXPECT_EQ(textsOf(sheet, "repliesToggle"), QStringList{"View 2 replies"});
    EXPECT_EQ(textsOf(sheet, "commentHint"), QStringList{QStringLiteral("Add a comment\u2026")});
    // Only the comment with two replies is toggled, so the authors drawn go from 3 to 3 + 2 = 5.
    for (int row = 0; row < 3; ++row)
        if (state->comments()[row].replies.size() == 2) state->toggleReplies(state->comments()[row].id);
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 5; }));
    EXPECT_EQ(textsOf(sheet, "repliesToggle"), QStringList{"Hide replies"});
    state->replyTo(state->comments()[0].id);
    shoot(window.view, "comments_sheet");
    state->clearReply();
    // The video page never shows a badge.
    nav.pop();
    // The sheet has loaded three comments by now, so the badge stays hidden because of showCount
    // being false and not for want of a number.
    EXPECT_FALSE(findItem(nav.currentPage(), "commentsBadge")->isVisible());
}

TEST_F(CommentsSheetWindow, TheSheetSpeaksTheInterfaceLanguage) {
    openHost(false);
    tapFab();
    // The reply bar and the hint that names an author show only while replying, so the reply must
    // be set before the words are checked. The author's name fills the %1 of both texts.
    state->replyTo(state->comments()[0].id);
    const QString author = state->replyToName();
    ASSERT_FALSE(author.isEmpty());
    using W = testsupport::ShownWord;
    testsupport::expectShownWords(sheet, {
        {"replyingTo", "replying_to", "Replying to %1", W::Text, author},
        {"commentHint", "reply_to", "Reply to %1", W::Text, author},
        {"editTitle", "edit_comment", "Edit Comment"},
        {"editCancel", "cancel", "Cancel"},
        {"editSave", "save", "Save"},
    }, QStringLiteral("es"));
    state->clearReply();
    // The same line has two texts. Its plain one can be checked only after the reply has been
    // cleared.
    testsupport::expectShownWords(sheet, {{"commentHint", "add_a_comment", "Add a comment\u2026"}}, QStringLiteral("es"));
}

// A title without comments says so in the middle of the sheet, in the interface language; a
// sheet with comments, loading or failed to load does not.
TEST_F(CommentsSheetWindow, AnEmptySheetSaysThereAreNoCommentsYet) {
    // The steps of tapFab() are repeated by hand here, because that helper waits for a comment and
    // this title has none.
    openHost(false, QStringLiteral("QuietFabHost"));
    QQuickItem *fab = findItem(nav.currentPage(), "commentsFabBox");
    ASSERT_NE(fab, nullptr);
    testsupport::click(fab);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 2; }));
    sheet = nav.currentPage();
    state = sheet->findChild<CommentsSheetState *>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->loading(); }));
    ASSERT_EQ(state->count(), 0);
    QQuickItem *none = findItem(sheet, "commentsNone");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    QQuickItem *list = findItem(sheet, "commentsList");
    ASSERT_NE(list, nullptr);
    // The list and the words may have different parents, so both rectangles are mapped to the
    // scene before they are compared.
    const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF words = none->mapRectToScene(QRectF(0, 0, none->width(), none->height()));
    EXPECT_TRUE(area.contains(words));
    EXPECT_NEAR(words.center().x(), area.center().x(), 1);
    EXPECT_NEAR(words.center().y(), area.center().y(), 30);
    testsupport::expectShownWords(sheet, {{"commentsNone", "no_comments_yet", "No comments yet"}});
    shoot(window.view, "comments_none");

    // A load that fails says that instead.
    sheetServer().setFault("/admin_panel/public/api/videos/5/comments", standin::Fault::Http500);
    state->fetchComments();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->loading() && state->loadFailed(); }));
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(findItem(sheet, "commentsLoadFailed")->isVisible());
    sheetServer().clearFaults();

    // Where there are comments, they take its place.
    nav.reset();
    openHost(false);
    tapFab();
    EXPECT_FALSE(findItem(sheet, "commentsNone")->isVisible());
}

// A comment row reads from the start edge: picture, then the words, then time and heart at the
// end edge, none over another.
TEST_F(CommentsSheetWindow, ACommentRowReadsFromItsStartEdgeInBothDirections) {
    // The language is a setting of the whole process. Restoring it in a destructor also covers the
    // case where an ASSERT leaves the test early, so later tests still find English words.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    openHost(false);
    tapFab();
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 3; }));
    const auto scene = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        testsupport::settle(100);
        const QList<QQuickItem *> avatars = shownItems(sheet, "commentAvatar");
        ASSERT_FALSE(avatars.isEmpty());
        // Takes the row to be two levels above the picture. Another item wrapped around the
        // picture in the row's layout would make this pick the wrong rectangle.
        QQuickItem *row = avatars[0]->parentItem()->parentItem();
        const QRectF area = scene(row), picture = scene(avatars[0]);
        const QRectF words = scene(findItem(row, "commentText")), side = scene(findItem(row, "commentSide"));
        // The reply link and the replies toggle stand at the words' start edge, the words
        // themselves align there.
        const QRectF actions = scene(findItem(row, "commentActions"));
        QQuickItem *author = findItem(row, "commentAuthor");
        // The effective alignment is the one left after mirroring. The plain horizontalAlignment
        // property keeps its set value in both directions and would not show the change.
        EXPECT_EQ(author->property("effectiveHorizontalAlignment").toInt(), int(rtl ? Qt::AlignRight : Qt::AlignLeft));
        if (rtl) EXPECT_NEAR(actions.right(), words.right(), 0.5);
        else EXPECT_NEAR(actions.left(), words.left(), 0.5);
        // The same four rules are mirrored. In Arabic the picture touches the row's right edge,
        // the words end to the left of it, and the side column touches the left edge. The half
        // pixel allows for rounding in the layout.
        if (rtl) {
            EXPECT_NEAR(picture.right(), area.right(), 0.5);
            EXPECT_LE(words.right(), picture.left());
            EXPECT_NEAR(side.left(), area.left(), 0.5);
            EXPECT_GE(words.left(), side.right());
        } else {
            EXPECT_NEAR(picture.left(), area.left(), 0.5);
            EXPECT_GE(words.left(), picture.right());
            EXPECT_NEAR(side.right(), area.right(), 0.5);
            EXPECT_LE(words.right(), side.left());
        }
    }
}

TEST_F(CommentsSheetWindow, TheShowPagesBadgeAppearsOnlyAfterALoad) {
    openHost(true);
    EXPECT_FALSE(findItem(nav.currentPage(), "commentsBadge")->isVisible());
    tapFab();
    nav.pop();
    // Looked up on the page that is on top again after the pop. The wait is needed because the
    // badge appears only once a count has been reported to the button.
    QQuickItem *badge = findItem(nav.currentPage(), "commentsBadge");
    ASSERT_TRUE(testsupport::waitUntil([&] { return badge->isVisible(); }));
    // The number is that of the top-level comments; the two replies are not part of it.
    EXPECT_EQ(findItem(badge, "commentsBadgeText")->property("text").toString(), "3");
    shoot(window.view, "comments_fab");
}

TEST_F(CommentsSheetWindow, SignedOutTheLineAsksForSignInAndATapOpensIt) {
    // Cleared before the page opens, so the sheet starts without a viewer. The list still loads,
    // which tapFab() needs.
    Constant::userID.reset();
    openHost(false);
    tapFab();
    EXPECT_EQ(textsOf(sheet, "commentHint"), QStringList{"Sign in to comment"});
    // The signal is emitted directly, so what is tested from here on is the answer to it: the
    // sheet closes and the sign-in page opens.
    emit state->loginRequested();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "LoginSocial");
    EXPECT_EQ(nav.depth(), 2);  // the host page and sign-in: the sheet has closed
}

TEST_F(CommentsSheetWindow, EachControlOfACommentWorksByClick) {
    openHost(false);
    tapFab();
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 3; }));
    testsupport::settle(400);  // the sheet's rising

    // View replies opens the thread under its comment; a second click closes it.
    QList<QQuickItem *> toggles = shownItems(sheet, "repliesToggle");
    ASSERT_EQ(toggles.size(), 1);
    testsupport::click(toggles[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 5; }));
    EXPECT_EQ(textsOf(sheet, "repliesToggle"), QStringList{"Hide replies"});
    // The toggle is looked up again, because the rows may have been rebuilt when the thread opened
    // and the earlier pointer might no longer be the item on the screen.
    testsupport::click(shownItems(sheet, "repliesToggle")[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 3; }));

    // The heart of the first comment likes it, at once and at the backend.
    const qint64 first = state->comments()[0].id;
    const bool liked = state->comments()[0].isLiked;
    const int likes = state->comments()[0].likes;
    testsupport::click(shownItems(sheet, "commentHeart")[0]);
    EXPECT_EQ(state->comments()[0].isLiked, !liked);
    EXPECT_EQ(state->comments()[0].likes, likes + (liked ? -1 : 1));
    // The screen changes before the request has reached the server, so the request is waited for
    // separately.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return sheetServer().requestCount("/admin_panel/public/api/comments/" + std::to_string(first) + "/like") == 1;
    }));

    // Reply names its author in the bar and the line.
    testsupport::click(shownItems(sheet, "commentReply")[0]);
    EXPECT_TRUE(state->replying());
    EXPECT_EQ(state->replyToName(), state->comments()[0].userName);
    EXPECT_TRUE(findItem(sheet, "replyBar")->isVisible());
    // Without this the typed comment would go out as a reply and not appear as a fourth top-level
    // comment. The "@name" text stays in the field, which is why the check below looks only at the
    // end of the text.
    state->clearReply();

    // A comment typed and sent is the viewer's own: its bin deletes it.
    testsupport::click(findItem(sheet, "commentInput"));
    testsupport::typeText(&window.view, QStringLiteral("typed here"));
    QTest::keyClick(&window.view, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->sending() && state->comments().size() == 4; }));
    const qint64 mine = state->comments()[0].id;
    EXPECT_GT(mine, 0);
    EXPECT_TRUE(state->comments()[0].text.endsWith(QStringLiteral("typed here"))) << state->comments()[0].text.toStdString();
    // Lets the row be drawn again with its confirmed id. Only the viewer's own comment offers a
    // bin, so exactly one is expected.
    testsupport::settle(100);
    QList<QQuickItem *> bins = shownItems(sheet, "commentDelete");
    ASSERT_EQ(bins.size(), 1);
    testsupport::click(bins[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return state->comments().size() == 3; }));
    EXPECT_NE(state->comments()[0].id, mine);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return sheetServer().requestCount("/admin_panel/public/api/comments/" + std::to_string(mine)) == 1;
    }));
}

TEST_F(CommentsSheetWindow, ASendLeftWithoutAnswerKeepsItsTextAndIsNotSentTwice) {
    openHost(false);
    tapFab();
    testsupport::settle(400);  // the sheet's rising
    const std::string path = "/admin_panel/public/api/videos/1/comments";
    // Loading the list uses the same path, so a plain request count would mix loads with sends.
    // Only the POST entries are counted.
    auto posts = [&] {
        const auto entries = sheetServer().journal();
        return std::count_if(entries.begin(), entries.end(),
                             [&](const auto &e) { return e.method == "POST" && e.path == path; });
    };
    // The client is shared by all tests, so its time-outs are kept here and put back as soon as
    // the first send has given up.
    const auto connectWait = DioClient::instance().connectTimeout();
    const auto receiveWait = DioClient::instance().receiveTimeout();
    // With 1000 ms to wait for an answer and a delay of 4500 ms, the client gives up about three
    // and a half seconds before the backend accepts the comment.
    DioClient::instance().setTimeouts(std::chrono::milliseconds(3000), std::chrono::milliseconds(1000));
    // The backend holds the send past the client's time-out, then takes it all the same.
    sheetServer().setFault(path, standin::Fault::delay(4500).onlyTimes(1));
    QSignalSpy snacks(state, &CommentsSheetState::snack);
    QQuickItem *input = findItem(sheet, "commentInput");
    ASSERT_NE(input, nullptr);
    testsupport::click(input);
    testsupport::typeText(&window.view, QStringLiteral("held back"));
    QTest::keyClick(&window.view, Qt::Key_Return);
    // Both conditions are needed: the send has reached the server, and the client has stopped
    // waiting for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return posts() == 1 && !state->sending(); }));
    DioClient::instance().setTimeouts(connectWait, receiveWait);
    ASSERT_FALSE(snacks.isEmpty());
    EXPECT_EQ(snacks.last().at(0).toString(), "Failed to send comment");
    EXPECT_EQ(input->property("text").toString(), "held back");
    // Taken after the failed send has been withdrawn, so one comment more is the right result
    // later on.
    const int before = state->count();

    // Once the held send has landed, sending again shows it once and sends nothing more.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return sheetServer().stateJson().find("held back") != std::string::npos; }));
    testsupport::click(input);
    QTest::keyClick(&window.view, Qt::Key_Return);
    // The text was left in the field, so pressing Return sends the same words again. The sheet
    // finds them among the backend's comments and shows that record, which adds one comment while
    // the number of POST requests stays at 1.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->sending() && state->count() == before + 1; }));
    testsupport::settle(100);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(input->property("text").toString(), QString());
    EXPECT_EQ(textsOf(sheet, "commentText").count(QStringLiteral("held back")), 1);
    EXPECT_EQ(snacks.last().at(0).toString(), "Your comment was sent after all");
}

// The backend hangs: a second press while the first send is still held is refused with words
// (the list cannot tell whether the first landed), and once the backend goes on the text is
// there once.
TEST_F(CommentsSheetWindow, ASendRepeatedWhileTheFirstStillHangsIsPostedOnce) {
    openHost(false);
    tapFab();
    testsupport::settle(400);  // the sheet's rising
    const std::string path = "/admin_panel/public/api/videos/1/comments";
    auto posts = [&] {
        const auto entries = sheetServer().journal();
        return std::count_if(entries.begin(), entries.end(),
                             [&](const auto &e) { return e.method == "POST" && e.path == path; });
    };
    QSignalSpy snacks(state, &CommentsSheetState::snack);
    // Gives an empty text when there has been no message yet, so it can be polled from the start
    // without reading from an empty spy.
    auto lastSnack = [&] { return snacks.isEmpty() ? QString() : snacks.last().at(0).toString(); };
    QQuickItem *input = findItem(sheet, "commentInput");
    ASSERT_NE(input, nullptr);
    const int before = state->count();
    {
        // The backend is held for as long as this object lives. The closing brace of the block
        // releases it, so both presses that must meet a hanging server belong inside.
        testsupport::HeldBackend held(sheetServer());
        testsupport::click(input);
        testsupport::typeText(&window.view, QStringLiteral("said once"));
        QTest::keyClick(&window.view, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !state->sending() && lastSnack() == "Failed to send comment"; }));
        EXPECT_EQ(input->property("text").toString(), "said once");

        testsupport::click(input);
        QTest::keyClick(&window.view, Qt::Key_Return);
        // The wait is for this exact message, because the one from the first press is still the
        // last in the spy and sending() alone would not tell the two apart.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return !state->sending() && lastSnack() == "Your comment may still be on its way. Try again once the comments load.";
        }));
        EXPECT_EQ(input->property("text").toString(), "said once");
    }
    // The backend goes on and takes the first send.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheetServer().stateJson().find("said once") != std::string::npos; }));
    testsupport::click(input);
    QTest::keyClick(&window.view, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->sending() && lastSnack() == "Your comment was sent after all"; }));
    testsupport::settle(100);
    EXPECT_EQ(posts(), 1);
    // Of three presses only the first made a POST: the second was refused and the third found the
    // comment already there. The list therefore grows by one.
    EXPECT_EQ(state->count(), before + 1);
    EXPECT_EQ(textsOf(sheet, "commentText").count(QStringLiteral("said once")), 1);
    EXPECT_EQ(input->property("text").toString(), QString());
}

// The row of a control: the comment row it is drawn in.
QQuickItem *rowOf(QQuickItem *item) {
    while (item && !item->property("isReply").isValid()) item = item->parentItem();
    // Null when neither the item nor an item above it has an isReply property. The property only
    // has to exist, so rows of top-level comments are found as well.
    return item;
}
// The shown controls named `name` of the rows of replies.
QList<QQuickItem *> replyRowItems(QQuickItem *sheet, const char *name) {
    QList<QQuickItem *> out;
    // Items outside a row and items in the rows of top-level comments are passed over. This
    // matters for names that both kinds of row use, such as commentReply and commentDelete.
    for (QQuickItem *item : shownItems(sheet, QString::fromLatin1(name)))
        if (QQuickItem *row = rowOf(item); row && row->property("isReply").toBool()) out << item;
    return out;
}
// The item must lie inside a comment row, because the result of rowOf() is used without a check
// for null.
qint64 rowId(QQuickItem *item) { return rowOf(item)->property("commentId").toLongLong(); }
// Turns the wheel over `list` until `item` lies wholly inside it, as a viewer brings a row into
// view before tapping it; false when it never does.
bool scrollIntoView(QQuickItem *list, QQuickItem *item) {
    // The positions are measured anew on each turn, since the wheel moves the rows. The limit of
    // 20 turns ends the loop when the item cannot be shown whole, for instance because it is
    // taller than the list.
    for (int turn = 0; turn < 20; ++turn) {
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (shown.contains(at)) return true;
        // An item whose centre is below that of the list needs a negative turn, which moves the
        // list towards its end; one above it needs a positive turn.
        testsupport::wheel(list, QPoint(0, at.center().y() > shown.center().y() ? -120 : 120));
        testsupport::settle(100);
    }
    return false;
}

// The controls of a reply, tapped as the viewer taps them: its heart, its reply and, on the
// viewer's own reply, its bin.
TEST_F(CommentsSheetWindow, EachControlOfAReplyWorksByClick) {
    openHost(false);
    tapFab();
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").size() == 3; }));
    testsupport::settle(400);  // the sheet's rising
    testsupport::click(shownItems(sheet, "repliesToggle")[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return replyRowItems(sheet, "replyHeart").size() == 2; }));
    // This iterator points into the sheet's list. It is read only before the first click changes
    // anything; afterwards the thread is found again by its id.
    const auto thread = std::find_if(state->comments().cbegin(), state->comments().cend(),
                                     [](const Comment &c) { return c.replies.size() == 2; });
    ASSERT_NE(thread, state->comments().cend());
    const qint64 threadId = thread->id;
    // Returns a copy, so the result stays valid when the list changes. An id that no thread holds
    // gives no value, which is how the end of this test sees that the reply is gone.
    const auto replyOf = [&](qint64 id) -> std::optional<Comment> {
        for (const Comment &c : state->comments())
            for (const Comment &r : c.replies)
                if (r.id == id) return r;
        return std::nullopt;
    };

    // The heart of a reply likes that reply, at once and at the backend; the comment it
    // answers keeps its own.
    QQuickItem *heart = replyRowItems(sheet, "replyHeart").last();
    // The id is read from the row that holds the heart, so the test does not rely on the drawn
    // order matching the order of the replies.
    const qint64 second = rowId(heart);
    ASSERT_TRUE(replyOf(second).has_value());
    const bool liked = replyOf(second)->isLiked;
    const qint64 likes = replyOf(second)->likes;
    const qint64 threadLikes = thread->likes;
    testsupport::click(heart);
    EXPECT_EQ(replyOf(second)->isLiked, !liked);
    EXPECT_EQ(replyOf(second)->likes, likes + (liked ? -1 : 1));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return sheetServer().requestCount("/admin_panel/public/api/comments/" + std::to_string(second) + "/like") == 1;
    }));
    for (const Comment &c : state->comments())
        if (c.id == threadId) EXPECT_EQ(c.likes, threadLikes);

    // Reply on a reply names the reply's author, and what is sent joins the same thread.
    QQuickItem *reply = nullptr;
    // The reply link must be that of the same reply as the heart, and every reply has one, so it
    // is picked by the id of its row.
    for (QQuickItem *item : replyRowItems(sheet, "commentReply"))
        if (rowId(item) == second) reply = item;
    ASSERT_NE(reply, nullptr);
    testsupport::click(reply);
    EXPECT_TRUE(state->replying());
    EXPECT_EQ(state->replyToName(), replyOf(second)->userName);
    EXPECT_TRUE(findItem(sheet, "replyBar")->isVisible());
    testsupport::click(findItem(sheet, "commentInput"));
    // Replying has already put "@name " into the field, and the click may set the cursor anywhere
    // in it. The End key makes the typed words follow that text.
    QTest::keyClick(&window.view, Qt::Key_End);
    testsupport::typeText(&window.view, QStringLiteral("answered here"));
    QTest::keyClick(&window.view, Qt::Key_Return);
    // Gives -1 when the thread is not in the list. That matches neither of the sizes waited for,
    // so a lost thread ends in a time-out and not in a false success.
    const auto threadSize = [&] {
        for (const Comment &c : state->comments())
            if (c.id == threadId) return int(c.replies.size());
        return -1;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->sending() && threadSize() == 3; }));
    // A new reply is the last one of its thread. If the thread were missing, -1 would fail the
    // check for a positive id that follows.
    const qint64 mine = [&] {
        for (const Comment &c : state->comments())
            if (c.id == threadId) return c.replies.last().id;
        return qint64(-1);
    }();
    ASSERT_GT(mine, 0);
    EXPECT_TRUE(replyOf(mine)->text.endsWith(QStringLiteral("answered here"))) << replyOf(mine)->text.toStdString();

    // Its bin, the only one shown, deletes the viewer's own reply.
    testsupport::settle(100);
    const QList<QQuickItem *> bins = replyRowItems(sheet, "commentDelete");
    ASSERT_EQ(bins.size(), 1);
    // Makes sure that the bin belongs to the reply just written, before the click deletes
    // anything.
    ASSERT_EQ(rowId(bins[0]), mine);
    // The new reply is the thread's last row, at the list's foot: the viewer scrolls to it first.
    ASSERT_TRUE(scrollIntoView(findItem(sheet, "commentsList"), bins[0]));
    testsupport::click(bins[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return threadSize() == 2; }));
    EXPECT_FALSE(replyOf(mine).has_value());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return sheetServer().requestCount("/admin_panel/public/api/comments/" + std::to_string(mine)) == 1;
    }));
}

// The backend deletes a comment only under the name it was written with. A detail page opened
// before My Space loaded its profile still knows the viewer's name from the start-up's profile,
// so the viewer's own comment is written and deleted under it, and stays deleted.
TEST_F(CommentsSheetWindow, TheViewersOwnCommentStaysDeletedWithoutMySpaceLoaded) {
    // The profile is loaded to its end before the page opens. The two checks after it secure the
    // case to be tested: the profile is known and My Space is empty, so the name can come only
    // from the profile.
    core::runTask(Holders::profile()->getProfile(&window.view));
    ASSERT_FALSE(Holders::profile()->profileModel().result.isEmpty());
    ASSERT_TRUE(Holders::mySpace()->profileModel().result.isEmpty());
    openHost(false, QStringLiteral("NamelessFabHost"));
    tapFab();
    testsupport::settle(400);  // the sheet's rising
    // Counted before anything is written, so the end of the test can ask for exactly this number
    // again.
    const int before = int(state->comments().size());
    testsupport::click(findItem(sheet, "commentInput"));
    testsupport::typeText(&window.view, QStringLiteral("mine to delete"));
    QTest::keyClick(&window.view, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->sending() && state->comments().size() == before + 1; }));
    const qint64 mine = state->comments()[0].id;
    ASSERT_GT(mine, 0);
    testsupport::settle(100);
    QList<QQuickItem *> bins = shownItems(sheet, "commentDelete");
    ASSERT_EQ(bins.size(), 1);
    testsupport::click(bins[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return sheetServer().requestCount("/admin_panel/public/api/comments/" + std::to_string(mine)) == 1;
    }));
    // The comment leaves the list at once and would return only when the backend refuses the
    // delete. The pause leaves time for such an answer, so the count afterwards shows that the
    // delete was accepted.
    testsupport::settle(300);
    EXPECT_EQ(state->comments().size(), before);
    for (const auto &c : state->comments()) EXPECT_NE(c.id, mine);
}

TEST_F(CommentsSheetWindow, AuthorNamesAreDrawnAsTheyAreAndFetchNothing) {
    standin::Server &server = sheetServer();
    // The picture in the name points to the test's own server, so any attempt to load it would
    // show up in the request count.
    const QString probe = QString::fromStdString(server.baseUrl()) + QStringLiteral("/media/image/40x40/9/probe.png");
    const QString name = QStringLiteral("<img src=\"%1\"><b>Eve</b>").arg(probe);
    QFile host(dir.filePath("MarkupHost.qml"));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    // The name holds quotes and must become a valid QML string. It is written as a JSON array with
    // one element, and cutting off the first and last character, the brackets, leaves the text
    // quoted and escaped.
    host.write(QStringLiteral("import QtQuick\nimport Velmora\nRectangle { color: \"black\"\n"
                              "  property bool showCount: false\n"
                              "  CommentsFab { anchors.right: parent.right; anchors.bottom: parent.bottom; videoId: 1;"
                              " name: %1; showCount: false } }\n")
                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact)).mid(1).chopped(1))
                   .toUtf8());
    host.close();
    PageRegistry::instance().registerPage(QStringLiteral("MarkupHost"), QUrl::fromLocalFile(host.fileName()));
    openHost(false, QStringLiteral("MarkupHost"));
    tapFab();
    state->setProperty("inputText", QStringLiteral("Hello"));
    state->postComment();
    // The item must carry the whole name, tags included, which rules out that the markup was
    // stripped on the way through the backend.
    ASSERT_TRUE(testsupport::waitUntil([&] { return textsOf(sheet, "commentAuthor").contains(name); }));
    // Replying draws the name in two more places, the reply bar and the hint. It comes before the
    // request count so that these are covered as well.
    state->replyTo(state->comments()[0].id);
    testsupport::settle(500);
    EXPECT_EQ(server.requestCount("probe.png"), 0);
    QQuickItem *author = findItem(sheet, "commentAuthor");
    ASSERT_TRUE(author);
    EXPECT_EQ(author->property("textFormat").toInt(), 0);  // Text.PlainText
}

}  // namespace
