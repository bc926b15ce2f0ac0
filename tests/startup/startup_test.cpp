// Start-up against the stand-in: what the client asks for and where it ends, for each kind of
// start.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>

#include <dlfcn.h>

#include "common/backendfailures.h"
#include "common/viewerinput.h"
#include "main/approot.h"
#include "pages/bottombarstate.h"
#include "platform/fakeapplicationexit.h"
#include "platform/fakeconnectivity.h"
#include "platform/fakekeepawake.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "core/record.h"
#include "core/task.h"
#include "provider/titledownloads.h"
#include "subscription/unrecordedpayments.h"
#include "support.h"
#include "utils/assets.h"
#include "utils/constant.h"
#include "utils/objectstore.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "common/waitingpayment.h"

using namespace startuptest;
using namespace std::chrono_literals;
using platform::ConnectivityResult;

namespace {

struct Start {
    const char *name;
    bool online;
    bool signedIn;
    bool deviceListed;
    bool seen;
    const char *onboarding;  // the server's intro switch
    QStringList routes;      // where the start ends, bottom first
    std::vector<std::string> asked;
    std::vector<std::string> notAsked;
};

class Starts : public StartupTest {};

// Whether the media library has loaded its plugin `name` into this process; false while the
// library itself is not in the process.
bool mediaPluginLoaded(const char *name) {
    void *library = dlopen("libgstreamer-1.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    using Registry = void *(*)();
    using Find = void *(*)(void *, const char *);
    using IsLoaded = int (*)(void *);
    using Unref = void (*)(void *);
    const auto registry = reinterpret_cast<Registry>(dlsym(library, "gst_registry_get"));
    const auto find = reinterpret_cast<Find>(dlsym(library, "gst_registry_find_plugin"));
    const auto isLoaded = reinterpret_cast<IsLoaded>(dlsym(library, "gst_plugin_is_loaded"));
    const auto unref = reinterpret_cast<Unref>(dlsym(library, "gst_object_unref"));
    bool loaded = false;
    if (registry && find && isLoaded && unref) {
        if (void *plugin = find(registry(), name)) {
            loaded = isLoaded(plugin) != 0;
            unref(plugin);
        }
    }
    dlclose(library);
    return loaded;
}

TEST_F(Starts, EachKindOfStartAsksForWhatItNeedsAndEndsOnItsPage) {
    const Start starts[] = {
        {"offline", false, false, false, false, "1", {"NoInternet"}, {},
         {"get_onboarding_screen", "general_setting", "get_device_sync_list", "get_profile"}},
        {"signed out", true, false, false, false, "0", {"Bottombar"},
         {"get_onboarding_screen", "general_setting"}, {"get_device_sync_list", "get_profile"}},
        {"signed in, device listed", true, true, true, true, "1", {"Bottombar"},
         {"get_onboarding_screen", "general_setting", "get_device_sync_list", "get_profile"}, {}},
        {"signed in, device not listed", true, true, false, true, "1", {"Bottombar", "LoginSocial"},
         {"get_onboarding_screen", "general_setting", "get_device_sync_list"}, {"get_profile"}},
        {"intro on, not seen", true, false, false, false, "1", {"Intro"},
         {"get_onboarding_screen", "general_setting"}, {}},
        {"intro on, seen", true, false, false, true, "1", {"Bottombar"},
         {"get_onboarding_screen", "general_setting"}, {}},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        TearDown();
        SetUp();
        server().setSetting("on_boarding_screen_status", start.onboarding);
        if (start.deviceListed) registerDevice(ids.stable);
        if (start.signedIn) storeSession(QStringLiteral("1"));
        if (start.seen) storeSeen();
        if (!start.online) links->setLinks({ConnectivityResult::None});

        launch();
        ASSERT_TRUE(settle(start.routes)) << routes().join(QStringLiteral(", ")).toStdString() << " after " << journal();
        for (const std::string &word : start.asked) EXPECT_TRUE(requested(word)) << word << " not in " << journal();
        for (const std::string &word : start.notAsked) EXPECT_FALSE(requested(word)) << word << " in " << journal();
        // The rest of the chain ran whatever the start.
        EXPECT_TRUE(keepAwake->isEnabled());
        EXPECT_EQ(services->linkStarts, 1);
        EXPECT_EQ(services->events, QStringList{QStringLiteral("home_open")});
        EXPECT_EQ(Constant::deviceId, ids.stable);
    }
}

// Before the first frame, whoever was signed in: the guest's downloads box, its records readable.
TEST_F(Starts, TheEntryStepsOpenTheGuestsDownloadBoxWithItsRecordsReadable) {
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    titledownloads::install(nullptr);
    storeSession(QStringLiteral("1"));
    const auto failure = app::prepareStartup();
    ASSERT_FALSE(failure) << failure->step.toStdString() << ": " << failure->reason.toStdString();
    EXPECT_TRUE(utils::ObjectStore::instance().isBoxOpen(QStringLiteral("DOWNLOADS")));
    EXPECT_FALSE(utils::ObjectStore::instance().isBoxOpen(QStringLiteral("DOWNLOAD_SEASON")));
    EXPECT_NE(titledownloads::reader(), nullptr);
}

TEST_F(Starts, ADeviceDroppedByTheAccountSignsOutToTheGuestsBoxes) {
    storeSession(QStringLiteral("1"));
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar"), QStringLiteral("LoginSocial")}));
    EXPECT_EQ(services->logouts, 1);
    EXPECT_FALSE(Constant::userID.has_value());
    EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")).has_value());
    EXPECT_TRUE(utils::ObjectStore::instance().isBoxOpen(QStringLiteral("DOWNLOAD_EPISODE")));
    Constant::userID = QStringLiteral("1");
    const QString userBox = Utils::hiveBoxNames().first();
    Constant::userID.reset();
    EXPECT_FALSE(utils::ObjectStore::instance().isBoxOpen(userBox));
}

TEST_F(Starts, AListedDeviceOpensTheViewersOwnBoxes) {
    registerDevice(ids.stable);
    storeSession(QStringLiteral("1"));
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    EXPECT_EQ(services->logouts, 0);
    EXPECT_EQ(Constant::userID, QStringLiteral("1"));
    const QStringList own = Utils::hiveBoxNames();
    ASSERT_TRUE(own.first().endsWith(QStringLiteral("_1"))) << own.first().toStdString();
    for (const QString &box : own) EXPECT_TRUE(utils::ObjectStore::instance().isBoxOpen(box)) << box.toStdString();
}

TEST_F(Starts, APurchasePaidButUnrecordedInAnEarlierRunIsRecordedOnceForItsViewer) {
    testsupport::keepWaitingPlanPayment(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Basic"),
                                        QStringLiteral("1317516161355555"), QStringLiteral("paypal"),
                                        QStringLiteral("99"));
    registerDevice(ids.stable);
    storeSession(QStringLiteral("1"));
    storeSeen();
    // The backend answers late: the home is already shown without the purchase.
    server().setFault("add_transaction", standin::Fault::delay(1500));
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    ASSERT_TRUE(waitFor([] { return UnrecordedPayments::instance().all().isEmpty(); }));
    const auto posts = server().requests("add_transaction");
    ASSERT_EQ(posts.size(), 1u);
    const rec::Json body = rec::Json::parse(posts[0].body);
    EXPECT_EQ(body["transaction_id"], "1317516161355555");
    EXPECT_EQ(body["user_id"], "1");
}

// A kept purchase recorded while the main frame is shown: the home rows' tags and the viewer's
// plan are read again, as after a purchase made on the checkout.
TEST_F(Starts, AKeptPurchaseRecordedBehindTheFrameRefreshesTheRowsAndThePlan) {
    registerDevice(ids.stable);
    storeSession(QStringLiteral("1"));
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    ASSERT_TRUE(waitFor([] { return server().requestCount("section_list") > 0; }));
    ASSERT_TRUE(waitFor([] { return !Holders::profile()->loading(); }));
    testsupport::settle(300);
    const int rows = server().requestCount("section_list");
    const int profiles = server().requestCount("get_profile");

    testsupport::keepWaitingPlanPayment(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Basic"),
                                        QStringLiteral("1317516161366666"), QStringLiteral("paypal"),
                                        QStringLiteral("99"));
    core::spawn(UnrecordedPayments::instance().retryAll(), "test retry kept payments");
    ASSERT_TRUE(waitFor([] { return UnrecordedPayments::instance().all().isEmpty(); }));
    EXPECT_EQ(server().requestCount("add_transaction"), 1);
    EXPECT_TRUE(waitFor([rows] { return server().requestCount("section_list") > rows; }));
    EXPECT_TRUE(waitFor([profiles] { return server().requestCount("get_profile") > profiles; }));
}

// A failing step is logged and the chain goes on; none of them signs the viewer out, however the
// step fails: an error status, a body that is not JSON, an HTML page, JSON of the wrong kind, a
// refusal, no answer at all.
TEST_F(Starts, NoFailingStepEndsTheChainOrSignsTheViewerOut) {
    using backendfailures::Kind;
    const struct {
        const char *name;
        std::optional<standin::Fault> fault;  // or else the shared failure `kind`
        Kind kind = Kind::Http500;
    } faults[] = {
        {"HTTP 500", standin::Fault::Http500},
        {"not JSON", standin::Fault::Malformed},
        {"a list, not an object", standin::Fault::custom(200, "[]")},
        {"status 400", standin::Fault::Status400Envelope},
        {"an HTML page", std::nullopt, Kind::HtmlPage},
        {"JSON of the wrong kinds", std::nullopt, Kind::WrongKind},
        {"no answer until the time-out", std::nullopt, Kind::NoAnswer},
    };
    const struct {
        const char *name;
        const char *failing;  // path word answered with each fault in turn, or ""
        bool stableFails;
        bool plainFails;
        bool keepAwakeFails;
        bool deviceCheckAsked;
    } cases[] = {
        {"intro pages fail", "get_onboarding_screen", false, false, false, true},
        {"settings fail", "general_setting", false, false, false, true},
        {"device list fails", "get_device_sync_list", false, false, false, true},
        {"no machine id", "", false, true, false, true},
        {"no device id at all", "", true, true, false, false},
        {"no keep-awake", "", false, false, true, true},
    };
    for (const auto &c : cases) {
        for (const auto &f : faults) {
            if (!*c.failing && &f != &faults[0]) continue;  // no path fails: one run is enough
            SCOPED_TRACE(std::string(c.name) + ", " + f.name);
            TearDown();
            SetUp();
            registerDevice(ids.stable);
            storeSession(QStringLiteral("1"));
            storeSeen();
            std::optional<backendfailures::Outage> outage;
            if (*c.failing && f.fault) server().setFault(c.failing, *f.fault);
            else if (*c.failing) outage.emplace(server(), c.failing, f.kind);
            ids.stableFails = c.stableFails;
            ids.plainFails = c.plainFails;
            if (c.keepAwakeFails) keepAwake->failing = true;

            launch();
            // A step that gets no answer waits for the client's time-out, which runs on the app clock.
            if (outage && f.kind == Kind::NoAnswer)
                advanceUntil([this] { return appState() && appState()->property("startupDone").toBool(); }, 5000ms);
            if (!settle({QStringLiteral("Bottombar")})) {
                ADD_FAILURE() << "ended on " << routes().join(QStringLiteral(", ")).toStdString();
                continue;
            }
            EXPECT_EQ(services->logouts, 0);
            EXPECT_EQ(Constant::userID, QStringLiteral("1"));
            EXPECT_TRUE(requested("general_setting"));
            EXPECT_EQ(requested("get_device_sync_list"), c.deviceCheckAsked);
            EXPECT_TRUE(requested("get_profile"));
            EXPECT_TRUE(utils::ObjectStore::instance().isBoxOpen(Utils::hiveBoxNames().first()));
            EXPECT_EQ(services->linkStarts, 1);
            // The stable id stands whatever happens to the machine's id.
            EXPECT_EQ(Constant::deviceId.has_value(), !c.stableFails);
        }
    }
}

// The reads of the splash, the main frame and its home tab go out while the frames before them
// are drawn and the main frame's fill delay runs: nothing waits on the network in turn, each read
// is asked once, and the viewer still sees the steps in their order.
TEST_F(Starts, TheReadsOfEachStepGoOutAheadOfItAndOnlyOnce) {
    storeSeen();
    launch();
    // The app clock stands still: the main frame is up, its fill delay has not run.
    ASSERT_TRUE(waitFor([this] {
        QObject *state = appState();
        return state && state->property("startupDone").toBool() && top() == QStringLiteral("Bottombar");
    }));
    EXPECT_TRUE(waitFor([] { return requested("get_type") && requested("get_banner") && requested("section_list"); }))
        << journal();
    auto *frame = findState<BottombarState>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->tabs().isEmpty());

    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    ASSERT_TRUE(waitFor([] { return !Holders::sectionData()->sectionList().isEmpty(); }));
    // The splash and the start-up step share one settings read, the main frame has its own.
    EXPECT_EQ(requestCount("general_setting"), 2) << journal();
    for (const char *word : {"get_onboarding_screen", "get_type", "get_banner", "section_list"})
        EXPECT_EQ(requestCount(word), 1) << word << " in " << journal();
}

// A signed-in start reads the viewer's profile where the start needs it (the start-up step after
// the device check, the main frame for its plan) and the settings where the start needs them (the
// splash and the start-up step share one read, the main frame has its own), and nothing more once
// the main frame has settled.
TEST_F(Starts, ASignedInStartReadsTheProfileAndTheSettingsOnlyWhereItNeedsThem) {
    registerDevice(ids.stable);
    storeSession(QStringLiteral("1"));
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")})) << journal();
    ASSERT_TRUE(waitFor([] { return !Holders::sectionData()->sectionList().isEmpty(); }));
    advance(10s);
    EXPECT_EQ(requestCount("get_profile"), 2) << journal();
    EXPECT_EQ(requestCount("general_setting"), 2) << journal();
    EXPECT_EQ(requestCount("get_device_sync_list"), 1) << journal();
}

// The viewer's profile that the main frame could not read is read again by itself, ten seconds
// after each failed read, until a read succeeds; then no more.
TEST_F(Starts, AProfileReadThatFailedIsReadAgainByItselfUntilOneSucceeds) {
    registerDevice(ids.stable);
    storeSession(QStringLiteral("1"));
    storeSeen();
    server().setFault("get_profile", standin::Fault::Http500);
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")})) << journal();
    ProfileProvider *profile = Holders::profile();
    const auto failedAgain = [profile](int reads) {
        return requestCount("get_profile") > reads && !profile->loading() && profile->readFailed();
    };
    ASSERT_TRUE(waitFor([&] { return failedAgain(0); })) << journal();
    // Still failing: read again, and again after that.
    for (int round = 0; round < 2; ++round) {
        const int reads = requestCount("get_profile");
        ASSERT_TRUE(advanceUntil([&] { return failedAgain(reads); }, 11s)) << "round " << round << ": " << journal();
    }
    server().clearFaults();
    const int reads = requestCount("get_profile");
    ASSERT_TRUE(advanceUntil([&] { return requestCount("get_profile") > reads && !profile->loading() && !profile->readFailed(); },
                             11s)) << journal();
    EXPECT_FALSE(profile->profileModel().result.isEmpty());
    const int read = requestCount("get_profile");
    advance(30s);
    EXPECT_EQ(requestCount("get_profile"), read) << journal();
}

// The player page and the media library are made ready two seconds of the app clock after the
// main frame's tabs fill (not before, while the home is still busy), so the first play of a run
// starts as fast as the next.
TEST_F(Starts, ThePlayerIsPreparedTwoSecondsAfterTheTabsFill) {
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")})) << journal();
    const QUrl playerPage = PageRegistry::instance().lookup(QStringLiteral("PlayerVideo")).url;
    ASSERT_FALSE(playerPage.isEmpty());
    const auto pagePrepared = [&] {
        const auto components = window->view.engine()->findChildren<QQmlComponent *>(Qt::FindDirectChildrenOnly);
        return std::any_of(components.begin(), components.end(), [&](const QQmlComponent *c) { return c->url() == playerPage; });
    };
    // The media library's plugins are the process's: a start before this one in the same process
    // (the executable run whole rather than a test at a time) may have loaded them already.
    const bool pluginsLoadedBefore = mediaPluginLoaded("isomp4");
    EXPECT_FALSE(pagePrepared());
    advance(1500ms);
    EXPECT_FALSE(pagePrepared());
    if (!pluginsLoadedBefore) EXPECT_FALSE(mediaPluginLoaded("isomp4"));
    advance(600ms);
    EXPECT_TRUE(pagePrepared());
    // The media library's demuxers and decoders are loaded off the interface thread.
    EXPECT_TRUE(waitFor([] { return mediaPluginLoaded("isomp4"); }));
}

TEST_F(Starts, TheHeartbeatBeatsEveryFiveMinutesFromTheFirstFrame) {
    storeSeen();
    launch();
    // The clock stands still until the chain has run: the heartbeat counts from here.
    ASSERT_TRUE(waitFor([this] { return appState() && appState()->property("startupDone").toBool(); }));
    const QStringList opened{QStringLiteral("home_open")};
    advance(300s - 100ms);
    EXPECT_EQ(services->events, opened);
    advance(200ms);
    const QStringList once = opened + QStringList{QStringLiteral("heartbeat")};
    EXPECT_EQ(services->events, once);
    // Offline too: the beat does not care.
    links->setLinks({ConnectivityResult::None});
    advance(300s);
    EXPECT_EQ(services->events, once + QStringList{QStringLiteral("heartbeat")});
}

TEST_F(Starts, TheSplashShowsTheIntroThatTheStartupFetchedForIt) {
    // The intro pages arrive late; the splash waits for them rather than deciding without them.
    server().setFault("get_onboarding_screen", standin::Fault::delay(600));
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Intro")}));
}

TEST_F(Starts, TheSplashWaitsForTheIntroStepNoLongerThanFiveSeconds) {
    // A request that hangs holds the splash for 5 s of the app clock, then it decides with what
    // it has: no intro pages yet, so the main frame.
    server().setFault("get_onboarding_screen", standin::Fault::delay(8000));
    const qint64 start = clock.nowMs();
    launch();
    ASSERT_TRUE(advanceUntil([] { return top() != QStringLiteral("Splash"); }, 6000ms));
    EXPECT_GE(clock.nowMs() - start, 5000);
    EXPECT_EQ(top(), QStringLiteral("Bottombar"));
}

TEST_F(Starts, TheSplashWaitsForItsOwnSettingsNoLongerThanFiveSecondsEither) {
    // The settings request gets no answer: the splash decides at its bound with what the store
    // holds, rather than when the client gives the request up.
    server().setFault("general_setting", standin::Fault::NoAnswer);
    const qint64 start = clock.nowMs();
    launch();
    ASSERT_TRUE(advanceUntil([] { return top() != QStringLiteral("Splash"); }, 6000ms));
    EXPECT_GE(clock.nowMs() - start, 4900);
    EXPECT_LE(clock.nowMs() - start, 5500);
    EXPECT_EQ(top(), QStringLiteral("Bottombar"));
    server().clearFaults();
}

// A backend that answers every request with an HTML page (a captive portal, a web server's
// error page) still lets the viewer reach a screen that says so and offers a retry; once the
// real backend answers again, the retry brings the home page.
class HeldStarts : public StartupTest {
protected:
    // What an earlier run of a signed-in viewer leaves behind: the session, the server settings
    // and the viewer's profile as last read. Answers the plan's name.
    QString keepAnEarlierRun() {
        registerDevice(ids.stable);
        storeSession(QStringLiteral("1"));
        storeSeen();
        Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("1"));
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
        Constant::userID = QStringLiteral("1");
        core::runTask(Holders::profile()->getProfile(nullptr));
        const auto &rows = Holders::profile()->profileModel().result;
        const QString plan = rows.isEmpty() ? QString() : rows.first().packageName.value_or(QString());
        // The next start is a new process: nothing of this one is held.
        Holders::reset();
        Constant::userID.reset();
        server().clearJournal();
        return plan;
    }
};

// A start while the backend hangs (a stopped process: connections taken, nothing answered): the
// frame is never blank, the viewer's plan and picture are the ones last known (never the offer to
// subscribe), the failure shows with its retry, and the retry once the backend is back reads the
// profile again.
TEST_F(HeldStarts, AStartWithTheBackendHeldKeepsTheViewersPlanAndReadsItAgainOnRetry) {
    const QString plan = keepAnEarlierRun();
    ASSERT_FALSE(plan.isEmpty());
    QQuickItem *failed = nullptr;
    QQuickItem *root = nullptr;
    const auto pillText = [&] {
        QQuickItem *label = testsupport::findItem(root, QStringLiteral("pillLabel"));
        return label && label->isVisible() ? label->property("shownText").toString() : QString();
    };
    {
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        launch();
        root = window->view.rootObject();
        // The start-up's reads give up on the app clock.
        ASSERT_TRUE(advanceUntil([this] {
            auto *frame = findState<BottombarState>();
            return appState() && appState()->property("startupDone").toBool() && top() == QStringLiteral("Bottombar") &&
                   frame && !frame->tabs().isEmpty();
        }, 10s)) << journal();
        ASSERT_TRUE(advanceUntil([&] { return pillText() == plan; }, 10s)) << pillText().toStdString();
        auto *frame = findState<BottombarState>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->profileLook(), QStringLiteral("picture"));
        // The client's time-out runs on the app clock.
        ASSERT_TRUE(advanceUntil([&] {
            failed = testsupport::findItem(root, QStringLiteral("homeLoadFailed"));
            return failed && failed->isVisible();
        }, 10s));
        EXPECT_EQ(pillText(), plan);
        EXPECT_TRUE(Holders::profile()->readFailed());
    }
    const int profiles = requestCount("get_profile");
    QQuickItem *retry = testsupport::findItem(failed, QStringLiteral("retryButton"));
    ASSERT_TRUE(retry && retry->isVisible());
    testsupport::click(retry);
    ASSERT_TRUE(waitFor([&] {
        return requestCount("get_profile") > profiles && !Holders::profile()->loading() &&
               !Holders::profile()->readFailed() && !Holders::sectionData()->sectionList().isEmpty();
    })) << journal();
    EXPECT_EQ(pillText(), plan);
}

// Home tapped again while the backend hangs: the rows and the banner stay drawn, the banner and
// the rows are asked for together, and the failure shows with its retry after one time-out.
TEST_F(HeldStarts, HomeTappedWithTheBackendHeldKeepsItsRowsAndSaysItFailed) {
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    QQuickItem *root = window->view.rootObject();
    ASSERT_TRUE(waitFor([&] {
        return !Holders::sectionData()->sectionList().isEmpty() && !Holders::sectionData()->loadingSection() &&
               testsupport::findItem(root, QStringLiteral("sectionRow_0")) != nullptr;
    }));
    const auto rows = Holders::sectionData()->sectionList().size();
    QQuickItem *home = testsupport::findItem(root, QStringLiteral("barItem_Home"));
    ASSERT_NE(home, nullptr);
    QQuickItem *failedBar = nullptr;
    {
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        server().clearJournal();
        testsupport::click(home);
        ASSERT_TRUE(waitFor([] { return requested("get_banner") && requested("section_list"); })) << journal();
        // Both asked before either has given up, and nothing greyed out meanwhile.
        EXPECT_TRUE(Holders::sectionData()->loadingBanner());
        EXPECT_TRUE(Holders::sectionData()->loadingSection());
        QQuickItem *shimmer = testsupport::findItem(root, QStringLiteral("sectionShimmer"));
        EXPECT_TRUE(!shimmer || !shimmer->property("active").toBool());
        EXPECT_NE(testsupport::findItem(root, QStringLiteral("sectionRow_0")), nullptr);
        ASSERT_TRUE(advanceUntil([&] {
            failedBar = testsupport::findItem(root, QStringLiteral("homeReloadFailed"));
            return failedBar && failedBar->isVisible();
        }, 10s));
        EXPECT_EQ(Holders::sectionData()->sectionList().size(), rows);
    }
    testsupport::click(testsupport::findItem(failedBar, QStringLiteral("retryButton")));
    ASSERT_TRUE(waitFor([&] { return !failedBar->isVisible() && !Holders::sectionData()->loadingSection(); }));
    EXPECT_EQ(Holders::sectionData()->sectionList().size(), rows);
}

// My Space left for another tab and opened again while the backend hangs: its watchlist and
// continue-watching rows are still there, with the failure and its retry.
TEST_F(HeldStarts, MySpaceOpenedAgainWithTheBackendHeldKeepsItsRows) {
    keepAnEarlierRun();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    QQuickItem *root = window->view.rootObject();
    const auto tab = [&](const char *page) { testsupport::click(testsupport::findItem(root, QLatin1String("barItem_") + QLatin1String(page))); };
    const auto rowShown = [&](const char *name) {
        QQuickItem *row = testsupport::findItem(root, QLatin1String(name));
        return row && row->isVisible();
    };
    tab("MySpace");
    ASSERT_TRUE(waitFor([&] { return rowShown("watchlistRow") && rowShown("continueRow"); }));
    tab("RentStore");
    tab("Home");
    ASSERT_TRUE(waitFor([&] { return testsupport::findItem(root, QStringLiteral("homePage")) != nullptr; }));
    {
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        tab("MySpace");
        ASSERT_TRUE(waitFor([&] { return testsupport::findItem(root, QStringLiteral("mySpacePage")) != nullptr; }));
        EXPECT_TRUE(rowShown("watchlistRow"));
        EXPECT_TRUE(rowShown("continueRow"));
        ASSERT_TRUE(advanceUntil([&] { return rowShown("mySpaceLoadFailed"); }, 10s));
        EXPECT_TRUE(rowShown("watchlistRow"));
        EXPECT_TRUE(rowShown("continueRow"));
    }
}

TEST_F(Starts, AgainstAnHtmlPageForEveryRequestTheViewerRetriesIntoTheHome) {
    storeSeen();
    server().setFault("*", standin::Fault::HtmlPage);
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")})) << journal() << " / " << routes().join(QStringLiteral(",")).toStdString() << " done " << (appState() ? appState()->property("startupDone").toBool() : false);
    QQuickItem *root = window->view.rootObject();
    QQuickItem *failed = nullptr;
    ASSERT_TRUE(waitFor([&] {
        failed = testsupport::findItem(root, QStringLiteral("homeLoadFailed"));
        return failed && failed->isVisible();
    }));
    QQuickItem *title = testsupport::findItem(failed, QStringLiteral("noDataTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("shownText").toString(), QStringLiteral("Cannot reach the service"));
    QQuickItem *retry = testsupport::findItem(failed, QStringLiteral("retryButton"));
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisible());

    server().clearFaults();
    testsupport::click(retry);
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *scroller = testsupport::findItem(root, QStringLiteral("homeScroller"));
        return scroller && scroller->isVisible() && !Holders::sectionData()->sectionList().isEmpty() &&
               !Holders::sectionData()->loadingSection();
    }));
    EXPECT_FALSE(failed->isVisible());
    EXPECT_EQ(routes(), QStringList{QStringLiteral("Bottombar")});
}

}  // namespace
