/*
 * Sets up what a player page needs in a test, and gives helpers to open the page, drive it and
 * read the requests it sent. SetUp resets the server and shared state, installs fake platform
 * services and a controller factory, then shows a window with a base page; TearDown closes the
 * routes before taking the rest away. A page is opened through the navigator, and its result lands
 * in a shared optional. After that, state and controller look up the live page and its newest
 * video controller. The clocked fixture wraps a manual clock around the same steps.
 */
#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>

#include "core/task.h"
#include "platform/platformservices.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"

namespace playertest {

QString mediaUrl(const QString &path) { return QString::fromStdString(server().baseUrl()) + path; }

std::vector<Json> bodies(const std::string &word) {
    std::vector<Json> out;
    // A request without a body becomes a null Json, so the list still has one entry per request; a
    // body that isn't valid JSON makes parse throw.
    for (const auto &entry : server().requests(word)) out.push_back(entry.body.empty() ? Json() : Json::parse(entry.body));
    return out;
}

int slotRequests(int watchType) {
    int n = 0;
    // The comparison adds 0 or 1. An object without a type counts as type 0 and so matches neither
    // 1 nor 2.
    for (const Json &body : bodies("add_remove_device_watching")) n += body.value("type", 0) == watchType;
    return n;
}

namespace {
// Both arguments are taken by value so that they live in the coroutine's frame until the route
// closes; until then the optional stays empty.
QCoro::Task<> collect(QCoro::Task<QVariant> route, Result out) { *out = co_await std::move(route); }
}  // namespace

void PlayerFixture::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    // Comes after the environment variable is set, so the client reloads with this server's
    // address.
    DioClient::instance().reloadConfiguration();
    Constant::userID = QStringLiteral("1");
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::resolutionsUrls.clear();
    Constant::subtitleUrls.clear();

    auto fakeLinks = std::make_unique<platform::FakeConnectivity>();
    // The raw pointer is taken before ownership moves to the platform registry. It is for steering
    // the fake during the test and must not be used after the reset in TearDown; pip and lifecycle
    // follow the same pattern.
    connectivity = fakeLinks.get();
    platform::PlatformServices::setConnectivity(std::move(fakeLinks));
    // Holders are made at their first lookup, so dropping them once the fake is in place gives the
    // next line a fresh connectivity holder.
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());

    auto fakePip = std::make_unique<platform::FakePipChannel>();
    pip = fakePip.get();
    platform::PlayerPlatform::setPip(std::move(fakePip));
    auto fakeLifecycle = std::make_unique<platform::FakeAppLifecycle>();
    lifecycle = fakeLifecycle.get();
    platform::PlayerPlatform::setLifecycle(std::move(fakeLifecycle));
    platform::PlayerPlatform::setSystemUi(std::make_unique<platform::SystemUi>());
    platform::PlayerPlatform::setVolume(std::make_unique<platform::SystemVolume>());

    PlayerVideoState::setControllerFactory([this](const QUrl &source) {
        auto made = std::make_unique<FakeVideoController>(source);
        // loadsHang is read when a controller is made, so a test must set it before opening the
        // page.
        made->loadDone = !loadsHang;
        // The page owns the controller; the list holds QPointers, which turn null when it is
        // deleted.
        controllers.append(made.get());
        return made;
    });

    window = std::make_unique<testsupport::QuickWindow>();
    // Mirrored as the application's root is, so right-to-left layouts can be checked here.
    window->show("Item { id: host; LayoutMirroring.enabled: Translations.rightToLeft; "
                 "LayoutMirroring.childrenInherit: true; Component.onCompleted: Navigator.attach(host) }");
    window->view.requestActivate();
    PageRegistry::instance().registerPage(QStringLiteral("Base"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/GradLine.qml")));
    // Spawned rather than awaited, because a push yields its result when the page closes and this
    // one stays under the player.
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "test base page");
    Messenger::instance().clear();
}

// Routes go first, and the event loop runs briefly so that pages can finish while the window,
// holders and platform services still exist.
void PlayerFixture::TearDown() {
    Navigator::instance().reset();
    settle(50);
    window.reset();
    Holders::reset();
    // The factory installed in SetUp captures this fixture, so it must not outlive it.
    PlayerVideoState::setControllerFactory({});
    PlayerVideoState::setPlaybackCopier({});
    platform::PlayerPlatform::reset();
    platform::PlatformServices::reset();
    server().clearFaults();
}

PlayerModel PlayerFixture::request(const QString &playType, int isPremium) {
    PlayerModel m;
    m.playType = playType;
    m.videoId = 7;
    m.videoType = 1;
    m.subVideoType = 0;
    m.episodeId = 0;
    m.isPremium = isPremium;
    // Content and trailer use different files, so the address a controller was given tells which
    // of them is loaded.
    m.videoUrl = mediaUrl(QStringLiteral("/media/video/320.mp4"));
    m.trailerUrl = mediaUrl(QStringLiteral("/media/video/480.mp4"));
    return m;
}

Result PlayerFixture::openRoute(const QString &name, const QVariantMap &args) {
    auto out = std::make_shared<std::optional<QVariant>>();
    core::spawn(collect(Navigator::instance().push(name, args), out), "test route");
    return out;
}

Result PlayerFixture::open(const PlayerModel &model) {
    return openRoute(QStringLiteral("PlayerVideo"), {{QStringLiteral("model"), QVariant::fromValue(model)}});
}

void PlayerFixture::goOffline() {
    auto fakeLinks = std::make_unique<platform::FakeConnectivity>();
    // Set before the new holder's first check, so the app is offline from the start without the
    // three-second delay that follows a lost link.
    fakeLinks->setLinks({platform::ConnectivityResult::None});
    connectivity = fakeLinks.get();
    platform::PlatformServices::setConnectivity(std::move(fakeLinks));
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());
}

PlayerVideoState *PlayerFixture::state() const {
    QQuickItem *root = window->view.rootObject();
    // Null while the window has no root item or no player page is open, so callers must check it.
    return root ? root->findChild<PlayerVideoState *>() : nullptr;
}

bool PlayerFixture::waitPlaying() const {
    // Page and controller are looked up again on each poll, since either may appear, be replaced
    // or go away during the wait.
    return waitUntil([this] { return state() && state()->contentStarted() && controller() && controller()->playing; });
}

void PlayerFixture::pressKey(int key) { QTest::keyClick(&window->view, Qt::Key(key)); }

void ClockedPlayerFixture::SetUp() {
    PlayerFixture::SetUp();
    core::Clock::install(&clock);
}

void ClockedPlayerFixture::TearDown() {
    // The page is closed while the manual clock is still installed, because it was using that
    // clock. Only then is the clock removed and the base teardown run.
    Navigator::instance().reset();
    settle(50);
    core::Clock::install(nullptr);
    PlayerFixture::TearDown();
}

}  // namespace playertest
