#include "checkoutsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "subscription/allpaymentstate.h"
#include "core/record.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "webservice/dioclient.h"

namespace checkouttest {

rec::Json lastBody(const std::string &path) {
    // No request to the path gives a null Json. The false switches parse exceptions off, so a body
    // that is not JSON comes back as a discarded value instead of throwing inside the test.
    const auto last = server().lastRequest(path);
    if (!last) return rec::Json();
    return rec::Json::parse(last->body, nullptr, false);
}

void CheckoutTest::signIn() {
    Constant::userID = QString::number(standin::Server::kFreeUserId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::currency = QStringLiteral("USD");
    Constant::currencySymbol = QStringLiteral("$");
}

void CheckoutTest::SetUp() {
    server().reset();
    // The address must be in the environment before reloadConfiguration runs, or the client would
    // keep the settings of an earlier test.
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    signIn();
    Utils::storeServerSetting(QStringLiteral("coupon_status"), QStringLiteral("1"));
    Holders::reset();
    Messenger::instance().clear();
    SharedPre().remove(QStringLiteral("unrecordedPayments"));
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so no test runs
    // without a root window.
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    nav.reset();
    PageRegistry::instance().registerPage(
        QStringLiteral("Caller"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
    stubs = std::make_unique<testsupport::StubPages>(
        QStringList{QStringLiteral("Bottombar"), QStringLiteral("Subscription"), QStringLiteral("CashPaymentDialog"),
                    QStringLiteral("PaymentWebView"), QStringLiteral("ContentVideoDetails")});
    nav.pushPage(QStringLiteral("Caller"));
    caller = nav.currentPage();
    ASSERT_NE(caller, nullptr);
    // Tests read this list to see where the checkout led, so it starts empty once the set-up's own
    // navigation is done.
    stubs->opened.clear();
}

void CheckoutTest::TearDown() {
    // Pages go first and get a moment to finish queued work while the stub pages are still
    // registered.
    nav.reset();
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    server().clearFaults();
}

AllPaymentState *CheckoutTest::currentCheckout() const {
    QQuickItem *page = nav.currentPage();
    if (!page || page->objectName() != QLatin1String("allPayment")) return nullptr;
    return page->findChild<AllPaymentState *>();
}

AllPaymentState *CheckoutTest::waitReady() const {
    AllPaymentState *state = nullptr;
    // The lookup is repeated on every poll because the page may not be on top yet. On a timeout
    // state can still point at a checkout that is loading, hence the null returned below.
    const bool ready = waitUntil([&] {
        state = currentCheckout();
        return state && !state->optionsLoading();
    });
    return ready ? state : nullptr;
}

AllPaymentState *CheckoutTest::openPlanCheckout(const QString &price) {
    nav.pushPage(QStringLiteral("AllPayment"), {{QStringLiteral("payType"), QStringLiteral("Package")},
                                                {QStringLiteral("producerId"), QString()},
                                                {QStringLiteral("itemId"), QStringLiteral("1")},
                                                {QStringLiteral("price"), price},
                                                {QStringLiteral("title"), QStringLiteral("Basic")},
                                                {QStringLiteral("typeId"), QString()},
                                                {QStringLiteral("videoType"), QString()},
                                                {QStringLiteral("subVideoType"), QString()},
                                                {QStringLiteral("productPackage"), QStringLiteral("basic_monthly")}});
    return waitReady();
}

}  // namespace checkouttest
