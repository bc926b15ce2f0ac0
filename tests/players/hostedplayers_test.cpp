// The players of outside hosts against the stand-in, without a browser: the page's web view is
// played by FakeWebEngine and the scripts its page would answer are answered here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "common/stubpages.h"
#include "core/clock.h"
#include "core/task.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"
#include "players/playervdocipherstate.h"
#include "players/playervimeostate.h"
#include "players/playerwebviewstate.h"
#include "players/playeryoutubestate.h"
#include "support.h"
#include "utils/keptplaces.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webview/fakewebengine.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

class HostedPlayers : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        core::Clock::install(&clock);
        const QString base = QString::fromStdString(server().baseUrl());
        // Reads withDrm at this moment, so a derived fixture has to change it before calling this
        // SetUp. An empty third address stands for a build with no DRM page.
        HostedPlayerState::setEndpoints(HostedPlayerEndpoints::fromValues(
            base + "/hosted/youtube/embed/", base + "/hosted/vimeo/video/", withDrm ? base + "/hosted/drm/player" : ""));
        auto links = std::make_unique<platform::FakeUrlLauncher>();
        // The raw pointer is taken before the launcher is moved away. PlatformServices owns the
        // object from then on and the tests merely look at its list of opened addresses.
        launcher = links.get();
        platform::PlatformServices::setUrlLauncher(std::move(links));
        // Each state gets its own small page. Chopping the five letters of "State" turns
        // "PlayerYoutubeState" into "PlayerYoutube", and the page is registered as
        // "PlayerYoutubeUnderTest".
        for (const char *type : {"PlayerYoutubeState", "PlayerVimeoState", "PlayerVdoCipherState"}) {
            const QString name = QString::fromLatin1(type).chopped(5) + QStringLiteral("UnderTest");
            QFile file(dir.filePath(name + ".qml"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The objectName is what openHosted searches for, and model is a required property
            // that the route's arguments must supply. The state starts itself on completion, so a
            // test first sees it when start() has already been called.
            file.write(QStringLiteral("import QtQuick\nimport Velmora\nItem { id: page; required property var model\n"
                                      "  %1 { objectName: \"hostedState\"; model: page.model; "
                                      "Component.onCompleted: start() } }\n")
                           .arg(QString::fromLatin1(type))
                           .toUtf8());
            // Closing writes out the buffered text, so the registered address leads to a complete
            // file.
            file.close();
            PageRegistry::instance().registerPage(name, QUrl::fromLocalFile(file.fileName()));
        }
    }
    void TearDown() override {
        // The engine was built on the bridge of a page's state, so it goes before the base fixture
        // takes its own things down.
        engine.reset();
        PlayerFixture::TearDown();
        HostedPlayerState::setEndpoints(std::nullopt);
        // The installed clock is a member of this fixture. Leaving it installed would give later
        // code a pointer to a destroyed object.
        core::Clock::install(nullptr);
    }

    // Opens the page of `type` ("PlayerYoutube", ...) for `model` and waits for its state.
    template <class State>
    State *openHosted(const QString &type, const PlayerModel &model) {
        // The type is the page name without "State", and it has to match the State template
        // argument, or the search below finds nothing and the test gets null.
        result = openRoute(type + QStringLiteral("UnderTest"), {{QStringLiteral("model"), QVariant::fromValue(model)}});
        State *found = nullptr;
        // The search starts from the current page on each try, because the new page may not be on
        // top yet right after the route is pushed.
        waitUntil([&] {
            QQuickItem *page = Navigator::instance().currentPage();
            found = page ? page->findChild<State *>(QStringLiteral("hostedState")) : nullptr;
            return found != nullptr;
        });
        if (!found) return nullptr;
        // A second opening in the same test replaces the engine, so engine->requested then lists
        // the new page's addresses alone. The scripts list is not emptied and goes on growing
        // across pages.
        engine = std::make_unique<FakeWebEngine>(*found->bridge());
        // The channel is also the context object, so the connection ends with it and a closed page
        // cannot reach this lambda. With no answerFor set, a script is answered by an invalid
        // QVariant instead of being left waiting.
        QObject::connect(found->channel(), &WebPlayerChannel::scriptRequested, found->channel(),
                         [this, channel = found->channel()](int id, const QString &source) {
                             scripts << source;
                             channel->answer(id, answerFor ? answerFor(source) : QVariant());
                         });
        return found;
    }

    // The same address is set for title and trailer, so a test switches between the two through
    // playType alone. Plays are premium unless told otherwise, which is what brings the device
    // slot into them.
    static PlayerModel hosted(const QString &playType, const QString &address, int isPremium = 1) {
        PlayerModel m = request(playType, isPremium);
        m.videoUrl = address;
        m.trailerUrl = address;
        return m;
    }

    // Takes the single slot in the name of another device, then returns to this device's id. The
    // page opened next is therefore refused. The journal is cleared last, so later counts leave
    // out this setup request.
    void occupySlot() {
        server().setDeviceLimit(1);
        Constant::deviceId = kOtherDevice;
        core::runTask(Holders::player()->addRemoveDevice(1));
        Constant::deviceId = QStringLiteral("dev-1");
        server().clearJournal();
    }

    // Waits for the page to close before comparing. The && keeps the result from being read when
    // the wait ran out, so a page that never closes gives false.
    bool closedWith(const QVariant &expected) {
        return waitUntil([&] { return result->has_value(); }) && **result == expected;
    }

    // Gives the latest body posted to that endpoint, or nullopt when there is none, so it can be
    // polled inside waitUntil.
    std::optional<Json> lastBody(const std::string &word) {
        const auto all = bodies(word);
        return all.empty() ? std::nullopt : std::optional<Json>(all.back());
    }

    bool withDrm = true;
    core::ManualClock clock;
    QTemporaryDir dir;
    Result result;
    std::unique_ptr<FakeWebEngine> engine;
    platform::FakeUrlLauncher *launcher = nullptr;
    QStringList scripts;
    // Plays the page's side of a script call: it gets the script's source and returns the value
    // the page would give. Tests replace it between plays to change the reported position.
    std::function<QVariant(const QString &)> answerFor;
};

// ---- YouTube ----------------------------------------------------------------------------------

TEST(HostedIds, YoutubeAddressesGiveTheirVideoId) {
    // The id is found wherever v stands in the query, and blanks around a bare id are dropped. An
    // id of the wrong length, another host or a path with steps upward gives an empty string, even
    // when a well-formed id stands at the end.
    const std::pair<const char *, const char *> cases[] = {
        {"https://www.youtube.com/watch?v=aqz-KE-bpKQ", "aqz-KE-bpKQ"},
        {"https://m.youtube.com/watch?feature=share&v=aqz-KE-bpKQ&t=10", "aqz-KE-bpKQ"},
        {"https://youtu.be/aqz-KE-bpKQ?si=x", "aqz-KE-bpKQ"},
        {"https://www.youtube.com/embed/aqz-KE-bpKQ", "aqz-KE-bpKQ"},
        {"https://www.youtube.com/shorts/aqz-KE-bpKQ", "aqz-KE-bpKQ"},
        {"  aqz-KE-bpKQ ", "aqz-KE-bpKQ"},
        {"https://www.youtube.com/watch?v=short", ""},
        {"https://evil.example/watch?v=aqz-KE-bpKQ", ""},
        {"https://www.youtube.com/embed/../../x/aqz-KE-bpKQ", ""},
        {"", ""},
    };
    for (const auto &[address, id] : cases)
        EXPECT_EQ(PlayerYoutubeState::convertUrlToId(QString::fromUtf8(address)), QString::fromUtf8(id)) << address;
}

TEST_F(HostedPlayers, YoutubeTitlePlaysItsIdOnTheConfiguredPlayerAndPostsWholeSecondsOnLeaving) {
    // Only the position script gets a number. 125.7 has a fraction on purpose: the post at the end
    // must say "125", so it is cut and not rounded to 126.
    answerFor = [](const QString &script) { return script.contains("currentTime") ? QVariant(125.7) : QVariant(true); };
    auto *state = openHosted<PlayerYoutubeState>("PlayerYoutube",
                                                 hosted("Video", "https://www.youtube.com/watch?v=aqz-KE-bpKQ&t=3"));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitUntil([&] { return state->playerCreated(); }));
    EXPECT_EQ(slotRequests(1), 1);
    ASSERT_EQ(engine->requested.size(), 1);
    const QUrl embed = engine->requested.first();
    EXPECT_EQ(embed.path(), QStringLiteral("/hosted/youtube/embed/aqz-KE-bpKQ"));
    const QUrlQuery query(embed);
    EXPECT_EQ(query.queryItemValue("enablejsapi"), "1");
    EXPECT_EQ(query.queryItemValue("autoplay"), "1");
    // Compared fully decoded, since the origin holds a colon and slashes that may be
    // percent-encoded inside a query.
    EXPECT_EQ(query.queryItemValue("origin", QUrl::FullyDecoded), QString::fromStdString(server().baseUrl()));
    // The t=3 of the title's address is not carried over: the embed address is built anew from the
    // id.
    EXPECT_FALSE(query.hasQueryItem("t"));
    ASSERT_TRUE(waitUntil([] { return !bodies("add_video_view").empty(); }));
    EXPECT_EQ(lastBody("add_video_view")->value("video_id", ""), "7");

    EXPECT_TRUE(scripts.isEmpty()) << "playback starts a second after the player";
    // The manual clock stands still until here, so the empty scripts list above cannot depend on
    // how fast the machine is. Advancing by the delay itself releases exactly one play script.
    clock.advance(PlayerYoutubeState::kPlayAfter);
    ASSERT_TRUE(waitUntil([&] { return scripts.size() == 1; }));
    EXPECT_TRUE(scripts.first().contains(".play()"));

    state->backRequested();
    ASSERT_TRUE(closedWith(true));
    // Posted on its own once the page has gone.
    ASSERT_TRUE(waitUntil([&] { return lastBody("add_continue_watching").has_value(); }));
    EXPECT_EQ(lastBody("add_continue_watching")->value("stop_time", ""), "125");
    // The slot is given back on its own too, not with the place.
    EXPECT_TRUE(waitUntil([] { return slotRequests(2) == 1; })) << slotRequests(2);
}

// 0.4 seconds comes to zero whole seconds, so there is no place to keep and the page closes with
// false. The trailer part then reports 300 seconds, which leaves the kind of play as the sole
// reason for posting nothing.
TEST_F(HostedPlayers, YoutubeUnderASecondOrATrailerPostsNothingAndClosesWithFalse) {
    answerFor = [](const QString &) { return QVariant(0.4); };
    auto *state = openHosted<PlayerYoutubeState>("PlayerYoutube", hosted("Video", "https://youtu.be/aqz-KE-bpKQ"));
    ASSERT_TRUE(waitUntil([&] { return state->playerCreated(); }));
    state->backRequested();
    ASSERT_TRUE(closedWith(false));
    // The title play's own requests are in before the journal is cleared for the trailer.
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_video_view") == 1 && slotRequests(2) == 1; }));
    EXPECT_EQ(server().requestCount("add_continue_watching"), 0);

    result.reset();
    answerFor = [](const QString &) { return QVariant(300.0); };
    server().clearJournal();
    state = openHosted<PlayerYoutubeState>("PlayerYoutube", hosted("Trailer", "https://youtu.be/aqz-KE-bpKQ"));
    ASSERT_TRUE(waitUntil([&] { return state->playerCreated(); }));
    state->backRequested();
    ASSERT_TRUE(closedWith(false));
    EXPECT_EQ(server().requestCount("add_continue_watching"), 0);
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), 0);
    EXPECT_EQ(server().requestCount("add_video_view"), 0);
}

// The page closes with true although the post fails, because leaving does not wait for the
// backend's answer. The place then stays in KeptPlaces, in whole seconds as YouTube posts it.
TEST_F(HostedPlayers, YoutubeFailedPostLetsTheViewerOutAndKeepsThePlace) {
    answerFor = [](const QString &) { return QVariant(42.0); };
    server().setFault("add_continue_watching", standin::Fault::Http500);
    auto *state = openHosted<PlayerYoutubeState>("PlayerYoutube", hosted("Video", "https://youtu.be/aqz-KE-bpKQ"));
    ASSERT_TRUE(waitUntil([&] { return state->playerCreated(); }));
    state->backRequested();
    ASSERT_TRUE(closedWith(true));
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_continue_watching") == 1; }));
    // The request is counted when it arrives, which is before its failure has come back. This
    // gives the failure time to be dealt with before the kept places are read.
    settle();
    ASSERT_EQ(KeptPlaces::instance().all().size(), 1);
    EXPECT_EQ(KeptPlaces::instance().all().first().stopTime, 42);
}

// The dialog is a stub that closes with false, so the refusal stands. No view may be posted, since
// the play never began.
TEST_F(HostedPlayers, ARefusedSlotAskedOfTheDeviceLimitDialogClosesBeforeAnyPlayer) {
    testsupport::StubPages stubs({QStringLiteral("WebDialogs")});
    stubs.closeWith(QStringLiteral("WebDialogs"), false);
    occupySlot();
    auto *state = openHosted<PlayerYoutubeState>("PlayerYoutube", hosted("Video", "https://youtu.be/aqz-KE-bpKQ"));
    ASSERT_TRUE(state);
    ASSERT_TRUE(closedWith(false));
    ASSERT_EQ(stubs.openedNames().count(QStringLiteral("WebDialogs")), 1);
    for (const auto &route : stubs.opened)
        if (route.name == QStringLiteral("WebDialogs")) EXPECT_EQ(route.args.value("dialogType").toString(), "cannotwatch");
    EXPECT_EQ(server().requestCount("add_video_view"), 0);
}

// follow tells whether the view may go to an address. The configured player's origin is the home
// one, so even the real vimeo.com counts as outside and is handed to the browser.
TEST_F(HostedPlayers, TheViewStaysOnThePlayersOriginAndSendsOtherPagesToTheBrowser) {
    auto *state = openHosted<PlayerVimeoState>("PlayerVimeo", hosted("Video", "https://vimeo.com/76979871"));
    ASSERT_TRUE(waitUntil([&] { return !engine->requested.isEmpty(); }));
    const QUrl home = engine->requested.first();
    EXPECT_TRUE(engine->follow(home.resolved(QUrl("/hosted/vimeo/video/1"))));
    EXPECT_FALSE(engine->follow(QUrl("https://vimeo.com/join")));
    EXPECT_FALSE(engine->follow(QUrl("file:///etc/passwd")));
    // Comparing the whole list also shows that the file address was dropped: it was neither
    // followed nor passed on to the browser.
    EXPECT_EQ(launcher->opened, QList<QUrl>{QUrl("https://vimeo.com/join")});
    // A frame of another origin inside the page is the page's own business.
    EXPECT_TRUE(state->bridge()->allowNavigation(QUrl("https://cdn.example/frame"), false));
}

// ---- Vimeo ------------------------------------------------------------------------------------

TEST(HostedIds, VimeoAddressesGiveTheirDigits) {
    // A bare number is taken as the id, and a number followed by a path is not. The query after
    // the digits is ignored, and a path without digits gives an empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"https://vimeo.com/76979871", "76979871"},
        {"https://vimeo.com/video/76979871", "76979871"},
        {"https://player.vimeo.com/video/76979871?h=abc", "76979871"},
        {"https://VIMEO.com/76979871", ""},  // no "vimeo" in lower case: used as it stands, not digits
        {"https://vimeo.com/channels/staff", ""},
        {"76979871", "76979871"},
        {"76979871/../../x", ""},
        {"", ""},
    };
    for (const auto &[address, id] : cases)
        EXPECT_EQ(PlayerVimeoState::idOf(QString::fromUtf8(address)), QString::fromUtf8(id)) << address;
    // Called directly, the extraction accepts the host in mixed case. The empty answer for
    // VIMEO.com in the table comes from idOf, which looks for "vimeo" in lower case first.
    EXPECT_EQ(PlayerVimeoState::extractVimeoId("https://PLAYER.Vimeo.COM/video/12"), "12");
}

TEST_F(HostedPlayers, VimeoPlaysByItselfNeverPostsAndAlwaysClosesWithFalse) {
    auto *state = openHosted<PlayerVimeoState>("PlayerVimeo", hosted("Video", "https://player.vimeo.com/video/76979871"));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !engine->requested.isEmpty(); }));
    EXPECT_EQ(state->vimeoVideoId(), "76979871");
    EXPECT_EQ(engine->requested.first().path(), "/hosted/vimeo/video/76979871");
    // Loading ends with the page's own load and not with the address being chosen, so the engine
    // has to report both start and finish before isLoading turns false.
    engine->start(engine->requested.first());
    engine->finish();
    EXPECT_FALSE(state->isLoading());
    ASSERT_TRUE(waitUntil([] { return !bodies("add_video_view").empty(); }));
    state->backRequested();
    ASSERT_TRUE(closedWith(false));
    // A post that must not come cannot be waited for, so a short pause gives a wrong one time to
    // arrive before the count is read.
    settle(50);
    EXPECT_EQ(server().requestCount("add_continue_watching"), 0);
    EXPECT_EQ(slotRequests(1), 1);
    EXPECT_EQ(slotRequests(2), 1);
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_F(HostedPlayers, VimeoWithoutAnIdShowsWhyAndLoadsNothing) {
    auto *state = openHosted<PlayerVimeoState>("PlayerVimeo", hosted("Video", "https://vimeo.com/channels/staff"));
    ASSERT_TRUE(waitUntil([&] { return !state->failure().isEmpty(); }));
    EXPECT_EQ(state->failure(), "player_cannot_play");
    EXPECT_FALSE(state->isLoading());
    EXPECT_TRUE(engine->requested.isEmpty());
}

// The play is premium and would take a slot when online. The Resumed report is there because
// resuming normally asks for the slot again, and offline that must stay silent too.
TEST_F(HostedPlayers, OfflineAPremiumPlayTakesAndGivesBackNoSlot) {
    goOffline();
    auto *state = openHosted<PlayerVimeoState>("PlayerVimeo", hosted("Video", "https://vimeo.com/76979871"));
    // Offline nothing is awaited: the player is chosen before the test's engine is attached.
    ASSERT_TRUE(waitUntil([&] { return !state->playerUrl().isEmpty(); }));
    lifecycle->report(platform::LifecycleState::Resumed);
    state->backRequested();
    ASSERT_TRUE(closedWith(false));
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), 0);
}

TEST_F(HostedPlayers, ResumingTakesTheSlotAgainAndPausingGivesItBack) {
    openHosted<PlayerVimeoState>("PlayerVimeo", hosted("Video", "https://vimeo.com/76979871"));
    ASSERT_TRUE(waitUntil([&] { return !engine->requested.isEmpty(); }));
    // Drops the slot request made on opening, so the counts below belong to the lifecycle changes
    // alone.
    server().clearJournal();
    // Leaving the foreground reports three states in a row, and together they must give the slot
    // back once. The final count of 2 is that one release plus the one request on resuming.
    lifecycle->report(platform::LifecycleState::Paused);
    lifecycle->report(platform::LifecycleState::Inactive);
    lifecycle->report(platform::LifecycleState::Hidden);
    ASSERT_TRUE(waitUntil([] { return slotRequests(2) == 1; }));
    lifecycle->report(platform::LifecycleState::Resumed);
    ASSERT_TRUE(waitUntil([] { return slotRequests(1) == 1; }));
    settle(50);
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), 2);
}

// ---- DRM --------------------------------------------------------------------------------------

class DrmPlayer : public HostedPlayers {
protected:
    // A DRM title with a saved place of 2500 milliseconds. The grant's quotes and closing tag are
    // there to break any script that pastes the text in without encoding it.
    static PlayerModel drm(const QString &playType = QStringLiteral("Video"), int isPremium = 1) {
        PlayerModel m = request(playType, isPremium);
        m.uploadType = QStringLiteral("vdocipher_id");
        m.videoUrl = QStringLiteral("standin-drm-0176");
        m.stopTime = 2500;
        vdociphermodel::Result grant;
        grant.otp = QStringLiteral("otp-\"quoted\"</script>");
        grant.playbackInfo = QStringLiteral("aW5mbw==");
        m.cipherMediaDetails = grant;
        return m;
    }
    // The DRM page has loaded: the player gets the grant and starts.
    void pageLoaded() {
        // The address must have been requested before first() is read. A failed assertion here
        // leaves this helper but not the calling test.
        ASSERT_TRUE(waitUntil([&] { return !engine->requested.isEmpty(); }));
        engine->start(engine->requested.first());
        engine->finish();
    }
};

TEST_F(DrmPlayer, TheGrantGoesToTheLoadedPageByScriptAndThePositionIsPostedInMilliseconds) {
    answerFor = [](const QString &script) -> QVariant {
        // The position has a fraction, so 5300.6 must show up as 5300 both in positionMs and in
        // the post. Other scripts, such as the one that hands over the grant, are simply told
        // true.
        if (script.contains("progress()")) return QVariantMap{{"position", 5300.6}, {"duration", 8000}};
        return true;
    };
    auto *state = openHosted<PlayerVdoCipherState>("PlayerVdoCipher", drm());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->supported());
    ASSERT_TRUE(waitUntil([&] { return state->described(); }));
    EXPECT_EQ(slotRequests(1), 1);
    const QUrl page = engine->requested.first();
    EXPECT_EQ(page.path(), "/hosted/drm/player");
    EXPECT_FALSE(page.toString().contains("otp")) << "the grant never travels in an address";
    pageLoaded();
    ASSERT_TRUE(waitUntil([&] { return state->fullScreen(); }));
    ASSERT_EQ(scripts.size(), 1);
    const QString script = scripts.first();
    // The grant is one JSON literal: its quotes and markup cannot end the script early.
    const qsizetype open = script.lastIndexOf("({");
    ASSERT_GT(open, 0);
    // Cuts out the argument between the call's parentheses. For f({"a":1}), ten characters with
    // open at 1, it takes seven characters from index 2, which is {"a":1}. Parsing that as JSON
    // shows the grant arrived whole.
    const QJsonDocument grant = QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8());
    EXPECT_EQ(grant["otp"].toString(), "otp-\"quoted\"</script>");
    EXPECT_EQ(grant["playbackInfo"].toString(), "aW5mbw==");
    EXPECT_EQ(grant["startMs"].toInteger(), 2500);
    EXPECT_TRUE(bodies("add_video_view").size() == 1 || waitUntil([] { return bodies("add_video_view").size() == 1; }));

    // Position and duration are read from the page on a timer of the app's clock, so one period
    // has to pass before the state knows them.
    clock.advance(PlayerVdoCipherState::kProgressEvery);
    ASSERT_TRUE(waitUntil([&] { return state->positionMs() == 5300; }));
    EXPECT_EQ(state->durationMs(), 8000);

    // The back button leaves full screen first, then the page.
    state->backButton();
    EXPECT_FALSE(state->fullScreen());
    EXPECT_FALSE(result->has_value());
    state->backButton();
    ASSERT_TRUE(closedWith(true));
    // Posted on its own once the page has gone.
    ASSERT_TRUE(waitUntil([&] { return lastBody("add_continue_watching").has_value(); }));
    // This player posts milliseconds, as its startMs also shows, whereas the YouTube player posts
    // whole seconds.
    EXPECT_EQ(lastBody("add_continue_watching")->value("stop_time", ""), "5300");
    // The slot is given back on its own too, not with the place.
    EXPECT_TRUE(waitUntil([] { return slotRequests(2) == 1; })) << slotRequests(2);
}

TEST_F(DrmPlayer, WithTheSlotTakenThePlansComeAndASlotStillRefusedClosesWithFalse) {
    testsupport::StubPages stubs({QStringLiteral("Subscription"), QStringLiteral("MySubscribedPlan")});
    // The plans page closes with true, as after a purchase, which makes the player ask for the
    // slot a second time. The other device still holds the one slot, so that request is refused as
    // well and the page closes with false.
    stubs.closeWith(QStringLiteral("Subscription"), true);
    occupySlot();
    auto *state = openHosted<PlayerVdoCipherState>("PlayerVdoCipher", drm());
    ASSERT_TRUE(state);
    ASSERT_TRUE(closedWith(false));
    EXPECT_TRUE(stubs.openedNames().contains("Subscription"));
    EXPECT_EQ(slotRequests(1), 2) << "asked again after the plans";
    EXPECT_EQ(server().requestCount("add_video_view"), 0);
    EXPECT_TRUE(engine->requested.isEmpty());
}

// The trailer is never described to the player and sends neither a slot request nor a view. The
// free title does play and posts its view, so for it the missing slot request comes from isPremium
// being 0.
TEST_F(DrmPlayer, ATrailerOrAFreeTitleTakesNoSlot) {
    auto *state = openHosted<PlayerVdoCipherState>("PlayerVdoCipher", drm("Trailer"));
    settle(100);
    EXPECT_FALSE(state->described());
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), 0);
    EXPECT_EQ(server().requestCount("add_video_view"), 0);
    state->backRequested();
    ASSERT_TRUE(closedWith(false));

    result.reset();
    state = openHosted<PlayerVdoCipherState>("PlayerVdoCipher", drm("Video", 0));
    ASSERT_TRUE(waitUntil([&] { return state->described(); }));
    ASSERT_TRUE(waitUntil([] { return bodies("add_video_view").size() == 1; }));
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), 0);
}

class DrmUnsupported : public DrmPlayer {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which builds the endpoints from this flag. Set
        // afterwards, the DRM address would already be in place.
        withDrm = false;
        DrmPlayer::SetUp();
    }
};

TEST_F(DrmUnsupported, WithoutADrmPageThePageSaysSoAndAsksNothing) {
    auto *state = openHosted<PlayerVdoCipherState>("PlayerVdoCipher", drm());
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->supported());
    EXPECT_EQ(state->failure(), "player_drm_unsupported");
    settle(100);
    state->backButton();
    ASSERT_TRUE(closedWith(false));
    settle(200);  // a release would be on its way by now
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), 0);
    EXPECT_EQ(server().requestCount("add_video_view"), 0);
}

TEST_F(DrmPlayer, ClosingTheWindowMidPlayGivesBackTheSlotOfEachHostedPlayer) {
    // Raises the application's quit signal without ending the test process. The direct connection
    // runs the handlers before the call returns.
    auto quit = [] { QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection); };
    auto *drmState = openHosted<PlayerVdoCipherState>("PlayerVdoCipher", drm());
    ASSERT_TRUE(drmState);
    ASSERT_TRUE(waitUntil([&] { return drmState->described(); }));
    ASSERT_EQ(slotRequests(1), 1);
    quit();
    // Checked without waiting: once aboutToQuit has been handled no event loop can be counted on,
    // so the release must have reached the backend by the time quit() returns.
    EXPECT_EQ(slotRequests(2), 1);
    // The DRM page is still open because nothing closed it. The stack is emptied and a base page
    // pushed again, so the Vimeo play starts from a fresh one.
    Navigator::instance().reset();
    settle(50);
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "base");

    // Each player's take and release are counted from zero, so the second half cannot pass on the
    // first half's requests.
    server().clearJournal();
    auto *vimeo = openHosted<PlayerVimeoState>("PlayerVimeo", hosted("Video", "https://vimeo.com/76979871"));
    ASSERT_TRUE(vimeo);
    ASSERT_TRUE(waitUntil([&] { return !vimeo->playerUrl().isEmpty(); }));
    ASSERT_EQ(slotRequests(1), 1);
    quit();
    EXPECT_EQ(slotRequests(2), 1);
}

// ---- the backend's web player page --------------------------------------------------------------

TEST_F(HostedPlayers, TheWebPlayerShowsOnlyPagesOfTheBackendsHost) {
    const QString base = QString::fromStdString(server().baseUrl());
    // The path is the same in all three checks, so the host and the scheme alone decide.
    EXPECT_TRUE(PlayerWebViewState::isBackendPage(QUrl(base + "/admin_panel/player/177")));
    EXPECT_FALSE(PlayerWebViewState::isBackendPage(QUrl("https://evil.example/admin_panel/player/177")));
    EXPECT_FALSE(PlayerWebViewState::isBackendPage(QUrl("file:///admin_panel/player/177")));

    PlayerWebViewState state;
    // Declared after the state whose controller it uses, so it is destroyed first.
    FakeWebEngine web(*state.controller());
    state.setUrl(base + "/admin_panel/player/177");
    state.start();
    ASSERT_EQ(web.requested.size(), 1);
    EXPECT_FALSE(web.follow(QUrl("https://elsewhere.example/")));
    EXPECT_EQ(launcher->opened.size(), 1);

    PlayerWebViewState foreign;
    // The foreign address is refused before the engine is asked for anything, and the state
    // reports a failure in place of a page. The launcher is not involved here, unlike with a link
    // followed from an accepted page.
    FakeWebEngine none(*foreign.controller());
    foreign.setUrl("https://evil.example/admin_panel/player/177");
    foreign.start();
    EXPECT_TRUE(none.requested.isEmpty());
    EXPECT_EQ(foreign.failure(), "player_cannot_play");
}

}  // namespace
