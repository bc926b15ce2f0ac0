/*
 * Checks that an action behind an ad still runs, how the ad settings are read from the stored
 * server settings, and how two QML items look. The AdGate tests work on a database in a temporary
 * folder and judge much of the outcome by the log, which a message handler collects for the
 * velmora.ads category while passing other messages on. The AdViews tests use neither and look at
 * the items directly.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include "common/quickwindow.h"
#include "utils/adhelper.h"
#include "utils/localdatabase.h"
#include "utils/sessionutils.h"

namespace {

// Global because a Qt message handler is a plain function and cannot carry a reference to the
// fixture.
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
void capture(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (qstrcmp(context.category, "velmora.ads") == 0) g_lines << message;
    else if (g_previous) g_previous(type, context, message);
}

class AdGate : public ::testing::Test {
protected:
    void SetUp() override {
        utils::LocalDatabase::reopen(dir.filePath(QStringLiteral("store.db")));
        g_lines.clear();
        // The returned handler is kept both for forwarding other categories and for putting it
        // back in TearDown.
        g_previous = qInstallMessageHandler(capture);
    }
    void TearDown() override {
        qInstallMessageHandler(g_previous);
        // Runs before dir is destroyed, which deletes the folder holding store.db.
        utils::LocalDatabase::reopen();
    }
    QTemporaryDir dir;
    int runs = 0;
};

}  // namespace

TEST_F(AdGate, PremiumViewerRunsTheActionWithoutAsking) {
    Utils::updatePremium(QStringLiteral("1"));
    AdHelper::showAdOnPostClick([this] { ++runs; });
    EXPECT_EQ(runs, 1);
    // An empty log shows that the gate did not even get to the eligibility line that the next test
    // expects.
    EXPECT_TRUE(g_lines.isEmpty());
}

TEST_F(AdGate, ViewerWithoutPlanRunsTheActionAtOnce) {
    Utils::updatePremium(QStringLiteral("0"));
    Utils::storeServerSetting(QStringLiteral("interstital_ad"), QStringLiteral("1"));
    Utils::storeServerSetting(QStringLiteral("reward_ad"), QStringLiteral("1"));
    AdHelper::showAdOnPostClick([this] { ++runs; });
    EXPECT_EQ(runs, 1);
    // The whole list is compared, so a second line in the category would fail too. Both ads are
    // switched on in the settings, yet neither is eligible, and the action has run by the time the
    // call returns.
    EXPECT_EQ(g_lines, QStringList{QStringLiteral("showAdOnPostClick -> rewardEligible: false, interstitialEligible: false")});

    g_lines.clear();
    AdHelper::showInterstitialAd([this] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(g_lines.value(0), QStringLiteral("Warning: attempt to show interstitial before loaded."));
}

TEST_F(AdGate, SettingsAreReadFromTheServerSettings) {
    // Text that is not a number gives 0, and surrounding spaces are ignored. Since "abc" follows
    // "5", it also shows that the earlier limit is not kept.
    const std::pair<const char *, int> limits[] = {{"5", 5}, {"abc", 0}, {"", 0}, {" 7 ", 7}};
    for (const auto &[text, expected] : limits) {
        Utils::storeServerSetting(QStringLiteral("interstital_adclick"), QString::fromLatin1(text));
        AdHelper::getAds();
        EXPECT_EQ(AdHelper::maxInterstitialAdclick, expected) << text;
    }
    Utils::storeServerSetting(QStringLiteral("banner_ad"), QStringLiteral("1"));
    Utils::storeServerSetting(QStringLiteral("banner_adid"), QStringLiteral("unit-7"));
    AdHelper::getAds();
    EXPECT_EQ(AdHelper::bannerAdId, QStringLiteral("unit-7"));
    EXPECT_EQ(AdHelper::maxRewardAdclick, 0);  // never sent
    EXPECT_TRUE(g_lines.contains(QStringLiteral("banner         : 1 (id: unit-7)")));
}

TEST(AdViews, BannerSlotTakesNoHeightAndTheRingLoads) {
    QQmlEngine engine;
    for (const char *file : {"ShowBannerAd.qml", "ProgressWithPercentage.qml"}) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Velmora/") + QLatin1String(file)));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        auto *item = qobject_cast<QQuickItem *>(object.get());
        ASSERT_TRUE(item);
        if (qstrcmp(file, "ShowBannerAd.qml") == 0) {
            EXPECT_EQ(item->height(), 0);
        } else {
            EXPECT_EQ(item->implicitWidth(), 70);
            item->setProperty("fraction", 0.4);
        }
    }
}

TEST(AdViews, TheRingFillsClockwiseFromTheTopByItsFraction) {
    testsupport::QuickWindow window;
    ASSERT_TRUE(window.show(R"(Item { ProgressWithPercentage { objectName: "ring"; fraction: 0.4 } })"));
    QQuickItem *ring = window.find(QStringLiteral("ring"));
    ASSERT_TRUE(ring);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    // The middle of the ring's line at 12, 3, 6 and 9 o'clock.
    const QPoint top(35, 2), right(67, 35), bottom(35, 67), left(2, 35);
    // No pixel can pass as both: red wants green below 130, grey wants it above 170.
    auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 130 && c.blue() < 130; };
    auto isGrey = [](QColor c) { return c.red() > 150 && c.green() > 170 && c.blue() > 170; };
    auto shows = [&](double fraction, const QList<QPoint> &red, const QList<QPoint> &grey) {
        ring->setProperty("fraction", fraction);
        // Grabs the window afresh on each try, because the new fraction is drawn some time after
        // it is set.
        return testsupport::waitUntil([&] {
            const QImage shot = window.view.grabWindow();
            for (const QPoint &p : red)
                if (!isRed(shot.pixelColor(p))) return false;
            for (const QPoint &p : grey)
                if (!isGrey(shot.pixelColor(p))) return false;
            return true;
        });
    };
    // 0.4 of a turn is 144 degrees, past 3 o'clock at 90 but short of 6 o'clock at 180. 0.8 is 288
    // degrees, past 9 o'clock at 270, so all four points are red.
    EXPECT_TRUE(shows(0.4, {top, right}, {bottom, left}));
    EXPECT_TRUE(shows(0.0, {}, {top, right, bottom, left}));
    EXPECT_TRUE(shows(0.8, {top, right, bottom, left}, {}));
    EXPECT_TRUE(shows(1.5, {top, right, bottom, left}, {}));  // more than full is full
}
