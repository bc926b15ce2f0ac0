/*
 * Carries a payment from the gateway list to the recorded transaction, for a package or a rental.
 * The request methods are thin: each packs its arguments into a closure and hands
 * paging::loadPlain the model that takes the reply and the flag that goes with it. The coupon
 * checks share a model, a flag and a generation; the transaction calls share a model and a flag.
 * The payment parameters take a separate path: setCurrentPayParams puts them in members and
 * settings, setFinalAmount may then replace the amount, and clearProvider empties the members for
 * the next payment.
 */
#include "provider/paymentprovider.h"

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "utils/sessionutils.h"
#include "webservice/apiservice.h"

namespace {
// An invalid QVariant reaches QML as undefined, so a page can tell a value that was not set from
// an empty one: nullopt gives undefined, an empty string stays a string.
QVariant orUndefined(const std::optional<QString> &value) { return value ? QVariant(*value) : QVariant(); }
}  // namespace

PaymentProvider::PaymentProvider(QObject *parent) : Holder(parent) {}

// Gives QML the object the C++ side reaches through Holders, so both work on the same payment;
// constructing one here would split the state.
PaymentProvider *PaymentProvider::create(QQmlEngine *, QJSEngine *) { return Holders::payment(); }

QCoro::Task<> PaymentProvider::getPaymentOption() {
    // setLoading raises this same flag, so a page can show the wait before it starts the request.
    return paging::loadPlain<ApiService>(this, m_paymentOptionModel, &m_loading, {.resetEnvelope = false},
                                         "getPaymentOption", [](ApiService &api) { return api.getPaymentOption(); });
}

QCoro::Task<> PaymentProvider::applyPackageCouponCode(std::optional<QString> couponCode, QString packageId) {
    // This is a plain function, not a coroutine: its parameters die as soon as loadPlain hands
    // back the task. The closure therefore has to own the texts; captured by reference, they would
    // be gone when a suspended request came to read them.
    return paging::loadPlain<ApiService>(
        this, m_couponModel, &m_couponLoading, {.resetEnvelope = false, .generation = &m_couponGeneration},
        "applyPackageCouponCode",
        [couponCode = std::move(couponCode), packageId = std::move(packageId)](ApiService &api) {
            // A missing code is passed on as an empty text, so nullopt and an empty code make the
            // same request.
            return api.applyPackageCoupon(couponCode.value_or(QString()), packageId);
        });
}

QCoro::Task<> PaymentProvider::applyRentCouponCode(std::optional<QString> couponCode, QString videoId,
                                                   QString typeId, QString videoType, QString price) {
    // Model, flag and generation are those of the package check, because a code tried on a package
    // and one tried on a rental compete for the same result. With a generation each, neither could
    // outdate the other.
    return paging::loadPlain<ApiService>(
        this, m_couponModel, &m_couponLoading, {.resetEnvelope = false, .generation = &m_couponGeneration},
        "applyRentCouponCode",
        [couponCode = std::move(couponCode), videoId = std::move(videoId), typeId = std::move(typeId),
         videoType = std::move(videoType), price = std::move(price)](ApiService &api) {
            return api.applyRentCoupon(couponCode.value_or(QString()), videoId, typeId, videoType, price);
        });
}

QCoro::Task<> PaymentProvider::addTransaction(QString packageId, rec::Json description, QString price,
                                              QString transactionId, std::optional<QString> couponCode) {
    return paging::loadPlain<ApiService>(
        this, m_successModel, &m_payLoading, {.resetEnvelope = false}, "addTransaction",
        [packageId = std::move(packageId), description = std::move(description), price = std::move(price),
         transactionId = std::move(transactionId), couponCode = std::move(couponCode)](ApiService &api) {
            // Unlike in the coupon checks, the optional goes through whole, which keeps "no
            // coupon" distinct from an empty code.
            return api.addTransaction(packageId, description, price, transactionId, couponCode);
        });
}

QCoro::Task<> PaymentProvider::addRentTransaction(QString producerId, QString videoId, QString price, QString typeId,
                                                  QString videoType, QString subVideoType, QString transactionId,
                                                  rec::Json description, std::optional<QString> couponCode) {
    return paging::loadPlain<ApiService>(
        this, m_successModel, &m_payLoading, {.resetEnvelope = false}, "addRentTransaction",
        [producerId = std::move(producerId), videoId = std::move(videoId), price = std::move(price),
         typeId = std::move(typeId), videoType = std::move(videoType), subVideoType = std::move(subVideoType),
         transactionId = std::move(transactionId), description = std::move(description),
         couponCode = std::move(couponCode)](ApiService &api) {
            // Most of these are plain strings, so two swapped ones still compile. The price comes
            // before typeId here, but after videoType in applyRentCoupon.
            return api.addRentTransaction(producerId, videoId, price, typeId, videoType, subVideoType, transactionId,
                                          description, couponCode);
        });
}

void PaymentProvider::setCurrentPayParams(const QString &currency, const QString &itemId,
                                          const std::optional<QString> &itemTitle,
                                          const QString &payType, const QString &paymentId, const QString &price,
                                          const QString &productPackage, const QString &typeId,
                                          const QString &videoType) {
    m_payType = payType;
    m_itemId = itemId;
    // Replaces an amount set earlier, so a discounted one has to be set after this call: price 10
    // followed by setFinalAmount("8") leaves finalAmount at 8.
    m_finalAmount = price;
    m_itemTitle = itemTitle;
    m_typeId = typeId;
    m_videoType = videoType;
    m_productPackage = productPackage;
    m_currency = currency;
    m_paymentId = paymentId;
    // A missing title is saved as an empty text, while m_itemTitle stays nullopt and QML reads
    // undefined.
    Utils::savePayParams(currency, itemId, itemTitle.value_or(QString()), payType, paymentId, price, productPackage,
                         typeId, videoType);
    // Comes last so that listeners find the members and the settings already updated.
    notifyListeners();
}

void PaymentProvider::setFinalAmount(const QString &amount) {
    // Changes the member only; the settings keep the price that setCurrentPayParams saved.
    m_finalAmount = amount;
    notifyListeners();
}

void PaymentProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void PaymentProvider::setSelectedPayment(const QString &gateway) {
    TRACE("setSelectedPayment", gateway);
    notifyListeners();
}

void PaymentProvider::clearProvider() {
    // The amount is a plain QString and ends up empty; the optionals below go back to nullopt,
    // which QML reads as undefined.
    m_finalAmount.clear();
    m_payType.reset();
    m_itemId.reset();
    m_itemTitle.reset();
    m_typeId.reset();
    m_videoType.reset();
    m_productPackage.reset();
    m_currency.reset();
    m_paymentId.reset();
    // Without fresh models the next payment would open with the previous one's gateways and
    // transaction reply.
    m_paymentOptionModel = PaymentOptionModel();
    m_successModel = SuccessModel();
}

QVariant PaymentProvider::payTypeValue() const { return orUndefined(m_payType); }
QVariant PaymentProvider::itemIdValue() const { return orUndefined(m_itemId); }
QVariant PaymentProvider::itemTitleValue() const { return orUndefined(m_itemTitle); }
QVariant PaymentProvider::paymentIdValue() const { return orUndefined(m_paymentId); }
QVariant PaymentProvider::currencyValue() const { return orUndefined(m_currency); }
// The map is built from the model at each read, so a change QML makes to its copy does not reach
// the model.
QVariantMap PaymentProvider::paymentOptionModelValue() const { return rec::toVariant(m_paymentOptionModel); }
QVariantMap PaymentProvider::couponModelValue() const { return rec::toVariant(m_couponModel); }
QVariantMap PaymentProvider::successModelValue() const { return rec::toVariant(m_successModel); }
