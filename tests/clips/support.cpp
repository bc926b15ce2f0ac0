/*
 * Builds the app's global state for a feed test, takes it down again, and gives tests short ways
 * to reach what is on the page. SetUp puts the manual clock, the server address and the fakes in
 * place before the window and its base page exist. The open functions then push a route and wait
 * for its state object. Lookups start from the navigator's current page on each call, so they find
 * nothing of a feed that lies under another page.
 */
#include "support.h"

#include <QQuickItem>
#include <QtTest/QTest>

#include "core/task.h"
#include "platform/platformservices.h"
#include "players/playervideostate.h"
#include "provider/clipsprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"

namespace clipstest {

std::vector<Json> bodies(const std::string &word) {
    std::vector<Json> out;
    // A request without a body becomes a null Json, so positions still match the server's list. A
    // body that is not valid JSON makes parse throw.
    for (const auto &entry : server().requests(word)) out.push_back(entry.body.empty() ? Json() : Json::parse(entry.body));
    return out;
}

void FeedFixture::SetUp() {
    core::Clock::install(&clock);
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    DioClient::instance().reloadConfiguration();
    Constant::userID = QStringLiteral("1");
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");

    // The fake goes in before initConnectivity runs, so that the run meets it.
    platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());
    auto fakeLifecycle = std::make_unique<platform::FakeAppLifecycle>();
    // Ownership moves to the platform on the next line; the raw pointer only lets tests reach the
    // fake.
    lifecycle = fakeLifecycle.get();
    platform::PlayerPlatform::setLifecycle(std::move(fakeLifecycle));
    platform::PlayerPlatform::setSystemUi(std::make_unique<platform::SystemUi>());

    PlayerVideoState::setControllerFactory([this](const QUrl &source) {
        auto player = std::make_unique<FakeVideoController>(source);
        player->dur = std::chrono::seconds(15);
        // The caller owns the player. The guarded pointer kept here turns null when the player is
        // destroyed, which is what alivePlayers counts.
        made.append(player.get());
        return player;
    });

    // The host item attaches itself to the navigator on completion, so the window must be shown
    // before the base page is pushed.
    window = std::make_unique<testsupport::QuickWindow>();
    window->show("Item { id: host; Component.onCompleted: Navigator.attach(host) }");
    window->view.requestActivate();
    PageRegistry::instance().registerPage(QStringLiteral("Base"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/GradLine.qml")));
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "test base page");
    Messenger::instance().clear();
}

void FeedFixture::TearDown() {
    // Pages go first and get 20 ms to wind down while the window, the providers and the fakes
    // still exist.
    Navigator::instance().reset();
    settle(20);
    window.reset();
    LoadingOverlay::instance().hide();
    Holders::reset();
    // The factory captured this fixture and must not outlive it.
    PlayerVideoState::setControllerFactory({});
    platform::PlayerPlatform::reset();
    platform::PlatformServices::reset();
    server().clearFaults();
    Constant::userID = QStringLiteral("1");
    // The clock is a member of the fixture, so the global pointer has to let go of it. This comes
    // last, so that the steps above still have a clock.
    core::Clock::install(nullptr);
}

void FeedFixture::openRoute(const QString &name, const QVariantMap &args) {
    core::spawn(Navigator::instance().push(name, args), "test route");
}

void FeedFixture::openClips(qint64 clipId, const QString &fromPage) {
    Holders::clips()->setLoading();
    openRoute(QStringLiteral("Clips"), {{QStringLiteral("clipId"), clipId}, {QStringLiteral("fromPage"), fromPage}});
    // A failed ASSERT ends only this function; the calling test runs on.
    ASSERT_TRUE(waitUntil([this] { return clips() != nullptr; }));
}

bool FeedFixture::waitFeedReady() {
    return waitUntil([this] { return clips() && clips()->firstLoadDone() && clips()->players().isReady(0); });
}

void FeedFixture::openEpisodes(qint64 seriesId) {
    Holders::clips()->setEpiLoading();
    openRoute(QStringLiteral("ClipsEpisodes"), {{QStringLiteral("videoId"), seriesId},
                                                {QStringLiteral("subVideoType"), 0},
                                                {QStringLiteral("videoType"), 8},
                                                {QStringLiteral("typeId"), 1}});
    ASSERT_TRUE(waitUntil([this] { return episodes() != nullptr; }));
}

bool FeedFixture::waitEpisodesReady() {
    return waitUntil([this] { return episodes() && episodes()->count() > 0 && episodes()->players().isReady(0); });
}

ClipsState *FeedFixture::clips() const {
    QQuickItem *page = Navigator::instance().currentPage();
    return page ? page->findChild<ClipsState *>() : nullptr;
}

ClipsEpisodesState *FeedFixture::episodes() const {
    QQuickItem *page = Navigator::instance().currentPage();
    return page ? page->findChild<ClipsEpisodesState *>() : nullptr;
}

FakeVideoController *FeedFixture::playerOf(ShortFeedState *feed, int index) const {
    // Also null when the controller at this index is not a fake one.
    return feed ? qobject_cast<FakeVideoController *>(feed->players().player(index)) : nullptr;
}

int FeedFixture::alivePlayers() const {
    int n = 0;
    for (const auto &p : made) n += !p.isNull();
    return n;
}

QQuickItem *FeedFixture::item(const QString &objectName) const {
    QQuickItem *page = Navigator::instance().currentPage();
    return page ? page->findChild<QQuickItem *>(objectName) : nullptr;
}

QQuickItem *FeedFixture::pageOf(int index) const {
    // Delegates are no QObject children of their view.
    QQuickItem *pager = item(QStringLiteral("feedPager"));
    // Stays null when there is no pager, or when the view has no delegate for this index at the
    // moment.
    QQuickItem *page = nullptr;
    if (pager) QMetaObject::invokeMethod(pager, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, page), Q_ARG(int, index));
    return page;
}

QQuickItem *FeedFixture::inPage(int index, const QString &objectName) const {
    QQuickItem *page = pageOf(index);
    return page ? page->findChild<QQuickItem *>(objectName) : nullptr;
}

void FeedFixture::moveTo(ShortFeedState *feed, int index) {
    // The signal asks the pager to move; advancing the clock by the settle time lets the move
    // count, and the short real wait lets its effects run.
    emit feed->moveRequested(index, 0);
    clock.advance(PreparedPlayers::kSettle);
    settle(10);
}

}  // namespace clipstest
