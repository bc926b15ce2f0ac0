// The hosted players in the real web engine against the stand-in's look-alike players.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "core/task.h"
#include "platform/fakeconnectivity.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"
#include "players/playervdocipherstate.h"
#include "players/playervimeostate.h"
#include "players/playeryoutubestate.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webservice/apiservice.h"
#include "webservice/dioclient.h"

namespace {

using Json = nlohmann::json;

// Awaits a pushed route and leaves its answer in a shared slot. The slot stays empty while the
// page is open, so tests poll has_value(). Both parameters are taken by value, so the coroutine
// owns its route and slot even after the fixture has moved on to another.
QCoro::Task<> collect(QCoro::Task<QVariant> route, std::shared_ptr<std::optional<QVariant>> out) {
    *out = co_await std::move(route);
}

// Each test follows one path: open() pushes a player page, played() is polled until the video
// really moves, the page is left by its own back action, and then the route's answer and the
// posted bodies are compared. The server keeps the journal that bodies() reads.
class HostedPlayersInAWebView : public ::testing::Test {
protected:
    void SetUp() override {
        // Every address below is built from the running server, so it has to start first.
        ASSERT_NE(server.start(0), 0);
        const QString base = QString::fromStdString(server.baseUrl());
        // Set before reloadConfiguration(), so that the reload can find it.
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server.apiRoot()));
        DioClient::instance().reloadConfiguration();
        HostedPlayerState::setEndpoints(HostedPlayerEndpoints::fromValues(
            base + "/hosted/youtube/embed/", base + "/hosted/vimeo/video/", base + "/hosted/drm/player"));
        Constant::userID = QStringLiteral("1");
        Constant::deviceId = QStringLiteral("dev-web");
        // The fakes go in before the holders are rebuilt and initConnectivity() runs, so that the
        // connectivity check meets the fake.
        platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
        platform::PlatformServices::setUrlLauncher(std::make_unique<platform::FakeUrlLauncher>());
        Holders::reset();
        core::runTask(Holders::connectivity()->initConnectivity());
        // The host item attaches itself to the Navigator once complete; the push below needs that
        // host.
        ASSERT_NE(window.show("Item { id: host; Component.onCompleted: Navigator.attach(host) }"), nullptr);
        // A page under the player, for the player to close back to.
        PageRegistry::instance().registerPage(QStringLiteral("Base"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/GradLine.qml")));
        // Spawned, not waited for: a push answers only when its page closes, and this page stays
        // beneath the player.
        core::spawn(Navigator::instance().push(QStringLiteral("Base")), "test base page");
    }
    void TearDown() override {
        // Pages go first, then the event loop gets 50 ms to finish their clean-up while the
        // holders and platform fakes still exist.
        Navigator::instance().reset();
        QTest::qWait(50);
        Holders::reset();
        HostedPlayerState::setEndpoints(std::nullopt);
        platform::PlatformServices::reset();
        Constant::userID.reset();
    }

    // Returns null if no current page holding a State child turns up before the wait runs out, so
    // callers assert on it. A new slot is made for each call, so an earlier page's answer cannot
    // be mistaken for this one's.
    template <class State>
    State *open(const QString &page, const PlayerModel &model) {
        result = std::make_shared<std::optional<QVariant>>();
        core::spawn(collect(Navigator::instance().push(page, {{"model", QVariant::fromValue(model)}}), result), "test");
        State *state = nullptr;
        testsupport::waitUntil([&] {
            QQuickItem *item = Navigator::instance().currentPage();
            // Looked up afresh at each poll: until the push takes effect the current page is
            // another one, without such a child.
            state = item ? item->findChild<State *>() : nullptr;
            return state != nullptr;
        });
        return state;
    }

    // Seconds the page's video has played, through the page's own channel.
    static double played(HostedPlayerState *state) {
        // Gives -1 while the page has no video element, so a check such as "> 0.5" keeps waiting
        // until there is one.
        const QVariant t = core::runTask(state->channel()->evaluate(
            "(function () { var v = document.querySelector('video'); return v ? v.currentTime : -1; })()"));
        return t.toDouble();
    }

    static PlayerModel title(const QString &uploadType, const QString &address) {
        PlayerModel m;
        m.playType = QStringLiteral("Video");
        m.videoId = 171;
        m.videoType = 1;
        m.isPremium = 1;
        m.uploadType = uploadType;
        m.videoUrl = address;
        return m;
    }

    // An empty body becomes a null value instead of being skipped, so the vector's size equals the
    // number of matching requests.
    std::vector<Json> bodies(const std::string &word) {
        std::vector<Json> out;
        for (const auto &e : server.requests(word)) out.push_back(e.body.empty() ? Json() : Json::parse(e.body));
        return out;
    }

    standin::Server server;
    testsupport::QuickWindow window;
    std::shared_ptr<std::optional<QVariant>> result;
};

TEST_F(HostedPlayersInAWebView, YoutubeLookAlikePlaysAndItsStopTimeGoesOutInSeconds) {
    auto *state = open<PlayerYoutubeState>("PlayerYoutube", title("youtube", "https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
    ASSERT_NE(state, nullptr);
    // Past 1.2 seconds the stop time in whole seconds is at least 1, which the check on the posted
    // value relies on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return played(state) > 1.2; }, 60000));
    // The v parameter of the watch address has become the last segment of the embed path, loaded
    // once.
    EXPECT_EQ(server.requestCount("/hosted/youtube/embed/aqz-KE-bpKQ"), 1);
    state->backRequested();
    ASSERT_TRUE(testsupport::waitUntil([&] { return result->has_value(); }, 20000));
    EXPECT_EQ(**result, QVariant(true));
    // Posted on its own once the page has gone.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !bodies("add_continue_watching").empty(); }));
    const auto posted = bodies("add_continue_watching");
    ASSERT_EQ(posted.size(), 1u);
    const std::string seconds = posted.front().value("stop_time", "");
    EXPECT_GE(std::stoi(seconds), 1);
    // std::stoi reads "1.7" as 1 without complaint, so the fraction has to be ruled out
    // separately.
    EXPECT_EQ(seconds.find('.'), std::string::npos);
}

TEST_F(HostedPlayersInAWebView, VimeoLookAlikePlays) {
    auto *state = open<PlayerVimeoState>("PlayerVimeo", title("vimeo", "https://vimeo.com/76979871"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->isLoading() && played(state) > 0.5; }, 60000));
    state->backRequested();
    ASSERT_TRUE(testsupport::waitUntil([&] { return result->has_value(); }, 20000));
    // This player answers false, and no stop time goes with it.
    EXPECT_EQ(**result, QVariant(false));
    EXPECT_TRUE(bodies("add_continue_watching").empty());
}

TEST_F(HostedPlayersInAWebView, DrmPageWithTheIssuedGrantPlaysAndPostsMilliseconds) {
    // The grant is issued for the same id that the model then carries as its address.
    const VdoCipherModel grant = core::runTask(ApiService().generateCipherOTP(QStringLiteral("standin-drm-0176")));
    ASSERT_TRUE(grant.result.has_value());
    PlayerModel model = title("vdocipher_id", "standin-drm-0176");
    model.cipherMediaDetails = *grant.result;
    auto *state = open<PlayerVdoCipherState>("PlayerVdoCipher", model);
    ASSERT_NE(state, nullptr);
    // Full screen is part of the condition because the two back presses below count on it: the
    // first only leaves full screen, the second closes the page.
    ASSERT_TRUE(testsupport::waitUntil([&] { return state->fullScreen() && played(state) > 1.2; }, 60000));
    EXPECT_EQ(server.requestCount("/hosted/drm/license"), 1);
    state->backButton();  // out of full screen
    state->backButton();
    ASSERT_TRUE(testsupport::waitUntil([&] { return result->has_value(); }, 20000));
    EXPECT_EQ(**result, QVariant(true));
    // Posted on its own once the page has gone.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !bodies("add_continue_watching").empty(); }));
    const auto posted = bodies("add_continue_watching");
    ASSERT_EQ(posted.size(), 1u);
    // 1.2 seconds played is 1200 here; a value in seconds would be about 1 and fail.
    EXPECT_GE(std::stoll(posted.front().value("stop_time", "0")), 1200) << "milliseconds";
}

}  // namespace
