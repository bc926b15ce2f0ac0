#include "subscription/allpaymentstate.h"

#include <QLocale>
#include <QPointer>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "subscription/cashpayment.h"
#include "subscription/gatewaycheckout.h"
#include "model/envelope.h"
#include "subscription/paymentreturn.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/profileprovider.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/navigationutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace {
const QString kPackage = QStringLiteral("Package");
const QString kRent = QStringLiteral("Rent");

double decimalOrZero(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

std::optional<QString> optionalText(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

bool offered(const std::optional<paymentoptionmodel::PaymentGatewayData> &gateway) {
    return gateway && gateway->visibility == QStringLiteral("1");
}

// Takes the busy overlay down on every way out of a step.
struct OverlayScope {
    OverlayScope() { LoadingOverlay::instance().show(); }
    ~OverlayScope() { LoadingOverlay::instance().hide(); }
    OverlayScope(const OverlayScope &) = delete;
    OverlayScope &operator=(const OverlayScope &) = delete;
};
}  // namespace

AllPaymentState::AllPaymentState(QObject *parent) : QObject(parent), m_holder(Holders::payment()) {
    // The amount bar and the coupon box follow the holder (its coupon check among others).
    connect(m_holder, &PaymentProvider::changed, this, &AllPaymentState::changed);
}

AllPaymentState::~AllPaymentState() {
    // The settings keep the last checkout's values: a web checkout's return page reads them.
    if (m_holder) m_holder->clearProvider();
}

void AllPaymentState::setTitleValue(const QVariant &v) { m_title = optionalText(v); }
void AllPaymentState::setProductPackageValue(const QVariant &v) { m_productPackage = optionalText(v); }

bool AllPaymentState::optionsLoading() const { return !m_ready || (m_holder && m_holder->loading()); }

bool AllPaymentState::noPayment() const {
    return m_ready && !(m_holder && m_holder->loading()) && !m_optionsOk;
}

bool AllPaymentState::couponApplied() const {
    return !m_strCouponCode.isEmpty() && !m_finalAmount.isEmpty() && !m_price.isEmpty() &&
           decimalOrZero(m_finalAmount) < decimalOrZero(m_price);
}

QString AllPaymentState::currencySymbol() const { return Constant::currencySymbol.value_or(QString()); }

QString AllPaymentState::couponAmountText(double amount) {
    QString text = QString::number(amount, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

void AllPaymentState::setFinalAmount(const QString &amount) {
    m_finalAmount = amount;
    // The holder keeps the amount for the cash receipt; setting it notifies the page too.
    if (m_holder) m_holder->setFinalAmount(amount);
}

void AllPaymentState::start() {
    if (m_started) return;
    m_started = true;
    core::spawn(getData(), "AllPayment getData");
}

QCoro::Task<> AllPaymentState::getData() {
    QPointer<AllPaymentState> self(this);
    m_checkout = Checkout{m_payType,  m_producerId,   m_itemId, m_title, m_typeId,
                          m_videoType, m_subVideoType, Constant::currency.value_or(QString()), {}};
    if (!m_resumeOrderId.isEmpty()) {
        co_await resume();
        co_return;
    }
    setFinalAmount(m_price);
    m_checkout.orderId = Utils::generateRandomOrderID();
    m_holder->setCurrentPayParams(m_checkout.currency, m_itemId, m_title.value_or(QString()), m_payType,
                                  m_checkout.orderId, m_price, m_productPackage.value_or(QString()), m_typeId,
                                  m_videoType);
    PaymentProvider *holder = Holders::payment();
    try {
        co_await holder->getPaymentOption();
    } catch (const std::exception &e) {
        // The holder keeps its loading flag: the spinner stays and the viewer can only leave.
        TRACE("AllPayment options failed", QString::fromUtf8(e.what()));
        if (self) {
            m_ready = true;
            emit changed();
        }
        co_return;
    }
    if (!self) co_return;
    m_couponStatus = Utils::configByStatus(QStringLiteral("coupon_status"));
    const PaymentOptionModel &options = holder->paymentOptionModel();
    m_optionsOk = isOk(options) && options.result.has_value();
    m_gateways.clear();
    if (m_optionsOk) {
        if (offered(options.result->paypal)) m_gateways << QStringLiteral("paypal");
        if (offered(options.result->stripe)) m_gateways << QStringLiteral("stripe");
        if (offered(options.result->cash)) m_gateways << QStringLiteral("cash");
    }
    m_ready = true;
    emit changed();
}

QCoro::Task<> AllPaymentState::resume() {
    QPointer<AllPaymentState> self(this);
    // A paid web checkout: only its return page asks for this, with the order id it paid under.
    m_checkout.orderId = m_resumeOrderId;
    m_finalAmount = m_price;
    m_ready = true;
    emit changed();
    if (m_payType != kPackage && m_payType != kRent) co_return;
    std::optional<InFlightGuard::Pass> pass = m_attempt.tryEnter();
    emit changed();
    co_await record(currentPayment(QStringLiteral("stripe")), true);
    pass.reset();
    if (self) emit changed();
}

void AllPaymentState::openPayment(const QString &gateway) { core::spawn(pay(gateway), "AllPayment openPayment"); }

QCoro::Task<> AllPaymentState::pay(QString gateway) {
    if (!m_ready || m_unrecorded) co_return;
    QPointer<AllPaymentState> self(this);
    std::optional<InFlightGuard::Pass> pass = m_attempt.tryEnter();
    if (!pass) co_return;
    emit changed();
    try {
        co_await runAttempt(std::move(gateway));
    } catch (const std::exception &e) {
        TRACE("AllPayment attempt failed", QString::fromUtf8(e.what()));
    }
    pass.reset();
    if (self) emit changed();
}

QCoro::Task<> AllPaymentState::runAttempt(QString gateway) {
    if (m_finalAmount == QLatin1String("0")) {
        // Nothing to pay: whichever gateway was chosen, the purchase is recorded at once.
        co_await record(currentPayment(QString()), false);
    } else if (GatewayCheckout::byName(gateway)) {
        co_await openGatewayWebview(gateway);
    } else if (gateway == QLatin1String("cash")) {
        co_await openCash();
    }
}

QCoro::Task<> AllPaymentState::openGatewayWebview(QString gatewayName) {
    QPointer<AllPaymentState> self(this);
    const GatewayCheckout::Gateway gateway = *GatewayCheckout::byName(gatewayName);
    QString address;
    {
        OverlayScope overlay;
        try {
            address = co_await GatewayCheckout::create(
                gateway.pathWord, m_finalAmount.isEmpty() ? QStringLiteral("0") : m_finalAmount, m_checkout.currency,
                m_checkout.title.value_or(QString()));
        } catch (const std::exception &e) {
            TRACE("AllPayment checkout not created", QString::fromUtf8(e.what()));
            co_return;
        }
    }
    if (address.isEmpty() || !PaymentReturn::isSafeWebAddress(QUrl(address, QUrl::StrictMode))) {
        Utils::showSnackbar(QStringLiteral("fail"), gateway.failureText, false);
        co_return;
    }
    if (!self || !PageGuard(this)) co_return;
    const QVariant result = co_await Navigator::instance().push(
        QStringLiteral("PaymentWebView"),
        {{QStringLiteral("url"), address},
         {QStringLiteral("successMarker"), QStringLiteral("payment-success")},
         {QStringLiteral("cancelMarker"), QStringLiteral("payment-cancel")}},
        Navigator::Transition::Standard);
    if (!self) co_return;
    if (result.metaType() != QMetaType::fromType<bool>() || !result.toBool()) co_return;
    Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("Payment success"), false);
    co_await record(currentPayment(gateway.name), true);
}

QCoro::Task<> AllPaymentState::openCash() {
    if (!PageGuard(this)) co_return;
    // The cash gateway reads the amount the holder keeps for it; it lives with this page.
    if (!m_cash) m_cash = new CashPayment(this);
    co_await m_cash->openPayment();
}

QCoro::Task<> AllPaymentState::record(Payment payment, bool paid) {
    QPointer<AllPaymentState> self(this);
    // Everything the request needs is copied first: the page may close while it runs.
    const Checkout checkout = m_checkout;
    const QString &gateway = payment.gateway;
    const QString &amount = payment.amount;
    const QString &coupon = payment.coupon;
    const bool plan = checkout.payType == kPackage;
    PaymentProvider *holder = Holders::payment();
    const rec::Json description =
        checkout.title ? rec::Json(checkout.title->toStdString()) : rec::Json(nullptr);
    TRACE("AllPayment record", gateway.isEmpty() ? QStringLiteral("free") : gateway);
    std::optional<SuccessModel> reply;
    {
        OverlayScope overlay;
        try {
            if (plan) {
                co_await holder->addTransaction(checkout.itemId, description, amount, checkout.orderId, coupon);
            } else {
                co_await holder->addRentTransaction(checkout.producerId, checkout.itemId, amount, checkout.typeId,
                                                      checkout.videoType, checkout.subVideoType, checkout.orderId,
                                                      description, coupon);
            }
            reply = holder->successModel();
        } catch (const std::exception &e) {
            TRACE("AllPayment record failed", QString::fromUtf8(e.what()));
        }
    }
    if (!self) co_return;
    if (reply && isOk(*reply)) {
        m_isPaid = true;
        m_unrecorded.reset();
        emit changed();
        co_await afterRecorded(plan);
        co_return;
    }
    if (paid) m_unrecorded = payment;
    if (!reply) {
        Utils::showSnackbar(QStringLiteral("fail"),
                            paid ? QStringLiteral("payment_not_recorded") : QStringLiteral("purchase_failed"), true);
    } else {
        m_isPaid = false;
        const QString message = reply->message.value_or(QString());
        if (plan) Utils::showSnackbar(QStringLiteral("info"), message, false);
        else Utils::showToast(message);
    }
    emit changed();
}

QCoro::Task<> AllPaymentState::afterRecorded(bool plan) {
    QPointer<AllPaymentState> self(this);
    if (plan) {
        if (PageGuard(this)) {
            try {
                co_await Holders::profile()->getProfile(this);
            } catch (const std::exception &e) {
                // The plan is recorded; the profile catches up at its next load.
                TRACE("AllPayment profile reload failed", QString::fromUtf8(e.what()));
            }
        }
        if (!self || !PageGuard(this)) co_return;
        Holders::bottombar()->setBottomNavIndex(0);
        co_await Utils::redirectToMainPage(this);
        co_return;
    }
    if (!PageGuard(this)) co_return;
    Holders::bottombar()->setBottomNavIndex(0);
    Navigator &nav = Navigator::instance();
    if (!nav.canPop()) {
        co_await Utils::redirectToMainPage(this);
        co_return;
    }
    // The opener gets true first; the main frame then replaces whatever is left.
    nav.closeRoute(nav.routeOf(this), true);
    co_await Utils::redirectToMainPage(nav.currentPage());
}

void AllPaymentState::retryRecording() {
    if (!m_unrecorded) return;
    core::spawn(
        [](QPointer<AllPaymentState> self) -> QCoro::Task<> {
            if (!self) co_return;
            std::optional<InFlightGuard::Pass> pass = self->m_attempt.tryEnter();
            if (!pass) co_return;
            emit self->changed();
            co_await self->record(*self->m_unrecorded, true);
            pass.reset();
            if (self) emit self->changed();
        }(this),
        "AllPayment retryRecording");
}

void AllPaymentState::couponEdited(const QString &text) {
    if (!couponLocked()) m_strCouponCode = text;
}

void AllPaymentState::couponSubmitted(const QString &text) {
    if (couponLocked()) return;
    if (text.isEmpty()) {
        m_strCouponCode.clear();
        return;
    }
    m_strCouponCode = text;
    core::spawn(applyCoupon(), "AllPayment applyCoupon");
}

void AllPaymentState::applyPressed() {
    if (couponLocked()) return;
    if (m_strCouponCode.isEmpty()) {
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("enter_coupon_code"), true);
        return;
    }
    core::spawn(applyCoupon(), "AllPayment applyCoupon");
}

QCoro::Task<> AllPaymentState::applyCoupon() {
    if (couponLocked()) co_return;
    if (m_payType != kPackage && m_payType != kRent) co_return;
    QPointer<AllPaymentState> self(this);
    const QString code = m_strCouponCode;
    PaymentProvider *holder = Holders::payment();
    bool answered = false;
    {
        OverlayScope overlay;
        try {
            if (m_payType == kPackage) co_await holder->applyPackageCouponCode(code, m_itemId);
            else co_await holder->applyRentCouponCode(code, m_itemId, m_typeId, m_videoType, m_price);
            answered = true;
        } catch (const std::exception &e) {
            TRACE("AllPayment coupon check failed", QString::fromUtf8(e.what()));
        }
    }
    if (!self) co_return;
    if (!answered) {
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("coupon_check_failed"), true);
        co_return;
    }
    const CouponModel &reply = holder->couponModel();
    if (isOk(reply)) {
        emit couponFieldCleared();
        const couponmodel::Result result = reply.result.value_or(couponmodel::Result{});
        m_strCouponCode = result.uniqueId.value_or(QString());
        setFinalAmount(couponAmountText(result.discountAmount.value_or(0.0)));
    }
    Utils::showToast(reply.message.value_or(QString()));
}

void AllPaymentState::removeCoupon() {
    if (couponLocked()) return;
    m_strCouponCode.clear();
    emit couponFieldCleared();
    setFinalAmount(m_price);
    if (PageGuard(this)) Utils::showToast(Translations::instance().text(QStringLiteral("coupon_removed")));
}

void AllPaymentState::backRequested() {
    Navigator &nav = Navigator::instance();
    if (nav.canPop()) nav.popRouteOf(this, m_isPaid);
}
