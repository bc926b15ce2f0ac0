/*
 * Puts each test on a new home screen state backed by the in-process server, and takes it down
 * again. SetUp points the client at the server and installs a fake connection before the holders
 * are rebuilt, then opens a window, pushes the caller page and builds the state on it. The fixture
 * owns the state through a raw pointer, while the fake connection belongs to PlatformServices and
 * is only borrowed.
 */
#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/task.h"
#include "platform/platformservices.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"

namespace hometest {

// The parse does not throw: a body that is not JSON, such as a=1, gives a discarded value, while
// an empty one gives null.
Json body(const standin::JournalEntry &entry) {
    return entry.body.empty() ? Json() : Json::parse(entry.body, nullptr, false);
}

Json lastBody(const std::string &word) {
    const auto last = server().lastRequest(word);
    return last ? body(*last) : Json();
}

void HomeTest::signInWithPlan() {
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
}

void HomeTest::signInWithoutPlan() {
    Constant::userID = QString::number(standin::Server::kFreeUserId);
    Constant::userIsKid = false;
}

void HomeTest::signOut() {
    Constant::userID.reset();
    Constant::userIsKid = false;
}

void HomeTest::loadProfile() { core::runTask(Holders::profile()->getProfile(caller)); }

void HomeTest::goOffline() { connectivity->setLinks({platform::ConnectivityResult::None}); }
void HomeTest::goOnline() { connectivity->setLinks({platform::ConnectivityResult::Wifi}); }

void HomeTest::loadHome() {
    core::runTask(state->getData());
    // The loading flags alone cannot tell a finished load from one not yet begun, so the status
    // must be set as well. A timeout records a fatal failure but returns only from this helper,
    // not from the test body.
    ASSERT_TRUE(waitUntil([] {
        SectionDataProvider *data = Holders::sectionData();
        return !data->loadingBanner() && !data->loadingSection() && data->sectionListModel().status;
    }));
}

void HomeTest::resetHolders() {
    delete state;
    auto fakeLinks = std::make_unique<platform::FakeConnectivity>();
    // Taken before the move, which leaves fakeLinks empty; goOffline() and goOnline() reach the
    // installed fake through this pointer.
    connectivity = fakeLinks.get();
    platform::PlatformServices::setConnectivity(std::move(fakeLinks));
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());
    state = new HomeState(caller);
}

QQuickItem *HomeTest::openHome() {
    Navigator::instance().pushPage(QStringLiteral("Home"));
    QQuickItem *page = nullptr;
    // The result is not checked: on a timeout page holds the null of the last search, and the
    // caller gets that.
    waitUntil([&] {
        page = findItem(window->view.rootObject(), QStringLiteral("homePage"));
        return page != nullptr;
    });
    return page;
}

void HomeTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    signInWithPlan();
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::resolutionsUrls.clear();
    Constant::subtitleUrls.clear();

    auto fakeLinks = std::make_unique<platform::FakeConnectivity>();
    connectivity = fakeLinks.get();
    platform::PlatformServices::setConnectivity(std::move(fakeLinks));
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());
    Messenger::instance().clear();

    window = std::make_unique<testsupport::QuickWindow>();
    // Laid out as the application's root lays out: right to left in a right-to-left language.
    window->show("Item { id: host; LayoutMirroring.enabled: Translations.rightToLeft; "
                 "LayoutMirroring.childrenInherit: true; Component.onCompleted: Navigator.attach(host) }");
    Navigator::instance().reset();
    PageRegistry::instance().registerPage(QStringLiteral("Caller"),
                                          QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
    stubs = std::make_unique<testsupport::StubPages>(QStringList{
        "ContentVideoDetails", "ContentShowDetails", "Clips", "LoginSocial", "Subscription", "MySubscribedPlan",
        "AllPayment", "PlayerVideo", "PlayerYoutube", "PlayerVimeo", "PlayerVdoCipher", "PlayerWebView",
        "SectionViewAll", "ViewAll", "ContentByID", "Settings", "MoreHomeDialog"});
    Navigator::instance().pushPage(QStringLiteral("Caller"));
    caller = Navigator::instance().currentPage();
    ASSERT_NE(caller, nullptr);
    state = new HomeState(caller);
    // Building the screen may already have opened pages or sent requests; both records are emptied
    // so that a test counts only its own.
    stubs->opened.clear();
    server().clearJournal();
}

void HomeTest::TearDown() {
    // TearDown also runs when SetUp stopped at its ASSERT; state is then still null, and deleting
    // null does nothing.
    delete state;
    state = nullptr;
    Navigator::instance().reset();
    // Queued work left by the closed pages gets to run while the stubs and the window still exist.
    settle();
    stubs.reset();
    window.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    platform::PlatformServices::reset();
    server().clearFaults();
    core::Clock::install(nullptr);
}

}  // namespace hometest
