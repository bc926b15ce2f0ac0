#include "subscription/allpaymentstate.h"

#include <QLocale>
#include <QPointer>
#include <exception>
#include <utility>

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
#include "provider/sectiondataprovider.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "navigation/navigationutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/paymentgate.h"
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
    // So do the language's digits.
    connect(&Translations::instance(), &Translations::languageChanged, this, &AllPaymentState::changed);
    connect(&UnrecordedPayments::instance(), &UnrecordedPayments::keptPaymentRecorded, this,
            &AllPaymentState::recordedByLaterTry);
}

AllPaymentState::~AllPaymentState() {
    // "Go back again to leave" means nothing once the page is gone.
    if (m_leaveSnack) Messenger::instance().hideSnackbarOf(m_leaveSnack);
    if (m_holder) m_holder->clearProvider();
    // A checkout that closes is either recorded, kept as a paid payment waiting to be recorded,
    // or was never paid: its saved parameters must not let a return page record it later.
    Utils::clearPayParams();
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

QString AllPaymentState::shownFinalAmount() const { return Utils::shownPrice(m_finalAmount, Utils::AmountForm::AsHeld); }

QString AllPaymentState::shownPrice() const { return Utils::shownPrice(m_price, Utils::AmountForm::AsHeld); }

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
    m_checkout = Checkout{{m_payType, m_producerId, m_itemId, m_title, m_typeId, m_videoType, m_subVideoType},
                          Constant::currency.value_or(QString()),
                          {}};
    UnrecordedPayments &kept = UnrecordedPayments::instance();
    std::optional<UnrecordedPayment> paid =
        m_resumeOrderId.isEmpty() ? kept.forPurchase(m_payType, m_itemId) : kept.find(m_resumeOrderId);
    if (paid && paid->userId == Constant::userID.value_or(QString())) {
        co_await resume(*paid);
        co_return;
    }
    // Other purchases paid earlier and still unrecorded get another try meanwhile.
    core::spawn(kept.retryAll(), "AllPayment retry kept payments");
    setFinalAmount(m_price);
    m_checkout.orderId = Utils::generateRandomOrderID();
    m_holder->setCurrentPayParams(m_checkout.currency, m_itemId, m_title, m_payType,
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

QCoro::Task<> AllPaymentState::resume(UnrecordedPayment kept) {
    QPointer<AllPaymentState> self(this);
    // The purchase is the one that was paid, under the order id it was paid with.
    m_checkout = Checkout{static_cast<const PurchaseItem &>(kept), Constant::currency.value_or(QString()), kept.orderId};
    m_finalAmount = kept.amount;
    m_appliedCoupon = kept.coupon;
    m_unrecorded = kept;
    m_ready = true;
    std::optional<InFlightGuard::Pass> pass = m_attempt.tryEnter();
    emit changed();
    co_await record(kept, true);
    pass.reset();
    if (self) emit changed();
}

UnrecordedPayment AllPaymentState::currentPayment(const QString &gateway) const {
    return UnrecordedPayment{static_cast<const PurchaseItem &>(m_checkout), Constant::userID.value_or(QString()),
                             m_checkout.orderId, gateway, m_finalAmount, m_appliedCoupon};
}

void AllPaymentState::openPayment(const QString &gateway) { core::spawn(pay(gateway), "AllPayment openPayment"); }

QCoro::Task<> AllPaymentState::pay(QString gateway) {
    if (!m_ready || m_unrecorded) co_return;
    // A checkout left open from before the switch to the kids profile starts no payment.
    if (PaymentGate::refusesPayment()) co_return;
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
    if (result.metaType() != QMetaType::fromType<bool>() || !result.toBool()) {
        // Not paid: nothing of this attempt may be recorded later from the saved parameters.
        Utils::clearPayParams();
        co_return;
    }
    Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("Payment success"), false);
    co_await record(currentPayment(gateway.name), true);
}

QCoro::Task<> AllPaymentState::openCash() {
    if (!PageGuard(this)) co_return;
    // The cash gateway reads the amount the holder keeps for it; it lives with this page.
    if (!m_cash) m_cash = new CashPayment(this);
    co_await m_cash->openPayment();
}

QCoro::Task<> AllPaymentState::record(UnrecordedPayment payment, bool paid) {
    QPointer<AllPaymentState> self(this);
    const bool plan = payment.payType == kPackage;
    // A payment taken earlier (by another checkout, or before a failed recording): once it is
    // recorded the viewer is told so, since no payment step of theirs led here.
    const bool keptBefore = m_unrecorded.has_value();
    UnrecordedPayments &kept = UnrecordedPayments::instance();
    if (paid) {
        // Kept before it is sent: whatever happens next (a failure, the page or the program
        // closing), the payment is recorded later rather than lost.
        kept.keep(payment);
        m_unrecorded = payment;
        emit changed();
    }
    UnrecordedPayments::Result result;
    {
        OverlayScope overlay;
        result = co_await kept.record(payment, paid);
    }
    if (!self) co_return;
    if (result.outcome == UnrecordedPayments::Outcome::Recorded) {
        m_isPaid = true;
        m_unrecorded.reset();
        if (keptBefore) Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("payment_recorded"), true);
        emit changed();
        co_await afterRecorded(plan);
        co_return;
    }
    if (result.outcome == UnrecordedPayments::Outcome::Failed) {
        Utils::showSnackbar(QStringLiteral("fail"),
                            paid ? QStringLiteral("payment_not_recorded") : QStringLiteral("purchase_failed"), true);
    } else {
        m_isPaid = false;
        if (plan) Utils::showSnackbar(QStringLiteral("info"), result.message, false);
        else Utils::showToast(result.message);
    }
    emit changed();
}

QCoro::Task<> AllPaymentState::afterRecorded(bool plan) {
    QPointer<AllPaymentState> self(this);
    // The main frame opened next builds its rows anew, with the purchase's tags and the
    // continue-watching row as they now are.
    Holders::sectionData()->clearOldData();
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
    // The viewer lands on the title they rented, over a main frame built anew.
    const PurchaseItem rented = m_checkout;
    if (nav.canPop()) {
        // The opener gets true first; the main frame then replaces whatever is left.
        nav.closeRoute(nav.routeOf(this), true);
        core::spawn(Utils::redirectToMainPage(nav.currentPage()), "AllPayment main frame");
    } else {
        core::spawn(Utils::redirectToMainPage(this), "AllPayment main frame");
    }
    QObject *mainFrame = nav.currentPage();
    core::spawn(Utils::openDetails(mainFrame, QString(), rented.subVideoType.toLongLong(), rented.typeId.toLongLong(),
                                   rented.itemId.toLongLong(), rented.videoType.toLongLong()),
                "AllPayment rented title");
}

void AllPaymentState::recordedByLaterTry(const QString &orderId) {
    // While this page's own try runs, that try learns the outcome itself.
    if (!m_unrecorded || m_unrecorded->orderId != orderId || busy()) return;
    const bool plan = m_unrecorded->payType == kPackage;
    m_unrecorded.reset();
    m_isPaid = true;
    if (m_leaveSnack) Messenger::instance().hideSnackbarOf(std::exchange(m_leaveSnack, 0));
    Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("payment_recorded"), true);
    emit changed();
    core::spawn(afterRecorded(plan), "AllPayment recorded by a later try");
}

void AllPaymentState::retryRecording() {
    if (!m_unrecorded) return;
    if (m_leaveSnack) Messenger::instance().hideSnackbarOf(std::exchange(m_leaveSnack, 0));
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
    if (PaymentGate::refusesPayment()) co_return;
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
        m_appliedCoupon = m_strCouponCode;
        setFinalAmount(couponAmountText(result.discountAmount.value_or(0.0)));
    }
    Utils::showToast(reply.message.value_or(QString()));
}

void AllPaymentState::removeCoupon() {
    if (couponLocked()) return;
    m_strCouponCode.clear();
    m_appliedCoupon.clear();
    emit couponFieldCleared();
    setFinalAmount(m_price);
    if (PageGuard(this)) Utils::showToast(Translations::instance().text(QStringLiteral("coupon_removed")));
}

bool AllPaymentState::holdLeaving() {
    if (!m_unrecorded || m_leaveWarned) return false;
    m_leaveWarned = true;
    // It stays until the viewer's next step: gone after two seconds, the first back request
    // looked ignored.
    m_leaveSnack = Messenger::instance().showLastingSnackbar(QStringLiteral("info"),
                                                             QStringLiteral("payment_kept_on_leave"), true);
    return true;
}

void AllPaymentState::backRequested() {
    if (holdLeaving()) return;
    if (m_leaveSnack) Messenger::instance().hideSnackbarOf(std::exchange(m_leaveSnack, 0));
    Navigator &nav = Navigator::instance();
    if (nav.canPop()) nav.popRouteOf(this, m_isPaid);
}

