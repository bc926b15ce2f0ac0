// Each screen that loads what it shows, against each way the backend fails while the screen is in
// use: the screen says so with a retry, what it showed stays, and the retry, clicked once the
// backend is back, loads it again. The screens are the real pages in a window, driven with keys
// and clicks where the viewer has them.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <nlohmann/json.hpp>

#include "common/backendfailures.h"
#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/testsupport.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/account/myspacestate.h"
#include "pages/account/mywatchliststate.h"
#include "pages/browse/contentbyidstate.h"
#include "pages/browse/sectionviewallstate.h"
#include "pages/comments/commentssheetstate.h"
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
#include "provider/purchaselistprovider.h"
#include "provider/rentstoreprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/watchlistprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/videodetailsprovider.h"
#include "provider/viewallprovider.h"
#include "subscription/mypurchaseliststate.h"
#include "subscription/rentstorestate.h"
#include "subscription/subscriptionhistorystate.h"
#include "subscription/subscriptionstate.h"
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

// The last word of a backend request's path ("section_list", "comments").
QString wordOf(const QNetworkReply *reply) {
    const QString path = reply->url().path();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// While it lives, hands each backend request that ends to `ended` (pictures and media aside).
class BackendReads {
public:
    explicit BackendReads(std::function<void(const QNetworkReply *)> ended) {
        QObject::connect(DioClient::instance().networkManager(), &QNetworkAccessManager::finished, &m_context,
                         [ended = std::move(ended)](QNetworkReply *reply) {
                             if (reply->url().path().contains(QLatin1String("/api/"))) ended(reply);
                         });
    }

private:
    QObject m_context;
};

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
    bool sheet = false;               // opened as a sheet over the page below
    QSize window{1280, 720};          // small enough for a further page to wait for a scroll
    std::function<void()> prepare{};  // what the stand-in answers before the screen opens
    // The path word and reply of JSON of the wrong kinds, for a list that reads any other JSON
    // value as empty.
    std::pair<const char *, const char *> wrongKinds{};
};

void pressF5(QQuickItem *, QQuickView &view) { QTest::keyClick(&view, Qt::Key_F5); }

// The viewer scrolls the list named `name` with the wheel until its end is in sight: the next
// page is asked for.
std::function<void(QQuickItem *, QQuickView &)> wheelToTheEnd(const char *name) {
    return [name](QQuickItem *page, QQuickView &) {
        for (int turn = 0; turn < 8; ++turn) {
            testsupport::wheel(findItem(page, QString::fromLatin1(name)), QPoint(0, -120 * 5));
            settle(60);
        }
    };
}

template <class Holder>
bool idle(const Holder *holder) {
    return !holder->loading() && !holder->loadMore();
}

// A first page of transactions that says more follow, and more than the window shows.
std::string transactionsWithMore() {
    nlohmann::json result = nlohmann::json::array();
    for (int id = 1; id <= 12; ++id)
        result.push_back({{"id", id}, {"package_name", "Plan " + std::to_string(id)}, {"price", "10"},
                          {"expiry_date", "2030-01-01 00:00:00"}, {"is_upcoming", 0}});
    return nlohmann::json{{"status", 200}, {"message", "ok"}, {"result", result}, {"total_rows", 14},
                          {"total_page", 2}, {"current_page", 1}, {"more_page", true}}
        .dump();
}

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
         // The first page fills the window, so a further page waits for a scroll: one still on
         // its way when the backend goes would fail on its own, before the reload does.
         .loaded =
             [](QQuickItem *page) {
                 const FindProvider *find = Holders::find();
                 return shown(page, "findResults") && !find->loading() && !find->loadMore() &&
                        !find->searchDataList().isEmpty();
             },
         .figure = [](QQuickItem *) { return QString::number(Holders::find()->searchDataList().size()) + " hits"; },
         .reload = pressF5,
         .window = {900, 360}},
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

// The lists and sheets reached from the first screens.
const std::vector<Screen> &listScreens() {
    static const std::vector<Screen> all{
        {.name = "comments sheet",
         .route = "CommentsSheet",
         .args = {{"videoId", 1}},
         .content = "commentsList",
         .failure = "commentsLoadFailed",
         .loaded =
             [](QQuickItem *page) {
                 const CommentsSheetState *sheet = stateOf<CommentsSheetState>(page);
                 return sheet && !sheet->loading() && sheet->count() > 0 && shown(page, "commentsList");
             },
         .figure = [](QQuickItem *page) { return QString::number(stateOf<CommentsSheetState>(page)->count()) + " comments"; },
         .reload = [](QQuickItem *page, QQuickView &) { testsupport::click(findItem(page, "commentsRefresh")); },
         .sheet = true,
         .wrongKinds = {"/admin_panel/public/api/videos/1/comments", R"({"data": {"id": 1}})"}},
        {.name = "section view-all",
         .route = "SectionViewAll",
         .args = {{"title", "Premium"}, {"sectionId", 12}, {"videoType", 1}, {"screenLayout", "landscape"}},
         .content = "sectionGrid",
         .failure = "sectionReloadFailed",
         .loaded =
             [](QQuickItem *page) {
                 const SectionViewAllProvider *list = Holders::sectionViewAll();
                 return shown(page, "sectionGrid") && idle(list) && list->morePage() != std::optional<bool>(true);
             },
         .figure =
             [](QQuickItem *) { return QString::number(Holders::sectionViewAll()->sectionDetailsList().size()) + " titles"; },
         .reload = pressF5},
        {.name = "content by id",
         .route = "ContentByID",
         .args = {{"title", "Genre"}, {"layoutType", "ByCategory"}, {"itemId", 3}},
         .content = "contentGrid",
         .failure = "contentReloadFailed",
         // A further page waits for the scroll.
         .loaded =
             [](QQuickItem *page) {
                 const VideoByIDProvider *list = Holders::videoByID();
                 return shown(page, "contentGrid") && idle(list) && !list->contentList().isEmpty() &&
                        list->morePage() == std::optional<bool>(true);
             },
         .figure = [](QQuickItem *) { return QString::number(Holders::videoByID()->contentList().size()) + " titles"; },
         .reload = wheelToTheEnd("contentGrid"),
         .window = {900, 360}},
        {.name = "subscription history",
         .route = "SubscriptionHistory",
         .args = {{"pageType", "history"}, {"prevPage", ""}, {"reqData", ""}},
         .content = "historyCards",
         .failure = "historyReloadFailed",
         .loaded =
             [](QQuickItem *page) {
                 const SubscriptionHistoryState *history = stateOf<SubscriptionHistoryState>(page);
                 return history && history->view() == "list" && shown(page, "historyCards");
             },
         .figure = [](QQuickItem *page) { return QString::number(stateOf<SubscriptionHistoryState>(page)->cards().size()) + " cards"; },
         .reload = wheelToTheEnd("historyBody"),
         .window = {900, 420},
         .prepare =
             [] {
                 backend().setFault("get_transaction_list", standin::Fault::custom(200, transactionsWithMore()).onlyTimes(1));
             }},
        {.name = "rent store",
         .route = "RentStore",
         .args = {},
         .content = "rentStoreGrid",
         .failure = "rentStoreReloadFailed",
         .loaded = [](QQuickItem *page) { return shown(page, "rentStoreGrid") && idle(Holders::rentStore()); },
         .figure = [](QQuickItem *) { return QString::number(Holders::rentStore()->rentDataList().size()) + " titles"; },
         .reload = pressF5},
        {.name = "rented titles",
         .route = "MyPurchaselist",
         .args = {},
         .content = "purchaseGrid",
         .failure = "purchaseReloadFailed",
         .loaded = [](QQuickItem *page) { return shown(page, "purchaseGrid") && !Holders::purchaselist()->loading(); },
         .figure = [](QQuickItem *) { return QString::number(Holders::purchaselist()->rentList().size()) + " titles"; },
         .reload = pressF5},
        {.name = "watchlist",
         .route = "MyWatchlist",
         .args = {},
         .content = "watchlistList",
         .failure = "watchlistReloadFailed",
         .loaded = [](QQuickItem *page) { return shown(page, "watchlistList") && idle(Holders::watchlist()); },
         .figure = [](QQuickItem *) { return QString::number(Holders::watchlist()->watchList().size()) + " titles"; },
         .reload = pressF5},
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
        window->view.resize(screen.window);
        if (screen.prepare) screen.prepare();
        // The viewer's profile as the main frame loads it at the start.
        core::runTask(Holders::profile()->getProfile(window->view.rootObject()));
        if (screen.sheet) {
            // A sheet opens over the title's page.
            Navigator::instance().pushPage(QStringLiteral("ContentVideoDetails"),
                                           {{"videoId", 1}, {"subVideoType", 0}, {"videoType", 1}, {"typeId", 1}});
            waitUntil([] { return Navigator::instance().currentPage() != nullptr; });
            Navigator::instance().showSheet(QString::fromLatin1(screen.route), screen.args);
        } else {
            Navigator::instance().pushPage(QString::fromLatin1(screen.route), screen.args);
        }
        QQuickItem *page = nullptr;
        waitUntil([&] {
            page = Navigator::instance().currentPage();
            return page && screen.loaded(page);
        }, 15000);
        // A sheet's controls take clicks once it has come to rest.
        if (screen.sheet) settle(600);
        return page;
    }

    std::unique_ptr<testsupport::QuickWindow> window;

    void reloadFailsAndRetryLoads(const std::vector<Screen> &table);
};

// The lists have a suite of their own, so the two run side by side.
class ListScreenFaults : public ScreenFaults {};

TEST_F(ScreenFaults, AReloadThatFailsSaysSoKeepsWhatWasShownAndItsRetryLoadsAgain) { reloadFailsAndRetryLoads(screens()); }

TEST_F(ListScreenFaults, AReloadThatFailsSaysSoKeepsWhatWasShownAndItsRetryLoadsAgain) {
    reloadFailsAndRetryLoads(listScreens());
}

void ScreenFaults::reloadFailsAndRetryLoads(const std::vector<Screen> &table) {
    for (const Screen &screen : table) {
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
                // A list read by a rule of its own is given JSON of the wrong kinds for that rule.
                const bool ownKinds = failure.kind == backendfailures::Kind::WrongKind && screen.wrongKinds.first;
                std::optional<backendfailures::Outage> outage;
                if (ownKinds)
                    backend().setFault(screen.wrongKinds.first, standin::Fault::custom(200, screen.wrongKinds.second));
                else
                    outage.emplace(backend(), "*", failure.kind);
                // The backend reads of the reload, as they end.
                QStringList reloadReads;
                {
                    BackendReads reads([&](const QNetworkReply *reply) { reloadReads << wordOf(reply); });
                    screen.reload(page, window->view);
                    ASSERT_TRUE(waitUntil([&] { return failed->isVisible(); }, 15000)) << "no failure shown";
                }
                settle(100);
                EXPECT_TRUE(shown(page, screen.content)) << "what the screen showed went";
                EXPECT_EQ(screen.figure(page), before);
                QQuickItem *retry = findItem(failed, QStringLiteral("retryButton"));
                ASSERT_TRUE(retry && retry->isVisible());
                // A retry while the backend is still away asks again for what failed (a request of
                // its own, not one still on its way from before); the failure goes while it runs
                // and comes back once that request has failed too. A read the screen started by
                // itself meanwhile (a quiet one, on any answer of the backend) ends first: a click
                // during it is answered by it.
                const auto backendReadsOnTheirWay = [] {
                    const auto replies = DioClient::instance().networkManager()->findChildren<QNetworkReply *>();
                    return std::any_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) {
                        return !reply->isFinished() && reply->url().path().contains(QLatin1String("/api/"));
                    });
                };
                ASSERT_TRUE(waitUntil([&] { return !backendReadsOnTheirWay(); }, 15000));
                QSet<const QNetworkReply *> onItsWay;
                for (const QNetworkReply *reply : DioClient::instance().networkManager()->findChildren<QNetworkReply *>())
                    if (!reply->isFinished()) onItsWay.insert(reply);
                int askedAgain = 0;
                BackendReads reads([&](const QNetworkReply *reply) {
                    if (onItsWay.remove(reply)) return;
                    if (!reloadReads.contains(wordOf(reply))) return;
                    ++askedAgain;
                });
                QSignalSpy toggled(failed, &QQuickItem::visibleChanged);
                testsupport::click(retry);
                ASSERT_TRUE(waitUntil([&] { return askedAgain > 0; }, 15000))
                    << "the retry asked again for none of " << reloadReads.join(QLatin1Char(' ')).toStdString();
                EXPECT_TRUE(waitUntil([&] { return failed->isVisible(); }, 15000)) << "the retry's failure is not shown";
                EXPECT_GE(toggled.count(), 2) << "the failure shown before the retry never went";
                EXPECT_EQ(screen.figure(page), before);
                if (ownKinds) backend().clearFault(screen.wrongKinds.first);
            }
            testsupport::click(findItem(failed, QStringLiteral("retryButton")));
            ASSERT_TRUE(waitUntil([&] { return !failed->isVisible() && screen.loaded(page); }, 15000))
                << "the retry did not load the screen";
        }
    }
}

// A screen opened while the backend is away says so with its retry, never that there is
// nothing to show, and the retry loads it once the backend is back.
class OpeningScreenFaults : public ScreenFaults {};

TEST_F(OpeningScreenFaults, AFirstLoadThatFailsSaysSoAndItsRetryLoads) {
    struct Opening {
        const char *name;
        const char *route;
        QVariantMap args;
        const char *failure;  // the error state, with its retry button
        const char *content;  // what the retry brings
    };
    const Opening openings[] = {
        {"plans", "Subscription", {{"pageType", ""}}, "subscriptionFailed", "subscriptionPlans"},
        {"section view-all", "SectionViewAll",
         {{"title", "Premium"}, {"sectionId", 12}, {"videoType", 1}, {"screenLayout", "landscape"}}, "sectionLoadFailed",
         "sectionGrid"},
        {"content by id", "ContentByID", {{"title", "Genre"}, {"layoutType", "ByCategory"}, {"itemId", 3}},
         "contentLoadFailed", "contentGrid"},
        {"rent store", "RentStore", {}, "rentStoreLoadFailed", "rentStoreGrid"},
        {"rented titles", "MyPurchaselist", {}, "purchaseLoadFailed", "purchaseGrid"},
    };
    for (const Opening &opening : openings) {
        for (const auto &failure : backendfailures::kFailures) {
            SCOPED_TRACE(std::string(opening.name) + " meets " + failure.name);
            TearDown();
            SetUp();
            backendfailures::Outage outage(backend(), "*", failure.kind);
            Navigator::instance().pushPage(QString::fromLatin1(opening.route), opening.args);
            QQuickItem *page = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                page = Navigator::instance().currentPage();
                return page && shown(page, opening.failure);
            }, 15000)) << "no failure shown";
            EXPECT_FALSE(shown(page, opening.content));
            outage.end();
            QQuickItem *retry = findItem(findItem(page, QString::fromLatin1(opening.failure)), QStringLiteral("retryButton"));
            ASSERT_TRUE(retry && retry->isVisible());
            testsupport::click(retry);
            EXPECT_TRUE(waitUntil([&] { return shown(page, opening.content) && !shown(page, opening.failure); }, 15000))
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
