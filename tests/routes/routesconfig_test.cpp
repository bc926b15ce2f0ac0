#include <gtest/gtest.h>

#include <QVariantMap>

#include "routes/routesconfig.h"

namespace {
const QVariant none;
const QVariant home = QStringLiteral("home");

QVariant map(QVariantMap values) { return values; }

struct Case {
    const char *location;
    QVariant extra;
    const char *page;
    QVariantMap args;  // the arguments that must be there (others may be too)
    bool loadsTypes;
};

std::ostream &operator<<(std::ostream &out, const Case &c) {
    return out << c.location << " -> " << c.page;
}

class RouteTable : public ::testing::TestWithParam<Case> {};

TEST_P(RouteTable, OpensThePageWithItsArguments) {
    const Case &c = GetParam();
    const RoutesConfig::Target target = RoutesConfig().match(QString::fromUtf8(c.location), c.extra);
    EXPECT_EQ(target.page.toStdString(), c.page) << target.error().toStdString();
    for (auto it = c.args.constBegin(); it != c.args.constEnd(); ++it) {
        ASSERT_TRUE(target.args.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(target.args.value(it.key()).toString().toStdString(), it.value().toString().toStdString())
            << it.key().toStdString();
    }
    EXPECT_EQ(target.loadsSectionTypes, c.loadsTypes);
}

using M = QVariantMap;

INSTANTIATE_TEST_SUITE_P(
    EveryRoute, RouteTable,
    ::testing::Values(
        Case{"/", none, "Splash", {}, false},
        Case{"", none, "Splash", {}, false},
        Case{"/search", home, "Find", M{{"fromPage", "home"}}, false},
        Case{"/store", home, "RentStore", {}, false},
        Case{"/watchlist", QStringLiteral("details"), "MyWatchlist", {}, false},
        Case{"/episodes/3/4/5", none, "WebClipsEpisodes",
             M{{"videoId", 5}, {"subVideoType", 0}, {"videoType", 3}, {"typeId", 4},
               {"pageType", "episodes"}, {"prevPage", ""}},
             true},
        Case{"/episodes/3/4/5/2", map({{"newpage", "details"}}), "WebClipsEpisodes",
             M{{"videoId", 5}, {"subVideoType", 2}, {"prevPage", "details"}}, true},
        Case{"/details/2/7/15", none, "WebContentShowDetails",
             M{{"videoId", 15}, {"videoType", 2}, {"typeId", 7}, {"subVideoType", 0},
               {"pageKey", "1527"}, {"pageType", "details"}, {"reqData", "deeplink"}, {"prevPage", ""}},
             true},
        Case{"/details/5/7/15/2", map({{"newpage", "home"}}), "WebContentShowDetails",
             M{{"pageKey", "15572"}, {"prevPage", "home"}}, true},
        Case{"/details/5/7/15/1", none, "WebContentVideoDetails", M{{"subVideoType", 1}}, true},
        Case{"/details/1/7/15/2", none, "WebContentVideoDetails", {}, true},
        // Without the sub type only type 2 is a show.
        Case{"/details/5/7/15", none, "WebContentVideoDetails", {}, true},
        Case{"/details/x/7/15", none, "WebContentVideoDetails",
             M{{"videoType", 0}, {"pageKey", "1507"}}, true},
        // The largest id the pages hold.
        Case{"/details/2/7/2147483647", none, "WebContentShowDetails", M{{"videoId", 2147483647}}, true},
        Case{"/related", none, "WebViewAll",
             M{{"title", ""}, {"pageType", "related"}, {"prevPage", ""}, {"itemId", 0},
               {"subVideoType", 0}, {"videoType", 0}, {"typeId", 0}},
             true},
        Case{"/related/9/4/1", none, "WebViewAll",
             M{{"itemId", 9}, {"typeId", 4}, {"videoType", 1}, {"subVideoType", 0}, {"title", "customer_also_watch"}},
             true},
        Case{"/related/9/4/1/3", map({{"newpage", "details"}, {"title", "More"}}), "WebViewAll",
             M{{"subVideoType", 3}, {"title", "More"}, {"prevPage", "details"}}, true},
        Case{"/sections/12/2", map({{"newpage", "home"}, {"title", "Top"}, {"screenlayout", "landscape"}}),
             "WebSectionViewAll",
             M{{"sectionId", 12}, {"videoType", 2}, {"title", "Top"}, {"screenLayout", "landscape"},
               {"pageType", "sections"}, {"prevPage", "home"}},
             true},
        Case{"/bycast/31", map({{"newpage", "details"}, {"itemid", "31"}, {"title", "Ana"}, {"layouttype", "ByCast"}}),
             "WebVideosByID",
             M{{"pageType", "bycast"}, {"prevPage", "details"}, {"title", "Ana"}, {"layoutType", "ByCast"},
               {"itemId", 31}},
             true},
        // Without the opener's map the list's kind comes from the address.
        Case{"/bychannel/4", none, "WebVideosByID", M{{"pageType", "bychannel"}, {"title", ""}, {"layoutType", "ByChannel"}}, true},
        Case{"/bylanguage/4", none, "WebVideosByID", M{{"pageType", "bylanguage"}, {"layoutType", "ByLanguage"}}, true},
        Case{"/bycategory/4", none, "WebVideosByID", M{{"pageType", "bycategory"}, {"layoutType", "ByCategory"}}, true},
        Case{"/bycast/4", home, "WebVideosByID", M{{"pageType", "bycast"}, {"layoutType", "ByCast"}}, true},
        Case{"/continuewatch", map({{"newpage", "home"}, {"title", "Continue"}}), "WebViewAll",
             M{{"pageType", "continuewatch"}, {"title", "Continue"}, {"itemId", 0}}, false},
        Case{"/commanpages", map({{"newpage", "home"}, {"title", "Terms"}, {"url", "https://x.test/t"}}),
             "AboutPrivacyTerms", M{{"title", "Terms"}, {"url", "https://x.test/t"}}, false},
        Case{"/avatar", home, "ProfileAvatar", {}, false},
        Case{"/profile", home, "Profile", {}, false},
        Case{"/myspace", home, "MySpace", {}, false},
        Case{"/settings", home, "Settings", {}, false},
        Case{"/editprofile", home, "ProfileEdit", {}, false},
        Case{"/tvactivate", home, "ActiveTV",
             M{{"pageType", "tvactivate"}, {"prevPage", "home"}, {"reqData", ""}}, false},
        Case{"/subscription", home, "Subscription", M{{"pageType", "subscription"}}, false},
        Case{"/subscribed", home, "MySubscribedPlan", M{{"pageType", "subscribed"}}, false},
        Case{"/contactus", home, "ContactUs", M{{"pageType", "contactus"}, {"prevPage", "home"}}, false},
        Case{"/payment",
             map({{"newpage", "subscription"}, {"paytype", "Package"}, {"itemid", "3"}, {"producerid", "8"},
                  {"price", "9.99"}, {"title", "Gold"}, {"typeid", "1"}, {"videotype", "2"},
                  {"subvideotype", "0"}, {"productpackage", "gold"}, {"currency", "USD"}}),
             "AllPayment",
             M{{"payType", "Package"}, {"itemId", "3"}, {"producerId", "8"}, {"price", "9.99"},
               {"title", "Gold"}, {"typeId", "1"}, {"videoType", "2"}, {"subVideoType", "0"},
               {"productPackage", "gold"}},
             false},
        Case{"/history", home, "SubscriptionHistory",
             M{{"pageType", "history"}, {"prevPage", "home"}, {"reqData", ""}}, false},
        Case{"/purchase", home, "MyPurchaselist", M{{"pageType", "purchase"}}, false},
        Case{"/paymentsuccess", none, "SuccessPage", {}, false},
        Case{"/paymentcancel", none, "CancelPage", {}, false},
        // Query and fragment do not choose the page; percent-encoded digits are digits.
        Case{"/details/2/7/15?utm=x#top", none, "WebContentShowDetails", M{{"pageKey", "1527"}}, true},
        Case{"/sections/%31%32/2", none, "WebSectionViewAll", M{{"sectionId", 12}}, true}));

struct Refused {
    const char *location;
    QVariant extra;
    const char *says;  // a piece of the error text
    // How the page words it: "opener" for a real page that needs its opener, "title" for a
    // title's address naming no title, empty for no page at the address.
    const char *kind = "";
};

std::ostream &operator<<(std::ostream &out, const Refused &c) { return out << c.location; }

class RefusedAddress : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedAddress, OpensTheErrorPageWithAClearText) {
    const Refused &c = GetParam();
    const RoutesConfig::Target target = RoutesConfig().match(QString::fromUtf8(c.location), c.extra);
    EXPECT_TRUE(target.isError()) << target.page.toStdString();
    EXPECT_TRUE(target.error().contains(QString::fromUtf8(c.says))) << target.error().toStdString();
    EXPECT_FALSE(target.loadsSectionTypes);
    EXPECT_EQ(target.args.value(QStringLiteral("kind")).toString().toStdString(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, RefusedAddress,
    ::testing::Values(
        Refused{"/player", home, "player"},
        Refused{"/store", none, "opened from", "opener"},
        Refused{"/search", none, "opened from", "opener"},
        Refused{"/search", map({{"newpage", "home"}}), "opened from", "opener"},
        Refused{"/settings", none, "opened from", "opener"},
        Refused{"/tvactivate", QVariant(7), "opened from", "opener"},
        Refused{"/continuewatch", home, "navigation data", "opener"},
        Refused{"/commanpages", home, "navigation data", "opener"},
        Refused{"/payment", home, "navigation data", "opener"},
        Refused{"/sections/abc/2", none, "itemid"},
        Refused{"/sections/12/-1", none, "videotype"},
        Refused{"/bycast/1e3", none, "itemid"},
        Refused{"/related/9/4/1/x", none, "subvideotype"},
        Refused{"/bycategory/1234567890123456789", none, "itemid"},
        // An id the pages cannot hold would wrap round to another title.
        Refused{"/details/1/1/4294967298", none, "videoid", "title"},
        Refused{"/details/2/7/99999999999999999999", none, "videoid", "title"},
        Refused{"/details/1/-4294967295/3", none, "typeid", "title"},
        Refused{"/episodes/8/1/201/4294967298", none, "subvideotype", "title"},
        Refused{"/bycast/2147483648", none, "itemid"},
        Refused{"/related/4294967297/4/1", none, "itemid"},
        // A short clip's share link is no route of the table.
        Refused{"/clips/3/4/5", none, "no page"},
        Refused{"/Details/2/7/15", none, "no page"},
        Refused{"/details/2/7", none, "no page"},
        Refused{"/details/2//15", none, "no page"},
        Refused{"/search/", home, "no page"},
        Refused{"details/2/7/15", none, "start with"},
        Refused{"/bycast/%FF", none, "not valid text"},
        Refused{"/bycast/%0A1", none, "not valid text"}));

TEST(RouteTableLimits, ALongAddressIsRefusedBeforeItIsRead) {
    const QString location = QStringLiteral("/details/2/7/") + QString(RoutesConfig::kMaxLocationLength, QLatin1Char('1'));
    const RoutesConfig::Target target = RoutesConfig().match(location, {});
    EXPECT_TRUE(target.isError());
    EXPECT_TRUE(target.error().contains(QStringLiteral("too long")));
}

TEST(RouteTableLimits, ABrokenSurrogateIsRefused) {
    QString location = QStringLiteral("/bycast/");
    location.append(QChar(0xD800));
    EXPECT_TRUE(RoutesConfig().match(location, {}).isError());
}

TEST(RouteTableNames, ResolveToTheirPaths) {
    const RoutesConfig table;
    EXPECT_EQ(table.pathOf(QStringLiteral("payment")), QStringLiteral("/payment"));
    EXPECT_EQ(table.pathOf(QStringLiteral("home")), QStringLiteral("/"));
    EXPECT_EQ(table.pathOf(QStringLiteral("bycast")), QStringLiteral("/bycast/:itemid"));
    EXPECT_FALSE(table.pathOf(QStringLiteral("details")).has_value());
    EXPECT_FALSE(table.pathOf(QString()).has_value());
    EXPECT_EQ(table.routes().size(), 33);
}

TEST(RouteTableInitial, ThePlatformsDefaultWinsUnlessEmpty) {
    EXPECT_EQ(RoutesConfig::initialLocation(QString()), QStringLiteral("/"));
    EXPECT_EQ(RoutesConfig::initialLocation(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(RoutesConfig::initialLocation(QStringLiteral("/details/2/7/15")),
              QStringLiteral("/details/2/7/15"));
}
}  // namespace
