// A rental paid while the backend hangs: the title page never offers it for payment again while
// the payment waits to be recorded, and reads the title again once it is. Clicked in the pages'
// QML: the title page, the real checkout, the gateway's page as a stub that reports the payment.
#include <QQuickItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "common/backendfailures.h"
#include "common/viewerinput.h"
#include "subscription/allpaymentstate.h"
#include "subscription/unrecordedpayments.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"

using namespace detailstest;

namespace {

// A film for rent ($124) that the demo viewer has not rented.
constexpr qint64 kRentable = 3;

class RentRecording : public DetailsFixture {
protected:
    void SetUp() override {
        DetailsFixture::SetUp();
        SharedPre().remove(QStringLiteral("unrecordedPayments"));
        Utils::storeServerSetting(QStringLiteral("currency_code"), QStringLiteral("$"));
        Constant::currency = QStringLiteral("USD");
        pages = std::make_unique<testsupport::StubPages>(QStringList{"PaymentWebView"});
        window->view.resize(1280, 900);
    }
    void TearDown() override {
        Navigator::instance().reset();
        pages.reset();
        SharedPre().remove(QStringLiteral("unrecordedPayments"));
        DetailsFixture::TearDown();
    }

    QQuickItem *page() const { return Navigator::instance().currentPage(); }
    QString rentLabel() const {
        QQuickItem *label = findItem(findItem(page(), QStringLiteral("rentButton")), QStringLiteral("featureLabel"));
        return label ? label->property("shownText").toString() : QString();
    }
    // The rent button, turned into the window by the wheel.
    QQuickItem *rentButtonInView() {
        QQuickItem *body = findItem(page(), QStringLiteral("detailBody"));
        QQuickItem *button = findItem(page(), QStringLiteral("rentButton"));
        if (!body || !button || !button->isVisible()) return nullptr;
        const QRectF inWindow(0, 0, window->view.width(), window->view.height() - 80);
        const auto centre = [&] { return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)); };
        for (int turn = 0; turn < 10 && !inWindow.contains(centre()); ++turn) {
            testsupport::wheel(body, QPoint(0, -120));
            waitUntil([&] { return !body->property("moving").toBool(); }, 2000);
        }
        return inWindow.contains(centre()) ? button : nullptr;
    }
    static int rentalsOfDemoWith(const QString &orderId) {
        const Json state = Json::parse(server().stateJson());
        int count = 0;
        for (const Json &u : state["users"]) {
            if (u["id"] != standin::Server::kDemoUserId) continue;
            for (const Json &r : u["rentals"]) count += r["transaction_id"] == orderId.toStdString() ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<testsupport::StubPages> pages;
};

}  // namespace

TEST_F(RentRecording, APaymentKeptOverAHangIsNeverOfferedAgainAndThePageReadsTheTitleOnceItIsRecorded) {
    openVideo(kRentable, 1, false);
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(rentLabel(), QStringLiteral("$124 for Rent"));

    backendfailures::Outage hang(server(), "add_rent_transaction", backendfailures::Kind::NoAnswer);
    pages->closeWith(QStringLiteral("PaymentWebView"), true);  // the gateway took the money
    QQuickItem *rent = rentButtonInView();
    ASSERT_NE(rent, nullptr);
    testsupport::click(rent);
    QQuickItem *stripe = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        stripe = findItem(page(), QStringLiteral("gateway_stripe"));
        return page()->objectName() == QLatin1String("allPayment") && stripe && stripe->isVisible();
    }));
    settle(200);
    testsupport::click(stripe);
    // The recording met the hang: the checkout keeps the payment and offers only to record it.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *kept = findItem(page(), QStringLiteral("unrecordedBlock"));
        auto *checkout = page()->findChild<AllPaymentState *>();
        return kept && kept->isVisible() && checkout && !checkout->busy();
    }));
    EXPECT_EQ(server().requestCount("add_rent_transaction"), 1);
    const std::optional<UnrecordedPayment> paid =
        UnrecordedPayments::instance().forPurchase(QStringLiteral("Rent"), QString::number(kRentable));
    ASSERT_TRUE(paid.has_value());

    // Back, and back again past the warning that the payment is kept.
    for (int press = 0; press < 2; ++press) {
        settle(200);
        QQuickItem *back = findItem(page(), QStringLiteral("appBarBack"));
        ASSERT_NE(back, nullptr);
        testsupport::click(back);
    }
    ASSERT_TRUE(waitUntil([&] { return state() && state()->videoId() == kRentable; }));
    ASSERT_TRUE(waitLoaded());
    // The page says the payment is being recorded and opens no checkout, while the backend hangs.
    ASSERT_TRUE(waitUntil([&] { return rentLabel() == QLatin1String("Recording payment"); })) << rentLabel().toStdString();
    rent = rentButtonInView();
    ASSERT_NE(rent, nullptr);
    QSignalSpy tried(&UnrecordedPayments::instance(), &UnrecordedPayments::settled);
    testsupport::click(rent);
    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("message")).toString(), QStringLiteral("payment_recording_desc"));
    ASSERT_TRUE(waitUntil([&] { return tried.count() == 1; }));  // the try has met the hang
    EXPECT_GE(server().requestCount("add_rent_transaction"), 2);
    // Still on the title: no checkout opened for a second payment.
    ASSERT_TRUE(state() && state()->videoId() == kRentable);
    EXPECT_EQ(rentLabel(), QStringLiteral("Recording payment"));
    EXPECT_EQ(server().requestCount("create_stripe_checkout"), 1);

    // The backend is back: the kept payment is recorded, and the page shows the title rented.
    hang.end();
    testsupport::click(rent);
    ASSERT_TRUE(waitUntil([&] { return rentLabel() == QLatin1String("Purchased"); })) << rentLabel().toStdString();
    EXPECT_EQ(rentalsOfDemoWith(paid->orderId), 1);
    EXPECT_FALSE(UnrecordedPayments::instance().forPurchase(QStringLiteral("Rent"), QString::number(kRentable)));
    EXPECT_EQ(server().requestCount("create_stripe_checkout"), 1);
}
