/*
 * Checks that loading the general settings writes the ad id into the global AdHelper only when the
 * page that asked is still on the navigator. The fixture opens a window and pushes a real page;
 * the test runs the same load for a bare QObject, then for that page.
 */
#include "common/quickwindow.h"
#include "core/task.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "utils/adhelper.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"

using namespace holdertest;

namespace {

class PageShown : public HolderTest {
protected:
    void TearDown() override {
        // Routes are dropped first, while the window member still exists.
        Navigator::instance().reset();
        HolderTest::TearDown();
    }
    // A page on the root navigator, shown until the test ends.
    QObject *shownPage() {
        PageRegistry::instance().registerPage(
            QStringLiteral("A"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
        if (!window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")))) return nullptr;
        Navigator::instance().reset();
        core::spawn(Navigator::instance().push(QStringLiteral("A")), "test page");
        // Read straight after the spawn, so the push must put the page up before it first
        // suspends.
        return Navigator::instance().currentPage();
    }
    testsupport::QuickWindow window;
};

}  // namespace

TEST_F(PageShown, TheAdSettingsAreReadOnlyForAPageStillShown) {
    server().setSetting("banner_adid", "ad-unit-7");
    struct Case {
        const char *what;
        bool shown;
    };
    for (const Case c : {Case{"an object on no open route", false}, Case{"a page on the navigator", true}}) {
        // The id is global and outlives a pass, so each case starts from a known value.
        AdHelper::bannerAdId = QStringLiteral("before");
        QObject notShown;
        QObject *page = c.shown ? shownPage() : &notShown;
        ASSERT_TRUE(page) << c.what;
        ASSERT_FALSE(run(Holders::general()->getGeneralsetting(page))) << c.what;
        EXPECT_EQ(AdHelper::bannerAdId, c.shown ? QStringLiteral("ad-unit-7") : QStringLiteral("before")) << c.what;
    }
}
