// The search screen's state: a search once typing pauses with only the latest text's hits shown,
// paging, voice input through the recogniser, and what closing leaves behind.

#include "common/backendfailures.h"
#include "core/task.h"
#include "pages/browse/findstate.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"

using namespace browsetest;
using namespace std::chrono_literals;

namespace {

// The hits and the loading flags live in the shared Holders::find(), not in the FindState. The
// readers below therefore take no state, and they still work after a screen has been closed.
class Find : public BrowseTest {
protected:
    // True when neither a first page nor a further page is loading. That also holds before a
    // typing pause has sent its search, so a wait for a new search pairs this with a request count
    // or another sign of the reply.
    static bool idle() { return !Holders::find()->loading() && !Holders::find()->loadMore(); }
    // A hit without a name becomes an empty string instead of being skipped, so it fails the
    // "contains har" checks below rather than going unnoticed.
    static QStringList hitNames() {
        QStringList names;
        for (const auto &hit : Holders::find()->searchDataList()) names << hit.name.value_or(QString());
        return names;
    }
    // A missing message reads as an empty string, which is how the ten-second test expresses that
    // nothing was said.
    static QString snackBar() { return Messenger::instance().snackBar().value("message").toString(); }
};

TEST_F(Find, OpeningListsTheMostWatchedTitlesPageByPage) {
    FindState *state = make<FindState>();
    core::runTask(state->getData());
    EXPECT_EQ(lastBody("search_content")["name"], "");
    EXPECT_EQ(lastBody("search_content")["page_no"], 1);
    EXPECT_EQ(state->listView(), "grid");
    EXPECT_EQ(Holders::find()->searchDataList().size(), 10);
    ASSERT_EQ(Holders::find()->morePage(), true);

    // The calls follow one another with no event loop between them. The first raises loadMore(),
    // and the other three must not ask again: the count of 2 is the opening request plus one
    // further page.
    for (int i = 0; i < 4; ++i) state->endReached();
    EXPECT_TRUE(state->loadMore());
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 2 && idle(); }));
    EXPECT_EQ(lastBody("search_content")["page_no"], 2);
    EXPECT_EQ(lastBody("search_content")["name"], "");
    // The further page is added to the first instead of replacing it: 10 + 10 = 20.
    EXPECT_EQ(Holders::find()->searchDataList().size(), 20);
}

// The typing pause runs on the manual clock, while the server's replies take real time. Hence the
// mix of clock->advance() for the pause and settle() or waitUntil() for requests and replies.
TEST_F(Find, TypingSearchesTheWholeTextOnceItPausesAndOnlyTheLatestHitsShow) {
    useManualClock();
    FindState *state = make<FindState>();
    core::runTask(state->getData());
    server().clearJournal();
    // Keystrokes closer together than the pause send nothing.
    state->textEdited("h");
    // Twice one millisecond short of the pause. After the second advance nearly two pauses have
    // gone by since "h" but not yet one since "ha", so nothing is sent only if each keystroke
    // starts the pause anew.
    clock->advance(FindState::kTypingPause - 1ms);
    state->textEdited("ha");
    clock->advance(FindState::kTypingPause - 1ms);
    // Real time for a request sent too early to reach the journal; without it the count of 0 would
    // prove little.
    settle(50);
    EXPECT_EQ(requests("search_content"), 0);
    EXPECT_FALSE(state->showsResults());
    // The last millisecond completes the pause counted from "ha", and the search carries the whole
    // text, not the added letter.
    clock->advance(1ms);
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 1; }));
    EXPECT_EQ(lastBody("search_content")["name"], "ha");
    EXPECT_TRUE(state->showsResults());
    // The reply of "ha" comes after the viewer typed on: it is dropped.
    server().setFault("search_content", standin::Fault::delay(400).onlyTimes(1));
    // The search of "ha" has to be over before the journal is cleared, so that the counts below
    // start with "h".
    ASSERT_TRUE(waitUntil([] { return idle(); }));
    server().clearJournal();
    state->textEdited("h");
    clock->advance(FindState::kTypingPause);
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 1; }));
    state->textEdited("har");
    clock->advance(FindState::kTypingPause);
    // "h" is still held back by its 400 ms delay when this search is started, so two searches are
    // under way and their replies come in the reverse order.
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 2; }));
    const std::vector<Json> sent = bodies("search_content");
    EXPECT_EQ(sent[0]["name"], "h");
    EXPECT_EQ(sent[1]["name"], "har");
    // A changed text is a new search and starts from page 1, whatever page the last one had
    // reached.
    for (const Json &b : sent) EXPECT_EQ(b["page_no"], 1);
    settle(600);  // the late reply of "h" has come
    // Checked before the loop, because a loop over an empty list would pass without comparing a
    // single name.
    ASSERT_FALSE(hitNames().isEmpty());
    for (const QString &name : hitNames()) EXPECT_TRUE(name.contains("har", Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_TRUE(idle());
}

TEST_F(Find, EnterSearchesTheTypedTextWithoutWaitingAndOnlyOnce) {
    useManualClock();
    FindState *state = make<FindState>();
    state->textEdited("harbor");
    // The manual clock has not moved since the typing, so the request that follows can only come
    // from Enter.
    state->submit();
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
    EXPECT_EQ(lastBody("search_content")["name"], "harbor");
    // The pause begun by typing would end here. Enter must have used it up, and a second Enter on
    // the same text adds nothing either, so the count stays at 1.
    clock->advance(FindState::kTypingPause);
    state->submit();
    settle(100);
    EXPECT_EQ(requests("search_content"), 1);
}

TEST_F(Find, ANewTextWhileAFurtherPageLoadsShowsThePlaceholderNotNoResults) {
    FindState *state = make<FindState>();
    core::runTask(state->getData());
    ASSERT_EQ(Holders::find()->morePage(), true);
    // Two replies are delayed: the further page of the empty text and the first page of "har".
    // This leaves time to look at the list while neither has come.
    server().setFault("search_content", standin::Fault::delay(400).onlyTimes(2));
    state->endReached();
    ASSERT_TRUE(state->loadMore());
    state->textEdited("har");
    state->submit();
    // The further page is still on its way, but it belongs to the old text, so its flag is lowered
    // at once. The list is then waiting for a first page and shows the placeholder.
    EXPECT_FALSE(state->loadMore());
    EXPECT_EQ(state->listView(), "shimmer");
    // Three requests: the opening page, the further page of the empty text, and "har".
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 3; }));
    settle(500);  // the late page of the empty text has come and is dropped
    EXPECT_EQ(state->listView(), "grid");
    ASSERT_FALSE(hitNames().isEmpty());
    for (const QString &name : hitNames()) EXPECT_TRUE(name.contains("har", Qt::CaseInsensitive)) << name.toStdString();
}

TEST_F(Find, TheCloseButtonAndDeletingSearchTheEmptyTextAgain) {
    useManualClock();
    FindState *state = make<FindState>();
    state->textEdited("harbor");
    clock->advance(FindState::kTypingPause);
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
    // The clock is not advanced after this, so clearing the field searches without waiting for the
    // typing pause.
    state->clearText();
    EXPECT_EQ(state->text(), "");
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 2; }));
    EXPECT_EQ(lastBody("search_content")["name"], "");
    // A letter typed and deleted before the pause searches the empty text once.
    state->textEdited("x");
    state->textEdited("");
    // Two edits but one pause, so the count goes from 2 to 3. The search is sent although the
    // empty text was also the last one searched; it is Enter, further down, that skips a text
    // already searched.
    clock->advance(FindState::kTypingPause);
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 3; }));
    EXPECT_EQ(lastBody("search_content")["name"], "");
    EXPECT_FALSE(state->showsResults());
    state->submit();  // Enter searches nothing more
    settle(100);
    EXPECT_EQ(requests("search_content"), 3);
}

TEST_F(Find, NoHitsShowTheEmptyState) {
    FindState *state = make<FindState>();
    state->textEdited("zzzz-nothing");
    state->submit();
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
    EXPECT_EQ(state->listView(), "empty");
}

TEST_F(Find, AVoiceResultFillsTheFieldAndSearchesIt) {
    FindState *state = make<FindState>();
    state->startVoice();
    EXPECT_TRUE(state->isListening());
    state->startVoice();  // while listening a tap does nothing
    EXPECT_EQ(speech->listens, 1);
    // An empty result is not taken as an answer: listening goes on and nothing is searched.
    speech->recognise("");
    EXPECT_TRUE(state->isListening());
    EXPECT_EQ(requests("search_content"), 0);
    speech->recognise("harbor");
    EXPECT_EQ(state->text(), "harbor");
    EXPECT_FALSE(state->isListening());
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
    EXPECT_EQ(lastBody("search_content")["name"], "harbor");
}

// Silence ends after 10 seconds on the manual clock. The message appears only if the field is
// still empty, since a viewer who has typed meanwhile no longer needs it.
TEST_F(Find, TheTenSecondCheckStopsTheRecogniserWithoutAResult) {
    struct Case {
        const char *what;
        QString typed;
        QString snack;
    };
    const Case cases[] = {{"empty field", "", "speechnotavailable"}, {"typed meanwhile", "ha", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        useManualClock();
        // Otherwise the message of the first case could still be read in the second, which expects
        // none.
        Messenger::instance().clear();
        FindState *state = make<FindState>();
        state->startVoice();
        if (!c.typed.isEmpty()) state->textEdited(c.typed);
        // 9999 ms leaves the recogniser on, and one more makes the full 10000 ms. Typing in the
        // second case does not end listening early.
        clock->advance(9999ms);
        EXPECT_TRUE(state->isListening());
        clock->advance(1ms);
        EXPECT_FALSE(state->isListening());
        // The screen's flag and the recogniser itself are checked apart, since lowering the flag
        // alone would leave the microphone side running.
        EXPECT_FALSE(speech->listening());
        EXPECT_EQ(snackBar(), c.snack);
        close(state);
    }
}

TEST_F(Find, VoiceInputThatCannotStartLowersTheFlagAndSaysSo) {
    speech->available = false;
    FindState *state = make<FindState>();
    state->startVoice();
    EXPECT_FALSE(state->isListening());
    EXPECT_EQ(snackBar(), "speechnotavailable");
    EXPECT_EQ(Messenger::instance().snackBar().value("kind").toString(), "info");
}

TEST_F(Find, ClosingStopsTheRecogniserAndTheNextScreenComesBackWithTheTextAndItsHits) {
    FindState *state = make<FindState>();
    core::runTask(state->getData());
    state->startVoice();
    // Holds the reply back so that the screen is closed before it arrives.
    server().setFault("search_content", standin::Fault::delay(300).onlyTimes(1));
    state->textEdited("har");
    state->submit();
    close(state);
    EXPECT_FALSE(speech->listening());
    // The holder outlives the screen, so a flag left raised here would be carried over to the next
    // one.
    EXPECT_FALSE(Holders::find()->isListening());
    // The reply of "har" comes after the screen closed, and is kept for the next one.
    ASSERT_TRUE(waitUntil([] { return idle() && !hitNames().isEmpty(); }));
    const QStringList hits = hitNames();
    for (const QString &name : hits) EXPECT_TRUE(name.contains("har", Qt::CaseInsensitive)) << name.toStdString();

    // Text and hits are there as soon as the state is made, before start() has asked for anything.
    FindState *again = make<FindState>();
    EXPECT_EQ(again->text(), "har");
    EXPECT_TRUE(again->showsResults());
    EXPECT_EQ(again->listView(), "grid");
    server().clearJournal();
    server().setFault("search_content", standin::Fault::delay(300).onlyTimes(1));
    again->start();
    // Read afresh under the hits shown.
    EXPECT_EQ(again->listView(), "grid");
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
    EXPECT_EQ(lastBody("search_content")["name"], "har");
    // The list is equal to the earlier one, so the fresh read replaces the hits and does not
    // append them a second time.
    EXPECT_EQ(hitNames(), hits);
    EXPECT_FALSE(again->loadFailed());
}

// Shown again while the backend fails in any way, the screen keeps its text and hits and says the
// read failed; the retry reads the same text.
TEST_F(Find, AScreenShownAgainKeepsItsHitsWhenTheReadFails) {
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        FindState *state = make<FindState>();
        state->textEdited("har");
        // Run to its end, so the holder has complete hits before the screen closes.
        core::runTask(state->getTabData());
        const QStringList hits = hitNames();
        ASSERT_FALSE(hits.isEmpty());
        close(state);
        FindState *again = make<FindState>();
        {
            // The block limits the outage to the first read; the retry after it meets a working
            // backend.
            backendfailures::Outage outage(server(), "search_content", failure.kind);
            again->start();
            ASSERT_TRUE(waitUntil([&] { return again->loadFailed() && idle(); }));
            EXPECT_EQ(again->listView(), "grid");
            EXPECT_EQ(again->text(), "har");
            EXPECT_EQ(hitNames(), hits);
        }
        // Leaves only the retry to be counted.
        server().clearJournal();
        again->retry();
        ASSERT_TRUE(waitUntil([&] { return !again->loadFailed() && idle() && requests("search_content") == 1; }));
        EXPECT_EQ(lastBody("search_content")["name"], "har");
        EXPECT_EQ(hitNames(), hits);
        close(again);
    }
}

// Hits found for a viewer are not shown to another, nor to the kids profile: the search opens afresh.
TEST_F(Find, HitsHeldForAnotherViewerOrProfileAreNotShownAgain) {
    for (const bool kids : {true, false}) {
        SCOPED_TRACE(kids ? "the kids profile" : "another viewer");
        // Each round starts as the same adult viewer, because the round before has changed the
        // profile or the id.
        Constant::userID = QString::number(standin::Server::kDemoUserId);
        Constant::userIsKid = false;
        FindState *state = make<FindState>();
        state->textEdited("har");
        core::runTask(state->getTabData());
        ASSERT_FALSE(hitNames().isEmpty());
        close(state);
        // The switch happens while no search screen is open, so it is the next screen that must
        // notice whose hits are held.
        if (kids) Constant::userIsKid = true;
        else Constant::userID = QString::number(standin::Server::kDemoUserId + 1);
        FindState *again = make<FindState>();
        EXPECT_EQ(again->text(), "");
        // Nothing has been asked yet, so the placeholder is right here; the empty state would
        // claim that a search found nothing.
        EXPECT_EQ(again->listView(), "shimmer");
        EXPECT_TRUE(hitNames().isEmpty());
        server().clearJournal();
        again->start();
        ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
        EXPECT_EQ(lastBody("search_content")["name"], "");
        close(again);
    }
    // These are statics that outlive the test, so the usual viewer is put back for the tests that
    // follow.
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
}

TEST_F(Find, RefreshSearchesTheFieldsTextAfterTheWait) {
    useManualClock();
    FindState *state = make<FindState>();
    state->textEdited("har");
    clock->advance(FindState::kTypingPause);
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 1; }));
    state->refresh();
    // The refresh waits 1500 ms: nothing is sent at 1499, and the next millisecond sends the
    // request.
    clock->advance(1499ms);
    settle(50);
    EXPECT_EQ(requests("search_content"), 1);
    clock->advance(1ms);
    ASSERT_TRUE(waitUntil([] { return idle() && requests("search_content") == 2; }));
    EXPECT_EQ(lastBody("search_content")["name"], "har");
    EXPECT_FALSE(hitNames().isEmpty());
}

TEST_F(Find, AHitOpensItsDetailsAtOnce) {
    Constant::userID.reset();  // no sign-in needed, not even for a premium title
    FindState *state = make<FindState>();
    core::runTask(state->getData());
    const auto hit = Holders::find()->searchDataList().at(0);
    state->open(0);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    // A missing argument reads as 0 and a missing id as -1, so two gaps cannot pass for a match.
    EXPECT_EQ(stubs->opened.last().args.value("videoId").toLongLong(), hit.id.value_or(-1));
    // Only the start of the name is fixed, because the details page depends on the kind of title.
    EXPECT_TRUE(stubs->opened.last().name.startsWith("Content"));
}

}  // namespace

namespace {

TEST_F(Find, TheLeadingIconClosesTheScreenOnlyWhenOpenedFromHome) {
    for (const QString &fromPage : {QString(), QStringLiteral("home")}) {
        SCOPED_TRACE(fromPage.toStdString());
        Navigator::instance().pushPage(QStringLiteral("ContentByID"));
        auto *state = new FindState(Navigator::instance().currentPage());
        state->setProperty("fromPage", fromPage);
        state->back();
        settle(50);
        // The pushed page lies on one other. Without "home" both stay (2); with it, back() removes
        // the upper one (1).
        EXPECT_EQ(stack().size(), fromPage.isEmpty() ? 2 : 1);
        // Removes the page that back() left, so the second round also starts from a single page.
        if (fromPage.isEmpty()) Navigator::instance().pop();
        settle(50);
    }
}

}  // namespace
