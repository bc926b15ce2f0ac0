/*
 * Checks the feedback a viewer sees: snack bars, toasts and the loading overlay. Calls to the
 * Utils helpers and the overlay go in on one side, and the items of the real main window are read
 * on the other. Time passes only when a test advances the manual clock, so display times are
 * checked to the millisecond. The messenger and the overlay are shared instances, so the fixture
 * empties them before and after each test.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <chrono>

#include "common/quickwindow.h"
#include "core/clock.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/snackbarutils.h"

using namespace std::chrono_literals;

namespace {

TEST(SnackBar, TheKindAloneChoosesTheColourByExactComparison) {
    struct Case {
        const char *kind;
        QRgb color;
    };
    // Four kinds have a colour of their own. An empty kind, an unknown one such as "error" and
    // "Fail" with a capital all get the same fallback, 0xFF792BEC.
    const Case cases[] = {{"fail", 0xFFDE323E},    {"warning", 0xFFFFA500}, {"info", 0xFF0096FF},
                          {"success", 0xFF007C60}, {"", 0xFF792BEC},        {"Fail", 0xFF792BEC},
                          {"error", 0xFF792BEC}};
    for (const Case &c : cases) {
        EXPECT_EQ(Messenger::snackBarColor(QLatin1String(c.kind)).rgba(), c.color) << c.kind;
    }
}

class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before anything is shown, so that display times run on this clock.
        core::Clock::install(&clock);
        Messenger::instance().clear();
        LoadingOverlay::instance().hide();
        ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    }
    void TearDown() override {
        Messenger::instance().clear();
        LoadingOverlay::instance().hide();
        // Comes last, after the messages are cleared, and before the clock it points to is
        // destroyed with the fixture.
        core::Clock::install(nullptr);
    }

    // The snack bars the window shows, by their text.
    QStringList shownSnackBars() const {
        QStringList shown;
        const auto bars = window.view.rootObject()->findChildren<QQuickItem *>(QStringLiteral("snackBar"));
        for (QQuickItem *bar : bars) {
            // The search by name also returns hidden bars, which the viewer does not see.
            if (!bar->isVisible()) continue;
            auto *text = bar->findChild<QQuickItem *>(QStringLiteral("snackBarText"));
            shown << text->property("shownText").toString();
        }
        return shown;
    }

    // Declared before the window, so it is destroyed after it.
    core::ManualClock clock;
    testsupport::QuickWindow window;
};

TEST_F(FeedbackTest, ANewSnackBarReplacesTheOneShownAndThenStaysItsFullTwoSeconds) {
    Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("First"), false);
    EXPECT_EQ(shownSnackBars(), QStringList{"First"});
    clock.advance(1500ms);
    // With true the text is a key that is looked up, here giving "Added to your watchlist"; with
    // false, as above, it is shown as it stands.
    Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("addwatchlistmessage"), true);
    EXPECT_EQ(shownSnackBars(), QStringList{"Added to your watchlist"});
    EXPECT_EQ(window.find(QStringLiteral("snackBar"))->property("color").value<QColor>().rgba(),
              0xFF007C60u);

    // 3499 ms after the first bar appeared. Its own two seconds ran out 500 ms into the second
    // bar's time and must not have taken that one away.
    clock.advance(1999ms);
    EXPECT_EQ(shownSnackBars(), QStringList{"Added to your watchlist"});
    clock.advance(1ms);
    EXPECT_TRUE(shownSnackBars().isEmpty());
}

TEST_F(FeedbackTest, ToastsShowInTheWindowOneAfterTheOther) {
    Utils::showToast(QStringLiteral("Enter your mobile number"));
    Utils::showToast(QStringLiteral("Coupon removed"));
    auto *toast = window.find(QStringLiteral("toast"));
    auto *text = window.find(QStringLiteral("toastText"));
    ASSERT_TRUE(toast && text);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(text->property("shownText").toString(), QStringLiteral("Enter your mobile number"));
    // The second toast waited for the first to end and now gets a full time of its own.
    clock.advance(Messenger::kToastTime);
    EXPECT_EQ(text->property("shownText").toString(), QStringLiteral("Coupon removed"));
    clock.advance(Messenger::kToastTime);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(FeedbackTest, TheOverlayShownTwiceIsGoneAfterOneHide) {
    // Searches afresh on each call, because hiding destroys the view and a stored pointer would
    // dangle.
    auto busyView = [&] { return window.find(QStringLiteral("loadingUi")); };
    LoadingOverlay::instance().hide();  // nothing shown: nothing happens
    EXPECT_EQ(busyView(), nullptr);

    LoadingOverlay::instance().show();
    LoadingOverlay::instance().show();
    ASSERT_NE(busyView(), nullptr);
    EXPECT_TRUE(busyView()->isVisible());
    EXPECT_EQ(busyView()->width(), 1280);  // it covers the whole window

    LoadingOverlay::instance().hide();
    // No event loop runs here, so the view's deferred deletion has to be delivered by hand before
    // the search can come back empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(busyView(), nullptr);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

}  // namespace
