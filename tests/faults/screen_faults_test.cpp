// Each screen that loads what it shows, against each way the backend fails while the screen is in
// use: the screen says so with a retry, what it showed stays, and the retry, clicked once the
// backend is back, loads it again. The screens are the real pages in a window, driven with keys
// and clicks where the viewer has them.
#include <QQuickItem>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "common/backendfailures.h"
#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/testsupport.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/account/myspacestate.h"
#include "pages/browse/findstate.h"
#include "pages/details/detailpagestate.h"
#include "pages/home/homestate.h"
#include "platform/fakeconnectivity.h"
#include "platform/platformservices.h"
#include "provider/connectivityprovider.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/videodetailsprovider.h"
#include "provider/viewallprovider.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace screenfaults {

using testsupport::findItem;
using testsupport::settle;
using testsupport::waitUntil;

standin::Server &backend() { return testsupport::standinServer(); }

template <class State>
State *stateOf(QQuickItem *page) {
    return page ? page->findChild<State *>() : nullptr;
}

bool shown(QQuickItem *page, const char *name) {
    QQuickItem *item = findItem(page, QString::fromLatin1(name));
    return item && item->isVisible();
}

// One screen: how it opens, what it shows once loaded (a figure that must not change while the
// backend is away), how the viewer reloads it, and the element that says a reload failed.
struct Screen {
    const char *name;
    const char *route;
    QVariantMap args;
    const char *content;  // the item that shows what was loaded
    const char *failure;  // the failure, with its retry button
    std::function<bool(QQuickItem *page)> loaded;
    std::function<QString(QQuickItem *page)> figure;
    std::function<void(QQuickItem *page, QQuickView &view)> reload;
};

void pressF5(QQuickItem *, QQuickView &view) { QTest::keyClick(&view, Qt::Key_F5); }

const std::vector<Screen> &screens() {
    static const std::vector<Screen> all{
        {.name = "home",
         .route = "Home",
         .args = {},
         .content = "homeScroller",
         .failure = "homeReloadFailed",
         .loaded =
             [](QQuickItem *page) {
                 const SectionDataProvider *data = Holders::sectionData();
                 return shown(page, "homeScroller") && !data->loadingBanner() && !data->loadingSection() &&
                        !data->sectionList().isEmpty() && !Holders::profile()->profileModel().result.isEmpty();
             },
         // The rows and, in the app bar, the subscriber's plan and picture.
         .figure =
             [](QQuickItem *page) {
                 const HomeState *home = stateOf<HomeState>(page);
                 return QStringLiteral("%1 rows, %2 banners, plan %3, avatar %4")
                     .arg(Holders::sectionData()->sectionList().size())
                     .arg(Holders::sectionData()->sectionBannerModel().result.size())
                     .arg(shown(page, "subscribedPill") ? home->packageName() : QStringLiteral("none"))
                     .arg(home->avatarKind());
             },
         .reload = pressF5},
        {.name = "search",
         .route = "Find",
         .args = {},
         .content = "findResults",
         .failure = "findReloadFailed",
         .loaded =
             [](QQuickItem *page) {
                 return shown(page, "findResults") && !Holders::find()->loading() &&
                        !Holders::find()->searchDataList().isEmpty();
             },
         .figure = [](QQuickItem *) { return QString::number(Holders::find()->searchDataList().size()) + " hits"; },
         .reload = pressF5},
        {.name = "continue-watching list",
         .route = "ViewAll",
         .args = {{"title", "continuewatching"}},
         .content = "viewAllGrid",
         .failure = "viewAllReloadFailed",
         .loaded =
             [](QQuickItem *page) {
                 return shown(page, "viewAllGrid") && !Holders::viewAll()->loading() &&
                        !Holders::viewAll()->continueWatchingList().isEmpty();
             },
         .figure =
             [](QQuickItem *) { return QString::number(Holders::viewAll()->continueWatchingList().size()) + " titles"; },
         .reload = pressF5},
        {.name = "My Space",
         .route = "MySpace",
         .args = {},
         .content = "mySpacePage",
         .failure = "mySpaceLoadFailed",
         .loaded =
             [](QQuickItem *page) {
                 const MySpaceState *space = stateOf<MySpaceState>(page);
                 return space && space->hasWatchlist() && space->hasContinueWatching() &&
                        !Holders::mySpace()->profileModel().result.isEmpty();
             },
         .figure =
             [](QQuickItem *page) {
                 const MySpaceState *space = stateOf<MySpaceState>(page);
                 return QStringLiteral("plan %1, contact %2, name %3, %4 watchlist, %5 continue")
                     .arg(space->planName(), space->maskedContact(), space->userName())
                     .arg(Holders::mySpace()->watchlistModel().result.size())
                     .arg(Holders::mySpace()->continueWatchingModel().result.size());
             },
         // The tab loads again each time the viewer comes back to it.
         .reload = [](QQuickItem *page, QQuickView &) { stateOf<MySpaceState>(page)->start(); }},
        {.name = "details",
         .route = "ContentVideoDetails",
         .args = {{"videoId", 1}, {"subVideoType", 0}, {"videoType", 1}, {"typeId", 1}},
         .content = "detailBody",
         .failure = "detailReloadFailed",
         .loaded =
             [](QQuickItem *page) {
                 const DetailPageState *details = stateOf<DetailPageState>(page);
                 return details && details->viewState() == DetailPageState::ViewState::Page && shown(page, "detailBody");
             },
         .figure = [](QQuickItem *page) { return stateOf<DetailPageState>(page)->title(); },
         // The page reloads after a playback, a rental or a sign-in.
         .reload = [](QQuickItem *page, QQuickView &) { core::spawn(stateOf<DetailPageState>(page)->getData(true), "test reload"); }},
    };
    return all;
}

class ScreenFaults : public ::testing::Test {
protected:
    void SetUp() override {
        backend().reset();
        backendfailures::pointClientAt(backend().apiRoot());
        qunsetenv("VELMORA_EXTRA_CA");
        Constant::userID = QString::number(standin::Server::kDemoUserId);
        Constant::userIsKid = false;
        Constant::deviceId = QStringLiteral("dev-1");
        Utils::storeServerSetting(QStringLiteral("auto_play_trailer"), QStringLiteral("0"));
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
        platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
        Holders::reset();
        core::runTask(Holders::connectivity()->initConnectivity());
        Messenger::instance().clear();
        window = std::make_unique<testsupport::QuickWindow>();
        window->show("Item { id: host; LayoutMirroring.enabled: Translations.rightToLeft; "
                     "LayoutMirroring.childrenInherit: true; Component.onCompleted: Navigator.attach(host) }");
        Navigator::instance().reset();
        window->view.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window->view));
    }
    void TearDown() override {
        Navigator::instance().reset();
        settle(50);
        window.reset();
        Messenger::instance().clear();
        Holders::reset();
        platform::PlatformServices::reset();
        backend().clearFaults();
        backendfailures::pointClientAt(backend().apiRoot());
    }

    QQuickItem *open(const Screen &screen) {
        // The viewer's profile as the main frame loads it at the start.
        core::runTask(Holders::profile()->getProfile(window->view.rootObject()));
        Navigator::instance().pushPage(QString::fromLatin1(screen.route), screen.args);
        QQuickItem *page = nullptr;
        waitUntil([&] {
            page = Navigator::instance().currentPage();
            return page && screen.loaded(page);
        }, 15000);
        return page;
    }

    std::unique_ptr<testsupport::QuickWindow> window;
};

TEST_F(ScreenFaults, AReloadThatFailsSaysSoKeepsWhatWasShownAndItsRetryLoadsAgain) {
    for (const Screen &screen : screens()) {
        for (const auto &failure : backendfailures::kFailures) {
            SCOPED_TRACE(std::string(screen.name) + " meets " + failure.name);
            TearDown();
            SetUp();
            QQuickItem *page = open(screen);
            ASSERT_TRUE(page && screen.loaded(page)) << "the screen did not load";
            const QString before = screen.figure(page);
            QQuickItem *failed = findItem(page, QString::fromLatin1(screen.failure));
            ASSERT_NE(failed, nullptr);
            EXPECT_FALSE(failed->isVisible());
            {
                backendfailures::Outage outage(backend(), "*", failure.kind);
                screen.reload(page, window->view);
                ASSERT_TRUE(waitUntil([&] { return failed->isVisible(); }, 15000)) << "no failure shown";
                settle(100);
                EXPECT_TRUE(shown(page, screen.content)) << "what the screen showed went";
                EXPECT_EQ(screen.figure(page), before);
                QQuickItem *retry = findItem(failed, QStringLiteral("retryButton"));
                ASSERT_TRUE(retry && retry->isVisible());
                // A retry while the backend is still away says so again.
                testsupport::click(retry);
                settle(50);
                ASSERT_TRUE(waitUntil([&] { return failed->isVisible(); }, 15000));
                EXPECT_EQ(screen.figure(page), before);
            }
            testsupport::click(findItem(failed, QStringLiteral("retryButton")));
            ASSERT_TRUE(waitUntil([&] { return !failed->isVisible() && screen.loaded(page); }, 15000))
                << "the retry did not load the screen";
        }
    }
}

// A profile reload answered without the viewer (another status) keeps the viewer held: home and
// My Space go on showing the plan and the picture.
TEST_F(ScreenFaults, AProfileReplyWithoutTheViewerKeepsTheViewerHeld) {
    QObject *context = window->view.rootObject();
    core::runTask(Holders::profile()->getProfile(context));
    core::runTask(Holders::mySpace()->getProfile(context));
    ASSERT_FALSE(Holders::profile()->profileModel().result.isEmpty());
    const auto plan = Holders::profile()->profileModel().result.first().packageName;
    backend().setFault("get_profile", standin::Fault::Status400Envelope);
    core::runTask(Holders::profile()->getProfile(context));
    core::runTask(Holders::mySpace()->getProfile(context));
    backend().clearFaults();
    ASSERT_FALSE(Holders::profile()->profileModel().result.isEmpty());
    EXPECT_EQ(Holders::profile()->profileModel().result.first().packageName, plan);
    EXPECT_FALSE(Holders::mySpace()->profileModel().result.isEmpty());
    EXPECT_FALSE(Holders::profile()->loading());
}

}  // namespace screenfaults
