/*
 * Gives the detail page tests a known starting point and puts it back afterwards. SetUp points the
 * client at the in-process server, installs fake platform services and a fake trailer player, then
 * builds a window with a base page; TearDown takes these apart, pages first. The open helpers turn
 * a title into a route and push it without waiting, so a test must wait, through waitLoaded or its
 * own condition, before it looks at the page.
 */
#include "support.h"

#include <QtTest/QTest>

#include "core/task.h"
#include "navigation/detailsroute.h"
#include "platform/fakeconnectivity.h"
#include "platform/platformservices.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace detailstest {

// No separator is added, so the path must start with a slash, as in "/media/video/320.mp4".
QString mediaUrl(const QString &path) { return QString::fromStdString(server().baseUrl()) + path; }

std::vector<Json> bodies(const std::string &word) {
    std::vector<Json> out;
    // A request without a body becomes a null Json instead of being dropped, so index n here is
    // still request n. A body that isn't JSON makes parse throw.
    for (const auto &entry : server().requests(word)) out.push_back(entry.body.empty() ? Json() : Json::parse(entry.body));
    return out;
}

QVariantMap titleArgs(qint64 videoId, qint64 videoType, qint64 typeId, qint64 subVideoType) {
    return {{QStringLiteral("videoId"), videoId},
            {QStringLiteral("subVideoType"), subVideoType},
            {QStringLiteral("videoType"), videoType},
            {QStringLiteral("typeId"), typeId}};
}

void DetailsFixture::SetUp() {
    server().reset();
    // The address has to be in the environment before the reload on the next line, or the client
    // would be configured without it.
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    DioClient::instance().reloadConfiguration();
    Constant::userID = QStringLiteral("1");
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::subtitleUrls.clear();
    Utils::storeServerSetting(QStringLiteral("auto_play_trailer"), QStringLiteral("1"));
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("1"));

    platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
    auto fakeLauncher = std::make_unique<platform::FakeUrlLauncher>();
    // The raw pointer is taken before ownership moves to PlatformServices, so tests can inspect
    // the fake but must not delete it.
    launcher = fakeLauncher.get();
    platform::PlatformServices::setUrlLauncher(std::move(fakeLauncher));
    Holders::reset();

    // The factory reads trailerLoadsHang each time a player is made, so a test sets the flag
    // before opening its page. The page owns the player; the list only observes it, and an entry
    // turns null once its player is destroyed.
    DetailPageState::setTrailerFactory([this](const QUrl &source) {
        auto made = std::make_unique<FakeVideoController>(source);
        made->loadDone = !trailerLoadsHang;
        trailers.append(made.get());
        return made;
    });

    window = std::make_unique<testsupport::QuickWindow>();
    // Mirrored as the application's root is, so right-to-left layouts can be checked here.
    window->show("Item { id: host; LayoutMirroring.enabled: Translations.rightToLeft; "
                 "LayoutMirroring.childrenInherit: true; Component.onCompleted: Navigator.attach(host) }");
    PageRegistry::instance().registerPage(QStringLiteral("Base"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/GradLine.qml")));
    // This base page makes the navigator's depth 1, so a detail page is at 2 and anything over it
    // at 3. The window comes first because its root item attaches the navigator's host.
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "test base page");
    stubs = std::make_unique<testsupport::StubPages>(
        QStringList{QStringLiteral("ContentByID"), QStringLiteral("ViewAll")});
    Messenger::instance().clear();
}

void DetailsFixture::TearDown() {
    Navigator::instance().reset();
    settle(50);
    stubs.reset();
    window.reset();
    // The registry is a singleton that outlives the fixture, so reduced pages registered by one
    // test are removed before the next.
    for (const char *name : {"ContentVideoDetails", "ContentShowDetails"})
        PageRegistry::instance().unregisterPage(QString::fromLatin1(name));
    Holders::reset();
    // The installed factory captured this fixture, so it is replaced before the fixture is
    // destroyed.
    DetailPageState::setTrailerFactory({});
    platform::PlatformServices::reset();
    server().clearFaults();
}

namespace {
void useStatePages(bool stateOnly) {
    const QString fixtures = QStringLiteral(VELMORA_FIXTURES_DIR "/details/");
    if (stateOnly) {
        PageRegistry::instance().registerPage(QStringLiteral("ContentVideoDetails"),
                                              QUrl::fromLocalFile(fixtures + QStringLiteral("VideoStatePage.qml")));
        PageRegistry::instance().registerPage(QStringLiteral("ContentShowDetails"),
                                              QUrl::fromLocalFile(fixtures + QStringLiteral("ShowStatePage.qml")));
    } else {
        PageRegistry::instance().unregisterPage(QStringLiteral("ContentVideoDetails"));
        PageRegistry::instance().unregisterPage(QStringLiteral("ContentShowDetails"));
    }
}

void open(qint64 videoId, qint64 videoType, qint64 typeId, qint64 subVideoType) {
    const auto route = Utils::detailsRoute(videoType, subVideoType, videoId, typeId);
    // A failed assertion leaves only this function: the calling test goes on with nothing pushed.
    ASSERT_TRUE(route.has_value());
    route->raiseHolderLoading();
    core::spawn(Navigator::instance().push(route->page, route->arguments), "test details page");
}
}  // namespace

void DetailsFixture::openVideo(qint64 videoId, qint64 typeId, bool stateOnly, qint64 videoType, qint64 subVideoType) {
    useStatePages(stateOnly);
    open(videoId, videoType, typeId, subVideoType);
}

void DetailsFixture::openShow(qint64 videoId, qint64 typeId, bool stateOnly) {
    useStatePages(stateOnly);
    open(videoId, 2, typeId, 0);
}

DetailPageState *DetailsFixture::state() const {
    QQuickItem *page = Navigator::instance().currentPage();
    return page ? page->findChild<DetailPageState *>() : nullptr;
}

bool DetailsFixture::waitLoaded(int ms) const {
    // The state is looked up again on each poll because the page may not exist yet; null counts as
    // not loaded. Any view state but Loading ends the wait, so tests that need content also check
    // for Page.
    return waitUntil([this] { return state() && state()->viewState() != DetailPageState::ViewState::Loading; }, ms);
}

void DetailsFixture::closeTop() {
    Navigator::instance().pop();
    settle(20);
}

}  // namespace detailstest
