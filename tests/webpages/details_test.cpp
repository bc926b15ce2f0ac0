// The detail pages of the browser layout, opened by address in router mode against the stand-in.
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "model/playermodel.h"
#include "pages/details/detailpagestate.h"
#include "players/fakevideocontroller.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"
#include "webpages/webcontentshowdetailsstate.h"
#include "webpages/webcontentvideodetailsstate.h"

using namespace webpagestest;

namespace {

// Fixture for tests that open a title page by its address and then press its buttons. open()
// routes to the address and returns the page's state object, and the stub pages in `players`
// record what the buttons open. opened() and lastPlayed() read that record, while lastBody() reads
// what the page asked of the server. Both lookups return at once, so a test first waits for the
// page or request it wants to examine.
class WebDetails : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        // The page frame takes the signed-in user from the settings store.
        SharedPre().save(QStringLiteral("userid"), QString::number(standin::Server::kDemoUserId));
        signIn();
        // The subtitle list is global and outlives a test. Emptied here, it can only hold what
        // this test's own play put there, which is what the first test's final check relies on.
        Constant::subtitleUrls.clear();
        // Trailers get a fake controller, so a page with a trailer needs no real video playback.
        // The factory is global too, and TearDown clears it.
        DetailPageState::setTrailerFactory([](const QUrl &source) { return std::make_unique<FakeVideoController>(source); });
        // Pages a title can lead to, replaced by stubs that record their name and arguments.
        // Without them a watch or a share would build the real page.
        players = std::make_unique<testsupport::StubPages>(QStringList{
            "PlayerVideo", "PlayerYoutube", "PlayerVimeo", "PlayerWebView", "PlayerVdoCipher", "ShareSheet",
            "WebVideosByID", "WebViewAll"});
    }
    // Undoes SetUp from the page outwards. The router and navigator let go of the pages first, and
    // settle() gives that time to happen while the stubs and the trailer factory are still in
    // place. The base fixture goes last, as it came first.
    void TearDown() override {
        WebRouter::instance().reset();
        Navigator::instance().reset();
        settle();
        players.reset();
        DetailPageState::setTrailerFactory({});
        SharedPre().remove(QStringLiteral("userid"));
        WebTest::TearDown();
    }

    // Starts the router at `location` and waits up to ten seconds for its page to show the loaded
    // title. State may be a concrete page state, which also checks the kind of page, or the base
    // DetailPageState when either kind will do. The result is null if the last look found no such
    // state, so callers assert on it before use.
    template <typename State>
    State *open(const QString &location) {
        WebRouter::instance().enable(location);
        WebRouter::instance().start();
        State *state = nullptr;
        testsupport::waitUntil([&] {
            // Looked up afresh on each poll, because the current page can change while the address
            // is being opened. A pointer kept from an earlier poll could belong to a page that is
            // gone.
            QQuickItem *page = Navigator::instance().currentPage();
            state = page ? page->findChild<State *>() : nullptr;
            return state && state->viewState() == DetailPageState::ViewState::Page;
        }, 10000);
        return state;
    }
    int opened(const QString &name) const { return int(players->openedNames().count(name)); }
    // The arguments of the newest player opened, found by walking the record backwards. The name
    // prefix skips the share sheet and the list pages, which are recorded in the same place. With
    // no player opened the result is a default model, whose fields then fail the caller's
    // comparisons.
    PlayerModel lastPlayed() const {
        for (auto it = players->opened.crbegin(); it != players->opened.crend(); ++it)
            if (it->name.startsWith(QLatin1String("Player"))) return it->args.value(QStringLiteral("model")).value<PlayerModel>();
        return {};
    }
    // The JSON body of the latest request for the endpoint `word`. The request must already have
    // arrived, since the result is used without a check; callers wait for the page or for a
    // request count first.
    static Json lastBody(const std::string &word) { return Json::parse(server().lastRequest(word)->body); }
    // Saves a picture for a person to look at and checks nothing. It does nothing unless the
    // directory is set and the program runs on the xcb platform, so ordinary runs skip the long
    // settle as well.
    void shoot(const QString &name) {
        const QByteArray dir = qgetenv("VELMORA_SHOT_DIR");
        if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        settle(800);
        window.view.grabWindow().save(QString::fromUtf8(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    std::unique_ptr<testsupport::StubPages> players;
};

}  // namespace

TEST_F(WebDetails, AVideoAddressLoadsThatTitleAndItsWatchButtonPlaysItOnce) {
    auto *state = open<WebContentVideoDetailsState>(QStringLiteral("/details/1/1/1"));
    ASSERT_NE(state, nullptr);
    // The address parts are the video type, the type id and the video id, in that order. All three
    // are 1 here, so this test cannot tell them apart; /details/1/4/33 further down means video
    // type 1, type 4, title 33.
    const Json detail = lastBody("content_detail");
    EXPECT_EQ(detail.at("video_id"), 1);
    EXPECT_EQ(detail.at("video_type"), 1);
    EXPECT_EQ(detail.at("type_id"), 1);
    // The address has no part for the sub type, and the request carries 0 for it.
    EXPECT_EQ(detail.at("sub_video_type"), 0);
    EXPECT_EQ(server().requestCount("get_releted_content"), 1);

    // Taken by value, so the comparisons after the playback use the title as it was loaded,
    // whatever the holder contains by then.
    const contentdetailmodel::Result record = Holders::videoDetails()->contentDetailModel().result.first();
    QQuickItem *page = Navigator::instance().currentPage();
    EXPECT_EQ(findItem(page, QStringLiteral("detailTitle"))->property("text").toString(), *record.name);
    EXPECT_NE(findItem(page, QStringLiteral("shareButton")), nullptr);
    EXPECT_NE(findItem(page, QStringLiteral("webAppBar")), nullptr);
    // A null result means the item does not exist at all in the browser layout's page. A button
    // that was merely hidden would still be found and would fail here.
    EXPECT_EQ(findItem(page, QStringLiteral("downloadButton")), nullptr);
    EXPECT_EQ(findItem(page, QStringLiteral("moreButton")), nullptr);
    shoot(QStringLiteral("web_video_details"));

    // A double click starts one playback.
    state->watch();
    state->watch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened(QStringLiteral("PlayerVideo")) == 1; }));
    // The wait above ends as soon as the first player opens. This pause gives a second one time to
    // appear, so the count that follows can catch it.
    settle(100);
    EXPECT_EQ(opened(QStringLiteral("PlayerVideo")), 1);
    const PlayerModel model = lastPlayed();
    EXPECT_EQ(model.playType, QStringLiteral("Video"));
    EXPECT_EQ(model.videoId, 1);
    EXPECT_EQ(model.videoUrl, *record.video320);
    EXPECT_EQ(model.uploadType, *record.videoUploadType);
    EXPECT_EQ(model.stopTime, record.stopTime.value_or(0));
    EXPECT_FALSE(Constant::subtitleUrls.isEmpty());
}

// Opened by its address the page is built before anything loads: while the reply is on its way
// it shows the placeholder, never the empty state, in both kinds of title.
TEST_F(WebDetails, WhileTheTitleLoadsThePlaceholderShows) {
    for (const char *location : {"/details/1/1/1", "/details/2/2/101"}) {
        SCOPED_TRACE(location);
        // The reply is held for 1500 ms. The checks run about 300 ms after the request is seen,
        // well inside that time, so the page is examined while it still has nothing to show.
        server().setFault("content_detail", standin::Fault::delay(1500));
        WebRouter::instance().enable(QLatin1String(location));
        WebRouter::instance().start();
        DetailPageState *state = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            QQuickItem *page = Navigator::instance().currentPage();
            state = page ? page->findChild<DetailPageState *>() : nullptr;
            // Both conditions matter: the page must exist and its request must have reached the
            // server. Only then does Loading mean that a reply is awaited, not that nothing was
            // asked yet.
            return state && server().requestCount("content_detail") > 0;
        }));
        settle(300);
        QQuickItem *page = Navigator::instance().currentPage();
        EXPECT_EQ(state->viewState(), DetailPageState::ViewState::Loading);
        EXPECT_TRUE(findItem(page, QStringLiteral("detailPlaceholder"))->isVisible());
        EXPECT_FALSE(findItem(page, QStringLiteral("detailEmpty"))->isVisible());
        server().clearFaults();
        EXPECT_TRUE(testsupport::waitUntil([&] { return state->viewState() == DetailPageState::ViewState::Page; }));
        WebRouter::instance().reset();
        Navigator::instance().reset();
        settle();
        // The next address waits for a content_detail count above 0. With the first address's
        // request still in the journal that wait would be met before the second page had asked for
        // anything.
        server().clearJournal();
    }
}

TEST_F(WebDetails, RightToLeftTheBodyStartsAtTheRightEdge) {
    // Puts English back when the test leaves its scope, also when an ASSERT returns early. The
    // language is shared by the whole program, so Arabic would otherwise carry over into later
    // tests.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    Translations::instance().setLanguage(QStringLiteral("ar"));
    ASSERT_NE(open<WebContentVideoDetailsState>(QStringLiteral("/details/1/1/1")), nullptr);
    QQuickItem *page = Navigator::instance().currentPage();
    settle(200);
    // Bounds in window coordinates. The items compared have different parents, so their own x
    // values cannot be set against each other.
    const auto scene = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    QQuickItem *body = findItem(page, QStringLiteral("detailBody"));
    QQuickItem *watch = findItem(page, QStringLiteral("watchNowButton"));
    QQuickItem *actions = findItem(page, QStringLiteral("webDetailActions"));
    QQuickItem *categories = findItem(page, QStringLiteral("detailCategories"));
    ASSERT_TRUE(body && watch && actions && categories);
    // The column's content is inset by 12 on each side. This is the right edge where a
    // right-to-left line begins, and the 24 below is both insets together.
    const qreal end = scene(body).right() - 12;
    ASSERT_LT(watch->width(), body->width() - 24);  // narrower than the column: where it sits shows
    EXPECT_NEAR(scene(watch).right(), end, 1.0);
    // The first action (the trailer) leads at the right, the share button follows to its left.
    QQuickItem *first = findItem(actions, QStringLiteral("trailerButton"));
    // A title without a trailer button may lead with the start-over button instead, and whichever
    // is found has to sit at the right edge.
    if (!first) first = findItem(actions, QStringLiteral("startOverButton"));
    QQuickItem *shareButton = findItem(actions, QStringLiteral("shareButton"));
    ASSERT_TRUE(first && shareButton);
    const QRectF trailer = scene(first);
    const QRectF share = scene(shareButton);
    EXPECT_NEAR(trailer.right(), end, 1.0);
    // Share must end where the leading button begins, or further left. The half pixel allows for
    // rounding in the layout.
    EXPECT_LT(share.right(), trailer.left() + 0.5);
    QQuickItem *categoryText = findItem(categories, QStringLiteral("detailLineText"));
    ASSERT_TRUE(categoryText);
    EXPECT_NEAR(scene(categoryText).right(), end, 1.0);
    shoot(QStringLiteral("web_video_details_ar"));
}

TEST_F(WebDetails, AShowAddressListsItsSeasonsAndItsPlayerGetsEveryLoadedEpisode) {
    auto *state = open<WebContentShowDetailsState>(QStringLiteral("/details/2/2/101"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(lastBody("content_detail").at("video_id"), 101);
    EXPECT_EQ(server().requestCount("get_releted_content"), 1);
    // The first season's first page of episodes; the viewer stopped in its second episode.
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::episode()->episodeList().size() == 5; }));
    const Json episodes = lastBody("get_video_by_season_id");
    EXPECT_EQ(episodes.at("show_id"), 101);
    EXPECT_EQ(episodes.at("page_no"), 1);
    // Positions count from 0 while the label counts from 1, so position 1 reads as Episode 2. The
    // position is waited for separately, because the episode list being filled does not yet mean
    // that the resume point is set.
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::showDetails()->mCurrentEpiPos() == 1; }));
    EXPECT_EQ(state->watchLabel(), QStringLiteral("Continue Watching Episode 2"));

    QQuickItem *page = Navigator::instance().currentPage();
    EXPECT_EQ(state->seasons().size(), 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return findItem(page, QStringLiteral("seasonTab2")) != nullptr; }));
    shoot(QStringLiteral("web_show_details"));

    state->watch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened(QStringLiteral("PlayerVideo")) == 1; }));
    const PlayerModel model = lastPlayed();
    EXPECT_EQ(model.playType, QStringLiteral("Show"));
    EXPECT_EQ(model.videoId, 101);
    EXPECT_EQ(model.typeId, 2);
    // The player gets the episode to resume, not the first one: id 1002 at position 1, with a stop
    // time of 11 * 60 * 1000 = 660000. The whole loaded page of five episodes goes along with it.
    EXPECT_EQ(model.episodeId, 1002);
    EXPECT_EQ(model.stopTime, 11 * 60 * 1000);
    EXPECT_EQ(model.currentEpiPos, 1);
    ASSERT_TRUE(model.episodeList.has_value());
    EXPECT_EQ(model.episodeList->size(), 5);
    // Closes the player, so the season is changed with the title's page on top again.
    Navigator::instance().pop(false);

    // Another season: its episodes are asked for and handed to the show holder.
    const Json firstSeason = episodes.at("season_id");
    state->selectSeason(1);
    // The count alone would also be met by a further request for the first season. Comparing the
    // season id as well makes sure the latest request is for the newly chosen one.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return server().requestCount("get_video_by_season_id") >= 2 &&
               lastBody("get_video_by_season_id").at("season_id") != firstSeason;
    }));
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::episode()->episodeList().size() == 5; }));
    EXPECT_EQ(state->seasonPos(), 1);
    // The episodes live in two holders, one for the loaded list and one for the show. Equal first
    // ids show that the new season reached both.
    EXPECT_EQ(Holders::showDetails()->episodeList().first().id, Holders::episode()->episodeList().first().id);
}

TEST_F(WebDetails, TheDirectorOpensTheirTitlesByAddress) {
    auto *state = open<WebContentVideoDetailsState>(QStringLiteral("/details/1/1/1"));
    ASSERT_NE(state, nullptr);
    // The director can arrive after the page has turned to its loaded view, so open() returning is
    // not enough to read the id.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->director().isEmpty(); }));
    const qint64 director = state->director().value(QStringLiteral("id")).toLongLong();
    state->openDirector();
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebVideosByID"); }));
    EXPECT_EQ(WebRouter::instance().location(), QStringLiteral("/bycast/%1").arg(director));
    const QVariantMap args = Navigator::instance().current().arguments;
    EXPECT_EQ(args.value(QStringLiteral("layoutType")).toString(), QStringLiteral("ByCast"));
    EXPECT_EQ(args.value(QStringLiteral("prevPage")).toString(), QStringLiteral("details"));
}

TEST_F(WebDetails, ComingBackToTheSameTitleAsksOnlyForItsRelatedTitlesAgain) {
    ASSERT_NE(open<WebContentVideoDetailsState>(QStringLiteral("/details/1/1/1")), nullptr);
    WebRouter::instance().go(QStringLiteral("/bycast/3"));
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebVideosByID"); }));
    ASSERT_TRUE(WebRouter::instance().back());
    // The first visit made one request for related titles and the return makes the second. The
    // detail count at the end stays at 1 over both visits.
    ASSERT_TRUE(testsupport::waitUntil([] { return server().requestCount("get_releted_content") == 2; }));
    QQuickItem *page = Navigator::instance().currentPage();
    // The state is looked up again after going back, since a pointer from the first visit may
    // belong to a page that has been closed.
    auto *state = page ? page->findChild<WebContentVideoDetailsState *>() : nullptr;
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return state->viewState() == DetailPageState::ViewState::Page; }));
    EXPECT_EQ(server().requestCount("content_detail"), 1);
}

// In the kids profile a title that costs money says it needs the parent's profile; neither its
// buttons nor an address reaches a plan, a checkout or a player.
TEST_F(WebDetails, AKidsProfileReachesNoPaymentFromATitleNorFromAnAddress) {
    testsupport::StubPages payments(QStringList{"AllPayment", "Subscription", "MySubscribedPlan", "PaymentWebView"});
    window.view.resize(1280, 900);
    // SetUp signed in the demo user. The stored id and the one in memory are both replaced, so
    // that the page frame and the rest of the program agree on who is watching.
    SharedPre().save(QStringLiteral("userid"), QStringLiteral("2"));  // no plan, no rental
    Constant::userID = QStringLiteral("2");
    // Stored as a profile switch stores it: the application's start reads it from there.
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("1"));
    Utils::setUserMode(true);
    // Leaves the kids profile on every way out, including a failed ASSERT. The test also switches
    // back itself near its end, and doing so twice is harmless.
    const auto parentAgain = qScopeGuard([] { Utils::setUserMode(false); });
    // The opened pages that would mean a way to pay or play. MySubscribedPlan is stubbed but left
    // out, as it is not among the pages this test forbids.
    const auto paid = [&] {
        QStringList names;
        for (const QString &name : payments.openedNames())
            if (name == "AllPayment" || name == "Subscription" || name == "PaymentWebView" || name.startsWith("Player"))
                names << name;
        return names;
    };
    const QString needsParent = Translations::instance().text(QStringLiteral("needs_parent_profile"));
    const auto toast = [] { return Messenger::instance().toast().value(QStringLiteral("message")).toString(); };
    // Clicks the named button and reports whether the refusal appeared. Old toasts are cleared
    // first, because every refusal has the same text and an earlier one would pass for the new
    // one. A missing or hidden button counts as a failure.
    const auto clickRefused = [&](const char *name) {
        Messenger::instance().clear();
        QQuickItem *item = findItem(Navigator::instance().currentPage(), QString::fromLatin1(name));
        if (!item || !item->isVisible()) return false;
        testsupport::click(item);
        return testsupport::waitUntil([&] { return toast() == needsParent; });
    };
    // Kids titles of the stand-in: 33 is for rent, 34 needs a plan.
    const struct {
        const char *address;
        bool rentShown;
    } titles[] = {{"/details/1/4/33", true}, {"/details/1/4/34", false}};
    for (const auto &title : titles) {
        SCOPED_TRACE(title.address);
        ASSERT_NE(open<WebContentVideoDetailsState>(QString::fromLatin1(title.address)), nullptr);
        if (title.rentShown) {
            QQuickItem *label = findItem(findItem(Navigator::instance().currentPage(), QStringLiteral("rentButton")),
                                         QStringLiteral("featureLabel"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->property("shownText").toString(), needsParent);
            EXPECT_TRUE(clickRefused("rentButton"));
        }
        EXPECT_TRUE(clickRefused("watchNowButton"));
        // Nothing signals that a page did not open, so the test waits a moment before it checks
        // that none did.
        settle(200);
        EXPECT_EQ(paid(), QStringList()) << paid().join(u',').toStdString();
        EXPECT_EQ(opened(QStringLiteral("PlayerVideo")), 0);
        WebRouter::instance().reset();
    }

    // A link to the checkout or the plans shows why, in the address's place.
    const struct {
        const char *address;
        QVariant extra;
    } links[] = {
        {"/payment", QVariantMap{{"paytype", "Rent"}, {"itemid", "33"}, {"price", "74"}, {"typeid", "4"},
                                 {"videotype", "1"}, {"subvideotype", "0"}}},
        {"/subscription", QStringLiteral("details")},
    };
    ASSERT_NE(open<WebContentVideoDetailsState>(QStringLiteral("/details/1/4/33")), nullptr);
    for (const auto &link : links) {
        SCOPED_TRACE(link.address);
        WebRouter::instance().go(QString::fromLatin1(link.address), link.extra);
        ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebErrorPage"); }));
        QQuickItem *reason = findItem(Navigator::instance().currentPage(), QStringLiteral("errorReason"));
        ASSERT_NE(reason, nullptr);
        // Only part of the text is compared, so the error page may add words around the reason.
        EXPECT_TRUE(reason->property("text").toString().contains(needsParent));
        EXPECT_EQ(paid(), QStringList());
    }
    // The same link in the parent's profile opens the checkout.
    Utils::setUserMode(false);
    // Exactly the link refused above, with the same arguments. That it opens now shows the profile
    // was the cause of the refusal, not something lacking in the link.
    WebRouter::instance().go(QStringLiteral("/payment"), links[0].extra);
    EXPECT_TRUE(testsupport::waitUntil([&] { return payments.openedNames().contains(QStringLiteral("AllPayment")); }));
}

// Each play passes the access check: a premium title without a plan opens the plans, a rental
// that ended or was never paid opens the checkout; neither opens a player.
TEST_F(WebDetails, APlayTheViewerHasNotPaidForOpensThePlansOrTheCheckoutNotThePlayer) {
    testsupport::StubPages payments(QStringList{"AllPayment", "Subscription", "MySubscribedPlan"});
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("1"));
    const struct {
        const char *address;
        qint64 user;
        const char *opens;
    } cases[] = {
        {"/details/1/1/15", standin::Server::kDemoUserId, "AllPayment"},  // the rental has ended
        {"/details/1/1/2", 2, "Subscription"},                             // premium, no plan
        {"/details/2/2/107", 2, "AllPayment"},                             // a show for rent, not rented
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        SharedPre().save(QStringLiteral("userid"), QString::number(c.user));
        Constant::userID = QString::number(c.user);
        // The cases mix films and a show, so the page is asked for by the base state that both
        // kinds share.
        auto *state = open<DetailPageState>(QString::fromLatin1(c.address));
        ASSERT_NE(state, nullptr);
        // A show plays the episode it resumes: once its episodes are in.
        if (QString::fromLatin1(c.address).startsWith("/details/2/"))
            ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::episode()->episodeList().isEmpty(); }));
        state->watch();
        ASSERT_TRUE(testsupport::waitUntil([&] { return payments.openedNames().contains(QString::fromLatin1(c.opens)); }));
        settle(200);
        EXPECT_EQ(opened(QStringLiteral("PlayerVideo")), 0);
        WebRouter::instance().reset();
        Navigator::instance().reset();
        // The first and the third case both expect AllPayment. Without this the third would find
        // the first one's entry and pass before its own click had any effect.
        payments.opened.clear();
    }
}
