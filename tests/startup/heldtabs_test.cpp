// The search and the rent store tabs left and tapped again while the backend hangs: each comes
// back as the viewer left it (the text and its hits, the tab and its titles), never emptied, never
// the placeholder or the full-page error over what it held; the read that fails says so with a
// retry, which reads the same again once the backend is back.
#include <QQuickItem>
#include <QQuickWindow>
#include <nlohmann/json.hpp>

#include "common/backendfailures.h"
#include "common/viewerinput.h"
#include "pages/browse/findstate.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "provider/rentstoreprovider.h"
#include "subscription/rentstorestate.h"
#include "support.h"

using namespace startuptest;
using namespace std::chrono_literals;

namespace {

using Json = nlohmann::json;

// The tests tap the real tabs of the bar and compare what is on screen with what the holders keep.
// A tab's page is destroyed when the viewer leaves it, so whatever is still there on return was
// kept outside the page.
class HeldTabs : public StartupTest {
protected:
    void launchOnTheHome() {
        storeSeen();
        // The setting has to be in place before the launch, because the frame leaves the store out
        // of its tabs unless it is "1".
        server().setSetting("rent_status", "1");
        launch();
        ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
        // The other helpers search from this root, so launchOnTheHome() has to run before them.
        root = window->view.rootObject();
    }
    void tab(const char *page) {
        QQuickItem *item = testsupport::findItem(root, QLatin1String("barItem_") + QLatin1String(page));
        ASSERT_TRUE(item && item->isVisible()) << page;
        testsupport::click(item);
    }
    // Whether the viewer sees the item named `name`.
    bool shown(const char *name) const {
        QQuickItem *item = testsupport::findItem(root, QLatin1String(name));
        // A missing item counts as not shown, so a wait can ask for it while its page is still
        // being built.
        if (!item) return false;
        for (QQuickItem *up = item; up; up = up->parentItem())
            if (!up->isVisible()) return false;
        return true;
    }
    QString fieldText() const {
        QQuickItem *field = testsupport::findItem(root, QStringLiteral("searchField"));
        return field ? field->property("text").toString() : QStringLiteral("<no field>");
    }
    static Json lastBody(const std::string &word) {
        const auto request = server().lastRequest(word);
        // With no such request yet the body is an empty object, so callers get their default value
        // and a wait just goes on.
        return request ? Json::parse(request->body) : Json::object();
    }
    static QStringList hitNames() {
        QStringList names;
        // A hit without a name still adds an entry, so the list has the length of the held one and
        // a lost hit shows up in a comparison.
        for (const auto &hit : Holders::find()->searchDataList()) names << hit.name.value_or(QString());
        return names;
    }
    static QList<qint64> storeIds() {
        QList<qint64> ids;
        for (const auto &item : Holders::rentStore()->rentDataList()) ids << item.id.value_or(0);
        return ids;
    }
    // Each look the tab's page shows, frame by frame, while the recorder lives.
    template <class State>
    struct Looks {
        explicit Looks(HeldTabs *test) {
            // The look is sampled once per frame, just after the animations have moved on, so this
            // records what reaches the screen and not what changes and changes back between two
            // frames.
            frames = QObject::connect(&test->window->view, &QQuickWindow::afterAnimating, &test->window->view, [this, test] {
                auto *state = test->findState<State>();
                if (!state) return;
                const QString look = state->listView();
                // Repeated looks are merged: grid, grid, loading, grid would be kept as grid,
                // loading, grid.
                if (seen.isEmpty() || seen.last() != look) seen << look;
            });
        }
        // The connected function writes to this object, so the connection must not outlive it.
        ~Looks() { QObject::disconnect(frames); }
        QStringList seen;
        QMetaObject::Connection frames;
    };

    QQuickItem *root = nullptr;
};

TEST_F(HeldTabs, SearchTappedAgainWithTheBackendHeldKeepsItsTextAndHits) {
    launchOnTheHome();
    tab("Find");
    ASSERT_TRUE(waitFor([&] { return shown("searchField") && findState<FindState>(); }));
    testsupport::click(testsupport::findItem(root, QStringLiteral("searchField")));
    testsupport::typeText(&window->view, QStringLiteral("velvet"));
    // Typing may send shorter texts first. The wait therefore asks for the request with the whole
    // word, a finished read, its hits and a drawn tile before the hits are taken as the reference.
    ASSERT_TRUE(advanceUntil([&] {
        return lastBody("search_content").value("name", "") == "velvet" && !Holders::find()->loading() &&
               !hitNames().isEmpty() && shown("findTile");
    }, 5s));
    const QStringList hits = hitNames();
    tab("Home");
    // The page must really be gone, so that the next tap builds a new one that can get its text
    // and hits from the holder alone.
    ASSERT_TRUE(waitFor([&] { return shown("homePage") && !findState<FindState>(); }));

    QQuickItem *failedBar = nullptr;
    {
        // The outage lasts until the end of this block. The recorder starts before the tap, so the
        // first look of the new page is recorded too.
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        Looks<FindState> looks(this);
        tab("Find");
        ASSERT_TRUE(waitFor([&] { return shown("searchField") && findState<FindState>(); }));
        // Checked before the read has failed: the held text and hits are there while it is still
        // waiting.
        EXPECT_EQ(fieldText(), QStringLiteral("velvet"));
        EXPECT_TRUE(shown("findTile"));
        ASSERT_TRUE(advanceUntil([&] {
            failedBar = testsupport::findItem(root, QStringLiteral("findReloadFailed"));
            return failedBar && shown("findReloadFailed");
        }, 10s));
        EXPECT_FALSE(shown("findLoadFailed"));
        EXPECT_TRUE(shown("findTile"));
        EXPECT_EQ(hitNames(), hits);
        EXPECT_EQ(fieldText(), QStringLiteral("velvet"));
        // One single entry means that no loading or error look replaced the grid, not even for a
        // frame.
        EXPECT_EQ(looks.seen, QStringList{QStringLiteral("grid")});
    }
    // With the journal empty, the request read below can only come from the retry.
    server().clearJournal();
    testsupport::click(testsupport::findItem(failedBar, QStringLiteral("retryButton")));
    ASSERT_TRUE(waitFor([&] { return !shown("findReloadFailed") && !Holders::find()->loading(); }));
    EXPECT_EQ(lastBody("search_content").value("name", ""), "velvet");
    EXPECT_EQ(hitNames(), hits);
}

TEST_F(HeldTabs, TheRentStoreTappedAgainWithTheBackendHeldKeepsItsTabAndTitles) {
    launchOnTheHome();
    tab("RentStore");
    ASSERT_TRUE(waitFor([&] { return shown("rentStoreTile"); }));
    testsupport::click(testsupport::findItem(root, QStringLiteral("rentStoreChip_1")));
    ASSERT_TRUE(waitFor([&] {
        // The second chip, index 1, asks for type 2. Before any request the default is a null
        // value, which is not equal to 2.
        return lastBody("rent_content_list").value("type", Json()) == 2 && !Holders::rentStore()->loading() &&
               !storeIds().isEmpty() && shown("rentStoreTile");
    }));
    const QList<qint64> ids = storeIds();
    tab("Home");
    ASSERT_TRUE(waitFor([&] { return shown("homePage") && !findState<RentStoreState>(); }));

    QQuickItem *failedBar = nullptr;
    {
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        Looks<RentStoreState> looks(this);
        tab("RentStore");
        ASSERT_TRUE(waitFor([&] { return findState<RentStoreState>() && shown("rentStoreTile"); }));
        // This is a new page object, and it starts on the chip chosen in the one before it, not on
        // the first.
        EXPECT_EQ(findState<RentStoreState>()->selectedIndex(), 1);
        ASSERT_TRUE(advanceUntil([&] {
            failedBar = testsupport::findItem(root, QStringLiteral("rentStoreReloadFailed"));
            return failedBar && shown("rentStoreReloadFailed");
        }, 10s));
        EXPECT_FALSE(shown("rentStoreLoadFailed"));
        EXPECT_TRUE(shown("rentStoreTile"));
        EXPECT_EQ(storeIds(), ids);
        EXPECT_EQ(findState<RentStoreState>()->selectedIndex(), 1);
        EXPECT_EQ(looks.seen, QStringList{QStringLiteral("grid")});
    }
    server().clearJournal();
    testsupport::click(testsupport::findItem(failedBar, QStringLiteral("retryButton")));
    ASSERT_TRUE(waitFor([&] { return !shown("rentStoreReloadFailed") && !Holders::rentStore()->loading(); }));
    // The retry asks for the type of the chosen chip again, not for that of the first one.
    EXPECT_EQ(lastBody("rent_content_list").value("type", Json()), 2);
    EXPECT_EQ(storeIds(), ids);
}

}  // namespace
