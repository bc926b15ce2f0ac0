// The account and list pages read right to left: each row's start-edge items at the right, in
// reading order, nothing drawn over anything else, and no English left among the Arabic words
// or dates. At a narrow and a wide window.
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include "common/shownwords.h"
#include "common/viewerinput.h"
#include "common/textgeometry.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "provider/subhistoryprovider.h"
#include "support.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "utils/translations.h"

using namespace myspacetest;

namespace {

// How an item stands against another, right to left.
enum class Stands {
    AtStartOf,  // its right edge on the other's right edge (the row's start)
    After,      // right after the other, to its left
    AtEndOf,    // its left edge on the other's left edge (the row's far end)
};

struct Placement {
    const char *item;
    Stands stands;
    const char *other;
    qreal within;  // the most the edges may be apart
};

struct Screen {
    const char *page;
    QVariantMap args;
    // The item whose arrival says the page has its data.
    const char *loaded;
    std::vector<Placement> placements;
    // Pictures that no text may be drawn over.
    QStringList pictures;
    // What the backend sent: titles, names, plans.
    QStringList data;
};

class RightToLeftPages : public MySpaceTest {
protected:
    void SetUp() override {
        MySpaceTest::SetUp();
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
        // The real editor, not the stub the other tests open.
        PageRegistry::instance().unregisterPage(QStringLiteral("ProfileEdit"));
        signInAs(standin::Server::kDemoUserId);
        Translations::instance().setLanguage(QStringLiteral("ar"));
    }
    void TearDown() override {
        Translations::instance().setLanguage(QStringLiteral("en"));
        window.view.resize(1280, 720);
        MySpaceTest::TearDown();
    }
    void keep(const QString &name) {
        const QString dir = qEnvironmentVariable("VELMORA_SHOT_DIR");
        if (!dir.isEmpty()) window.view.grabWindow().save(QDir(dir).filePath(name));
    }
    void check(const Screen &screen) {
        for (const int width : {900, 1280}) {
            SCOPED_TRACE(width);
            window.view.resize(width, 720);
            if (QLatin1String(screen.page) == QLatin1String("SubscriptionHistory")) Holders::subHistory()->setLoading();
            QQuickItem *page = open(QLatin1String(screen.page), screen.args);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(waitUntil([&] {
                QQuickItem *item = findItem(page, QLatin1String(screen.loaded));
                return item && item->isVisible() && item->width() > 0;
            }));
            settle(100);
            keep(QStringLiteral("%1-ar-%2.png").arg(QLatin1String(screen.page)).arg(width));
            for (const Placement &p : screen.placements) {
                SCOPED_TRACE(std::string(p.item) + " / " + p.other);
                QQuickItem *item = findItem(page, QLatin1String(p.item));
                QQuickItem *other = findItem(page, QLatin1String(p.other));
                ASSERT_TRUE(item && other);
                ASSERT_TRUE(item->isVisible());
                const QRectF a = testsupport::drawnBox(item);
                const QRectF b = testsupport::drawnBox(other);
                switch (p.stands) {
                case Stands::AtStartOf:
                    EXPECT_NEAR(a.right(), b.right(), p.within) << a.right() << " " << b.right();
                    break;
                case Stands::After:
                    EXPECT_LE(a.right(), b.left() + 0.5) << a.right() << " " << b.left();
                    EXPECT_GE(a.right(), b.left() - p.within) << a.right() << " " << b.left();
                    break;
                case Stands::AtEndOf:
                    EXPECT_NEAR(a.left(), b.left(), p.within) << a.left() << " " << b.left();
                    break;
                }
            }
            EXPECT_EQ(testsupport::overlappingDrawings(page, screen.pictures).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(testsupport::englishLeftShown(page, screen.data).join(QLatin1Char('\n')).toStdString(), "");
            nav.pop();
            settle(50);
        }
    }
};

TEST_F(RightToLeftPages, Watchlist) {
    check({"MyWatchlist", {}, "watchlistRow_0",
           {{"rowPicture", Stands::AtStartOf, "watchlistRow_0", 1},
            {"rowName", Stands::After, "rowPicture", 14},
            {"rowMore", Stands::AtEndOf, "watchlistRow_0", 1}},
           {"rowPicture"},
           {"rowName"}});
}

// A resumed title's play button, and the watchlist's sheet, which repeats the title's lines: each at
// the sheet's right, under the name.
TEST_F(RightToLeftPages, WatchlistSheet) {
    QQuickItem *page = open(QStringLiteral("MyWatchlist"));
    ASSERT_NE(page, nullptr);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = findItem(page, QStringLiteral("watchlistRow_1"));  // a rentable title with year and minutes
        return row && row->isVisible();
    }));
    settle(50);
    // A title with a resume point: its play button at the picture's start corner, over its bar.
    QQuickItem *resumed = findItem(page, QStringLiteral("watchlistRow_3"));
    ASSERT_TRUE(resumed && findItem(resumed, QStringLiteral("rowProgress"))->isVisible());
    EXPECT_NEAR(testsupport::drawnBox(findItem(resumed, QStringLiteral("rowPlay"))).right(),
                testsupport::drawnBox(findItem(resumed, QStringLiteral("rowPicture"))).right() - 8, 1.0);
    testsupport::click(findItem(row, QStringLiteral("rowMore")));
    QQuickItem *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = nav.currentPage();
        return sheet && findItem(sheet, QStringLiteral("sheetTags"));
    }));
    settle(100);
    keep(QStringLiteral("MyWatchlistSheet-ar.png"));
    const qreal start = testsupport::drawnBox(findItem(sheet, QStringLiteral("sheetName"))).right();
    for (const char *name : {"sheetYearLine", "sheetTags"}) {
        QQuickItem *line = findItem(sheet, QLatin1String(name));
        ASSERT_TRUE(line && line->isVisible()) << name;
        EXPECT_NEAR(testsupport::drawnBox(line).right(), start, 1.0) << name;
    }
    EXPECT_EQ(testsupport::overlappingDrawings(sheet).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(testsupport::englishLeftShown(sheet, {"sheetName"}).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(RightToLeftPages, Rentals) {
    check({"MyPurchaselist", {}, "purchaseTile",
           {{"purchaseTile", Stands::AtStartOf, "purchaseGrid", 9}},
           {"purchaseTile"},
           {}});
}

TEST_F(RightToLeftPages, Transactions) {
    check({"SubscriptionHistory",
           {{"pageType", "history"}, {"prevPage", ""}, {"reqData", ""}},
           "transaction1",
           {{"transactionName", Stands::AtStartOf, "transaction1", 13},
            {"transactionPriceLabel", Stands::AtStartOf, "transaction1", 13},
            {"transactionPrice", Stands::After, "transactionPriceLabel", 5},
            {"transactionExpiryLabel", Stands::AtStartOf, "transaction1", 13},
            {"transactionExpiry", Stands::After, "transactionExpiryLabel", 5},
            {"transactionBadge", Stands::AtEndOf, "transaction1", 13}},
           {"transactionBadge"},
           {"transactionName"}});
}

TEST_F(RightToLeftPages, Devices) {
    check({"Profile", {}, "deviceRow_0",
           {{"deviceIcon", Stands::AtStartOf, "deviceRow_0", 1},
            {"deviceName", Stands::After, "deviceIcon", 15},
            {"deviceLastUsed", Stands::After, "deviceIcon", 15},
            {"deviceChip", Stands::AtEndOf, "deviceRow_0", 1}},
           {"deviceIcon", "deviceChip"},
           {"deviceName", "planTitle", "maskedContact"}});
}

// The demo viewer signed in by phone: the editable contact becomes the e-mail field only once
// the profile has been read, so its arrival is what says the page has its data.
TEST_F(RightToLeftPages, EditProfile) {
    check({"ProfileEdit", {}, "emailFieldInput",
           {{"nameFieldLabel", Stands::AtStartOf, "nameFieldInput", 1},
            {"emailFieldLabel", Stands::AtStartOf, "emailFieldInput", 1},
            {"readOnlyContactTitle", Stands::AtStartOf, "readOnlyContact", 15}},
           {"profilePicture"},
           {"readOnlyContactValue", "nameFieldInput", "emailFieldInput"}});
}

}  // namespace
