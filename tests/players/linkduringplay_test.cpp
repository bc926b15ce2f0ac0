// A link that arrives while a title plays, the play started from that title's page with the
// viewer's own click, in both layouts: the linked title's page shows that title, and Back (in
// the desktop layout) finds the page the play started from showing its own title again.
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/task.h"
#include "main/deeplinks.h"
#include "navigation/detailsroute.h"
#include "pages/details/detailpagestate.h"
#include "provider/holders.h"
#include "provider/videodetailsprovider.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "webservice/apiservice.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace linkduringplay {

class LinkDuringPlay : public PlayerFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        DetailPageState::setTrailerFactory([](const QUrl &source) { return std::make_unique<FakeVideoController>(source); });
        Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("1"));
        // Signed in as a sign-in leaves it: the browser layout's frame reads the session kept.
        SharedPre().save(QStringLiteral("userid"), QStringLiteral("1"));
    }
    void TearDown() override {
        Navigator::instance().reset();
        WebRouter::instance().reset();
        DetailPageState::setTrailerFactory({});
        SharedPre().remove(QStringLiteral("userid"));
        PlayerFixture::TearDown();
    }

    static bool browser() { return GetParam(); }
    static QString titlePage() {
        return browser() ? QStringLiteral("WebContentVideoDetails") : QStringLiteral("ContentVideoDetails");
    }
    // The state of the page on top when it is a title page.
    static DetailPageState *shownTitle() {
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<DetailPageState *>() : nullptr;
    }
    // The name the page on top shows as its title, once it shows one.
    static QString shownName() {
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *name = page ? testsupport::findItem(page, QStringLiteral("detailTitle")) : nullptr;
        DetailPageState *state = shownTitle();
        if (!name || !name->isVisible() || !state || state->viewState() != DetailPageState::ViewState::Page) return {};
        return name->property("text").toString();
    }
    static QString nameOf(qint64 videoId) {
        const auto reply = core::runTask(ApiService().contentDetails(1, 1, videoId, 0));
        return reply.result.isEmpty() ? QString() : reply.result.first().name.value_or(QString());
    }
};

}  // namespace linkduringplay

using namespace linkduringplay;

TEST_P(LinkDuringPlay, TheLinkedTitleShowsAndBackFindsThePlayedTitleWhole) {
    const QString played = nameOf(1), linked = nameOf(9);
    ASSERT_FALSE(played.isEmpty());
    ASSERT_FALSE(linked.isEmpty());
    if (browser()) {
        WebRouter::instance().enable(QStringLiteral("/"));
        WebRouter::instance().go(QStringLiteral("/details/1/1/1"));
    } else {
        const auto route = Utils::detailsRoute(1, 0, 1, 1);
        route->raiseHolderLoading();
        core::spawn(Navigator::instance().push(route->page, route->arguments), "test title page");
    }
    ASSERT_TRUE(waitUntil([&] { return shownName() == played; })) << shownName().toStdString();
    QQuickItem *watch = testsupport::findItem(Navigator::instance().currentPage(), QStringLiteral("watchNowButton"));
    ASSERT_TRUE(watch && watch->isVisible());
    testsupport::click(watch);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("PlayerVideo"); }));
    ASSERT_TRUE(waitPlaying());
    controller()->tick(5s);

    // The linked title's read is slow: the player leaves at once and the page the play started from
    // comes back under the linked page while that read, and the post of the play's place, are on
    // their way. Its own read, superseded, must wait until it is on top again.
    server().setFault("content_detail", standin::Fault::delay(800));
    server().setFault("add_continue_watching", standin::Fault::delay(300));
    DeepLinks links;
    core::spawn(links.handle(QStringLiteral("velmora://open/details/1/1/9")), "test link");
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == titlePage(); }));
    EXPECT_TRUE(waitUntil([&] { return shownName() == linked; })) << shownName().toStdString();
    // It stays so once everything has landed.
    EXPECT_TRUE(waitUntil([] { return !server().requests("add_continue_watching").empty(); }));
    settle(1500);
    EXPECT_EQ(shownName(), linked);
    ASSERT_TRUE(shownTitle());
    EXPECT_EQ(shownTitle()->videoId(), 9);
    server().clearFaults();

    if (browser()) return;  // the browser layout's Back goes through its history
    // Back (Escape): the page the play started from, with its own title whole, its watch button
    // at work.
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == titlePage(); }));
    ASSERT_TRUE(waitUntil([] { return shownTitle() && shownTitle()->videoId() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return shownName() == played; })) << shownName().toStdString();
    EXPECT_TRUE(waitUntil([] {
        const auto &held = Holders::videoDetails()->lastIds();
        return held && held->videoId == 1 && !Holders::videoDetails()->loading();
    }));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinkDuringPlay, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Browser") : std::string("Desktop"); });
