// Back and Forward in the browser layout bring a page back as the viewer left it, whatever the
// backend does meanwhile: the search with its text and hits, the store on its tab with its titles;
// a page read again while the backend hangs keeps what it shows and says the read failed, with a
// retry; a title that cannot be shown says why.
#include <QPointer>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "common/backendfailures.h"
#include "common/viewerinput.h"
#include "pages/browse/findstate.h"
#include "pages/details/detailpagestate.h"
#include "players/fakevideocontroller.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "provider/rentstoreprovider.h"
#include "routes/webrouter.h"
#include "subscription/rentstorestate.h"
#include "support.h"
#include "utils/navigator.h"
#include "webpages/webcommanstate.h"

using namespace webpagestest;
using backendfailures::Kind;
using backendfailures::Outage;

namespace {

class KeptPages : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        // The real search and store; the desktop pages the browser layout must not fall back to
        // are stubs.
        stubs = std::make_unique<testsupport::StubPages>(QStringList{
            "Splash", "LoginSocial", "ContentVideoDetails", "ContentShowDetails", "PlayerVideo", "PlayerYoutube",
            "PlayerVimeo", "PlayerWebView", "PlayerVdoCipher", "Bottombar"});
        DetailPageState::setTrailerFactory([](const QUrl &source) { return std::make_unique<FakeVideoController>(source); });
        server().setSetting("rent_status", "1");
        window.view.resize(1280, 800);
    }
    void TearDown() override {
        DetailPageState::setTrailerFactory({});
        WebTest::TearDown();
    }

    Navigator &nav = Navigator::instance();

    QQuickItem *top() const { return nav.currentPage(); }
    bool at(const QString &location, const QString &page) const {
        return WebRouter::instance().location() == location && nav.current().name == page && top() != nullptr;
    }
    bool atTitle() const {
        return WebRouter::instance().location().startsWith(QLatin1String("/details/")) &&
               nav.current().name.startsWith(QLatin1String("WebContent")) && top() != nullptr;
    }
    // The first item named `name` under `root` that the viewer can see, once there is one.
    QQuickItem *shown(const QString &name, QQuickItem *root) {
        QQuickItem *found = nullptr;
        testsupport::waitUntil([&] {
            for (QQuickItem *item : findItems(root, name))
                if (visible(item)) {
                    found = item;
                    return true;
                }
            return false;
        });
        return found;
    }
    static bool visible(QQuickItem *item) {
        for (QQuickItem *up = item; up; up = up->parentItem())
            if (!up->isVisible() || up->opacity() <= 0) return false;
        return item->width() > 0 && item->height() > 0;
    }
    bool showing(const char *name) {
        for (QQuickItem *item : findItems(top(), QLatin1String(name)))
            if (visible(item)) return true;
        return false;
    }
    void click(QQuickItem *item) {
        ASSERT_NE(item, nullptr);
        testsupport::click(item);
    }
    void mouseButton(Qt::MouseButton button) {
        const QPoint middle(window.view.width() / 2, window.view.height() / 2);
        QTest::mousePress(&window.view, button, {}, middle);
        QTest::mouseRelease(&window.view, button, {}, middle);
    }
    void back() { mouseButton(Qt::BackButton); }
    void forward() { mouseButton(Qt::ForwardButton); }

    QString fieldText() {
        QQuickItem *field = findItem(top(), QStringLiteral("searchField"));
        return field ? field->property("text").toString() : QStringLiteral("<no field>");
    }
    static QStringList hitNames() {
        QStringList names;
        for (const auto &hit : Holders::find()->searchDataList()) names << hit.name.value_or(QString());
        return names;
    }
    static QList<qint64> storeIds() {
        QList<qint64> ids;
        for (const auto &item : Holders::rentStore()->rentDataList()) ids << item.id.value_or(0);
        return ids;
    }
    static Json lastBody(const std::string &word) { return Json::parse(server().lastRequest(word)->body); }

    // Every look the page on top shows, frame by frame, from now until the recorder goes.
    struct Looks {
        QStringList seen;
        QMetaObject::Connection frames;
        ~Looks() { QObject::disconnect(frames); }
    };
    template <class State>
    void record(Looks &looks) {
        looks.frames = QObject::connect(&window.view, &QQuickWindow::afterAnimating, &window.view, [this, &looks] {
            auto *state = top() ? top()->findChild<State *>() : nullptr;
            if (!state) return;
            const QString look = state->listView();
            if (looks.seen.isEmpty() || looks.seen.last() != look) looks.seen << look;
        });
    }

    // The search from a list's bar, "snow" typed into it, and its hits in.
    void searchSnow() {
        click(shown(QStringLiteral("webSearch"), top()));
        ASSERT_TRUE(testsupport::waitUntil([&] { return at("/search", "Find"); }));
        click(shown(QStringLiteral("searchField"), top()));
        testsupport::typeText(&window.view, QStringLiteral("snow"));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return server().lastRequest("search_content") && lastBody("search_content")["name"] == "snow" &&
                   !Holders::find()->loading() && !hitNames().isEmpty() && showing("findTile");
        }, 15000));
    }
    // The store on its second tab, "Show", with its titles in.
    void storeOnShow() {
        WebRouter::instance().go(QStringLiteral("/store"), QStringLiteral("details"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return at("/store", "RentStore") && showing("rentStoreTile"); }, 15000));
        click(shown(QStringLiteral("rentStoreChip_1"), top()));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return lastBody("rent_content_list")["type"] == 2 && !Holders::rentStore()->loading() &&
                   !storeIds().isEmpty() && showing("rentStoreTile");
        }, 15000));
    }
    bool storeOnShowAsLeft(const QList<qint64> &ids) {
        return at("/store", "RentStore") && Holders::rentStore()->selectedIndex() == 1 && storeIds() == ids &&
               showing("rentStoreTile");
    }
};

// Search "snow", a result, and Back while the backend hangs: the text and the same hits from the
// first frame, never the placeholder or the full-page error; the failed read says so with a retry
// that reads the same text once the backend is back. Forward and Back again keep it all.
TEST_F(KeptPages, BackToASearchWhileTheBackendHangsKeepsItsTextAndHits) {
    WebRouter::instance().enable(QStringLiteral("/bycategory/2"));
    WebRouter::instance().start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/bycategory/2", "WebVideosByID"); }));
    searchSnow();
    const QStringList hits = hitNames();
    click(shown(QStringLiteral("findTile"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return atTitle(); }));
    const QString title = WebRouter::instance().location();

    QQuickItem *failedBar = nullptr;
    {
        Outage outage(server(), "*", Kind::NoAnswer);
        Looks looks;
        record<FindState>(looks);
        back();
        ASSERT_TRUE(testsupport::waitUntil([&] { return at("/search", "Find"); }));
        EXPECT_EQ(fieldText(), QStringLiteral("snow"));
        EXPECT_TRUE(showing("findTile"));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            failedBar = shown(QStringLiteral("findReloadFailed"), top());
            return failedBar != nullptr;
        }, 15000));
        EXPECT_FALSE(showing("findLoadFailed"));
        EXPECT_FALSE(showing("findShimmer"));
        EXPECT_TRUE(showing("findTile"));
        EXPECT_EQ(hitNames(), hits);
        EXPECT_EQ(fieldText(), QStringLiteral("snow"));
        EXPECT_EQ(looks.seen, QStringList{QStringLiteral("grid")});
    }
    server().clearJournal();
    click(findItem(failedBar, QStringLiteral("retryButton")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !visible(failedBar) && !Holders::find()->loading(); }));
    EXPECT_EQ(lastBody("search_content")["name"], "snow");
    EXPECT_EQ(hitNames(), hits);

    forward();
    ASSERT_TRUE(testsupport::waitUntil([&] { return atTitle() && WebRouter::instance().location() == title; }));
    back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/search", "Find") && showing("findTile"); }));
    EXPECT_EQ(fieldText(), QStringLiteral("snow"));
    EXPECT_EQ(hitNames(), hits);
}

// The store on "Show", a title, and Back while the backend hangs: the store on "Show" with the
// titles it showed, the failed read said with a retry; the menu of a page opened meanwhile still
// offers the store.
TEST_F(KeptPages, BackToTheStoreWhileTheBackendHangsKeepsItsTabAndTitles) {
    WebRouter::instance().enable(QStringLiteral("/bycategory/2"));
    WebRouter::instance().start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/bycategory/2", "WebVideosByID"); }));
    // The server settings in, as the frame reads them at start.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto *frame = top() ? top()->findChild<WebCommanState *>() : nullptr;
        return frame && frame->rentMenuFlag() == QStringLiteral("1");
    }));
    storeOnShow();
    const QList<qint64> ids = storeIds();
    click(shown(QStringLiteral("rentStoreTile"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return atTitle(); }));

    QQuickItem *failedBar = nullptr;
    {
        Outage outage(server(), "*", Kind::NoAnswer);
        Looks looks;
        record<RentStoreState>(looks);
        back();
        ASSERT_TRUE(testsupport::waitUntil([&] { return storeOnShowAsLeft(ids); }));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            failedBar = shown(QStringLiteral("rentStoreReloadFailed"), top());
            return failedBar != nullptr;
        }, 15000));
        EXPECT_TRUE(storeOnShowAsLeft(ids));
        EXPECT_FALSE(showing("rentStoreLoadFailed"));
        EXPECT_FALSE(showing("rentStoreShimmer"));
        EXPECT_EQ(looks.seen, QStringList{QStringLiteral("grid")});

        // A title opened while the backend hangs: its menu keeps the store.
        forward();
        ASSERT_TRUE(testsupport::waitUntil([&] { return atTitle(); }));
        click(shown(QStringLiteral("webMenuButton"), top()));
        QStringList entries;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            entries.clear();
            for (QQuickItem *entry : findItems(window.view.contentItem(), QStringLiteral("webMenuEntry")))
                if (visible(entry)) entries << entry->property("modelData").toMap().value("name").toString();
            return !entries.isEmpty();
        }));
        EXPECT_TRUE(entries.contains(QStringLiteral("Store"))) << entries.join(',').toStdString();
        QTest::keyClick(&window.view, Qt::Key_Escape);
        back();
        ASSERT_TRUE(testsupport::waitUntil([&] { return storeOnShowAsLeft(ids); }));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            failedBar = shown(QStringLiteral("rentStoreReloadFailed"), top());
            return failedBar != nullptr;
        }, 15000));
    }
    server().clearJournal();
    click(findItem(failedBar, QStringLiteral("retryButton")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !visible(failedBar) && !Holders::rentStore()->loading(); }));
    EXPECT_EQ(lastBody("rent_content_list")["type"], 2);
    EXPECT_TRUE(storeOnShowAsLeft(ids));
}

// A walk through a list, a search, a title, the store and another title, then Back to the list
// and Forward to the end with the backend held, and Back again once it is back: every page comes
// back as it was left.
TEST_F(KeptPages, BackAndForwardAcrossSearchStoreListsAndTitlesKeepEachPageAsLeft) {
    WebRouter::instance().enable(QStringLiteral("/bycategory/2"));
    WebRouter::instance().start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/bycategory/2", "WebVideosByID") && showing("listTile"); }, 15000));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto *frame = top() ? top()->findChild<WebCommanState *>() : nullptr;
        return frame && frame->rentMenuFlag() == QStringLiteral("1");
    }));
    searchSnow();
    const QStringList hits = hitNames();
    click(shown(QStringLiteral("findTile"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return atTitle(); }));
    const QString firstTitle = WebRouter::instance().location();
    // The store from the title's menu, on "Show", and one of its titles.
    click(shown(QStringLiteral("webMenuButton"), top()));
    QQuickItem *store = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QQuickItem *entry : findItems(window.view.contentItem(), QStringLiteral("webMenuEntry")))
            if (visible(entry) && entry->property("modelData").toMap().value("name") == "Store") store = entry;
        return store != nullptr;
    }));
    testsupport::settle(300);  // the menu's opening
    click(store);
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/store", "RentStore") && showing("rentStoreTile"); }, 15000));
    click(shown(QStringLiteral("rentStoreChip_1"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return lastBody("rent_content_list")["type"] == 2 && !Holders::rentStore()->loading() && showing("rentStoreTile");
    }, 15000));
    const QList<qint64> ids = storeIds();
    click(shown(QStringLiteral("rentStoreTile"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return atTitle() && WebRouter::instance().location() != firstTitle; }));
    const QString secondTitle = WebRouter::instance().location();

    const auto searchAsLeft = [&] {
        return at("/search", "Find") && fieldText() == QStringLiteral("snow") && hitNames() == hits && showing("findTile");
    };
    const auto titleAt = [&](const QString &location) { return atTitle() && WebRouter::instance().location() == location; };
    // Back to the start.
    back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return storeOnShowAsLeft(ids); }));
    back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return titleAt(firstTitle); }));
    back();
    ASSERT_TRUE(testsupport::waitUntil(searchAsLeft));
    back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/bycategory/2", "WebVideosByID"); }));

    // Forward to the end while the backend hangs: what the search and the store held stays.
    {
        Outage outage(server(), "*", Kind::NoAnswer);
        forward();
        ASSERT_TRUE(testsupport::waitUntil(searchAsLeft));
        EXPECT_FALSE(showing("findShimmer"));
        forward();
        ASSERT_TRUE(testsupport::waitUntil([&] { return titleAt(firstTitle); }));
        forward();
        ASSERT_TRUE(testsupport::waitUntil([&] { return storeOnShowAsLeft(ids); }));
        EXPECT_FALSE(showing("rentStoreShimmer"));
        forward();
        ASSERT_TRUE(testsupport::waitUntil([&] { return titleAt(secondTitle); }));
        EXPECT_FALSE(WebRouter::instance().canGoForward());
    }
    // The backend back: the pages read again as they were left.
    back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return storeOnShowAsLeft(ids) && !Holders::rentStore()->loading(); }, 15000));
    EXPECT_FALSE(showing("rentStoreReloadFailed"));
    back();
    back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return searchAsLeft() && !Holders::find()->loading(); }, 15000));
    EXPECT_FALSE(showing("findReloadFailed"));
}

// A title page of the browser layout that cannot show its title says why: the service cannot be
// reached (held or refused), with a retry that opens the title once it is back; a title the
// service does not have is not available.
TEST_F(KeptPages, ATitleThatCannotBeShownSaysWhy) {
    const struct {
        const char *name;
        const char *address;
        std::optional<Kind> failure;
        const char *words;
    } cases[] = {
        {"held", "/details/1/1/1", Kind::NoAnswer, "Cannot reach the service"},
        {"refused", "/details/1/1/2", Kind::Refused, "Cannot reach the service"},
        {"unknown title", "/details/1/1/99999", std::nullopt, "This title is not available"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WebRouter::instance().reset();
        nav.reset();
        DetailPageState *state = nullptr;
        QQuickItem *why = nullptr;
        {
            std::optional<Outage> outage;
            if (c.failure) outage.emplace(server(), "*", *c.failure);
            WebRouter::instance().enable(QString::fromLatin1(c.address));
            WebRouter::instance().start();
            ASSERT_TRUE(testsupport::waitUntil([&] {
                state = atTitle() ? top()->findChild<DetailPageState *>() : nullptr;
                return state && state->viewState() == DetailPageState::ViewState::Empty;
            }, 15000));
            why = shown(QString::fromLatin1(c.failure ? "detailLoadFailed" : "detailEmpty"), top());
            ASSERT_NE(why, nullptr);
            QQuickItem *words = findItem(why, QStringLiteral("noDataTitle"));
            ASSERT_TRUE(words && visible(words));
            EXPECT_EQ(words->property("shownText").toString(), QString::fromLatin1(c.words));
            QQuickItem *retry = findItem(why, QStringLiteral("retryButton"));
            EXPECT_EQ(retry && visible(retry), c.failure.has_value());
        }
        if (!c.failure) {
            EXPECT_FALSE(showing("detailLoadFailed"));
            continue;
        }
        EXPECT_FALSE(showing("detailEmpty"));
        click(shown(QStringLiteral("retryButton"), why));
        ASSERT_TRUE(testsupport::waitUntil([&] { return state->viewState() == DetailPageState::ViewState::Page; }, 15000));
        EXPECT_TRUE(showing("detailBody"));
        EXPECT_FALSE(showing("detailLoadFailed"));
    }
}

}  // namespace
