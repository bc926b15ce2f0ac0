/*
 * Declares the payment state once for two audiences. QML sees read-only properties that share the
 * changed signal, so a single notification refreshes them together, and it can act only through
 * the invokable setters. C++ callers use the typed accessors and start the requests, which are not
 * invokable from QML. The flags tell which kind of request is running, and the models hold the
 * replies for the caller to judge.
 */
#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/couponmodel.h"
#include "model/paymentoptionmodel.h"
#include "model/successmodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"

// The payment in progress: the gateways the backend offers, the coupon check, the recording of
// a plan purchase or a rental, and the parameters of the payment (also saved to the settings,
// so the success page can read them back).
class PaymentProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool payLoading READ payLoading NOTIFY changed)
    Q_PROPERTY(bool couponLoading READ couponLoading NOTIFY changed)
    Q_PROPERTY(QString finalAmount READ finalAmount NOTIFY changed)
    Q_PROPERTY(QVariant payType READ payTypeValue NOTIFY changed)
    Q_PROPERTY(QVariant itemId READ itemIdValue NOTIFY changed)
    Q_PROPERTY(QVariant itemTitle READ itemTitleValue NOTIFY changed)
    Q_PROPERTY(QVariant paymentId READ paymentIdValue NOTIFY changed)
    Q_PROPERTY(QVariant currency READ currencyValue NOTIFY changed)
    Q_PROPERTY(QVariantMap paymentOptionModel READ paymentOptionModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap couponModel READ couponModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap successModel READ successModelValue NOTIFY changed)
public:
    // The parent deliberately has no default value: Qt prefers a default constructor over create()
    // for a QML singleton, so adding one would give QML an instance of its own, apart from the one
    // in Holders.
    explicit PaymentProvider(QObject *parent);
    // The QML engine calls this to obtain the singleton; both arguments are ignored.
    static PaymentProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    bool payLoading() const { return m_payLoading; }
    bool couponLoading() const { return m_couponLoading; }
    // Kept and returned as text, exactly as it was given; no rounding or number parsing happens in
    // this class.
    const QString &finalAmount() const { return m_finalAmount; }
    // From here to paymentId the values are nullopt until setCurrentPayParams runs and again after
    // clearProvider, so test them before dereferencing.
    const std::optional<QString> &payType() const { return m_payType; }
    const std::optional<QString> &itemId() const { return m_itemId; }
    const std::optional<QString> &itemTitle() const { return m_itemTitle; }
    // typeId, videoType and productPackage have no matching property: only C++ code can read them.
    const std::optional<QString> &typeId() const { return m_typeId; }
    const std::optional<QString> &videoType() const { return m_videoType; }
    const std::optional<QString> &productPackage() const { return m_productPackage; }
    const std::optional<QString> &currency() const { return m_currency; }
    const std::optional<QString> &paymentId() const { return m_paymentId; }
    const PaymentOptionModel &paymentOptionModel() const { return m_paymentOptionModel; }
    const CouponModel &couponModel() const { return m_couponModel; }
    const SuccessModel &successModel() const { return m_successModel; }

    // Each holds its reply whatever the status; the caller reads status and message.
    QCoro::Task<> getPaymentOption();
    // Takes its texts by value so they can be moved into the request, which may outlive the
    // caller's own strings. The same holds for the requests below.
    QCoro::Task<> applyPackageCouponCode(std::optional<QString> couponCode, QString packageId);
    QCoro::Task<> applyRentCouponCode(std::optional<QString> couponCode, QString videoId, QString typeId,
                                      QString videoType, QString price);
    // Records a package purchase. The reply lands in successModel, where addRentTransaction puts
    // its own, so read it before starting another transaction.
    QCoro::Task<> addTransaction(QString packageId, rec::Json description, QString price, QString transactionId,
                                 std::optional<QString> couponCode);
    QCoro::Task<> addRentTransaction(QString producerId, QString videoId, QString price, QString typeId,
                                     QString videoType, QString subVideoType, QString transactionId,
                                     rec::Json description, std::optional<QString> couponCode);

    // Stores the payment parameters (the price as finalAmount), saves them to the settings and
    // notifies.
    void setCurrentPayParams(const QString &currency, const QString &itemId,
                             const std::optional<QString> &itemTitle,
                             const QString &payType, const QString &paymentId, const QString &price,
                             const QString &productPackage, const QString &typeId, const QString &videoType);
    // Call it after setCurrentPayParams, which overwrites the amount with the price.
    Q_INVOKABLE void setFinalAmount(const QString &amount);
    // Raises the flag used by getPaymentOption; there is no counterpart that lowers it, and
    // clearProvider leaves it alone.
    Q_INVOKABLE void setLoading();
    // Stores nothing; notifies.
    Q_INVOKABLE void setSelectedPayment(const QString &gateway);
    // Forgets the payment in progress and the option and transaction replies; the coupon reply
    // and the flags stay.
    void clearProvider();

private:
    // These getters serve the properties above. They turn nullopt into undefined and the models
    // into maps, forms that C++ callers do not need.
    QVariant payTypeValue() const;
    QVariant itemIdValue() const;
    QVariant itemTitleValue() const;
    QVariant paymentIdValue() const;
    QVariant currencyValue() const;
    QVariantMap paymentOptionModelValue() const;
    QVariantMap couponModelValue() const;
    QVariantMap successModelValue() const;

    PaymentOptionModel m_paymentOptionModel;
    CouponModel m_couponModel;
    // Shared by package and rental transactions: it holds one reply, not one of each kind.
    SuccessModel m_successModel;
    // Separate flags let a page show a coupon check or a running transaction without marking the
    // gateway list as loading.
    bool m_loading = false;
    bool m_payLoading = false;
    bool m_couponLoading = false;
    // Not optional, unlike the parameters below: "no amount" is the empty string.
    QString m_finalAmount;
    std::optional<QString> m_payType;
    std::optional<QString> m_itemId;
    std::optional<QString> m_itemTitle;
    std::optional<QString> m_typeId;
    std::optional<QString> m_videoType;
    std::optional<QString> m_productPackage;
    std::optional<QString> m_currency;
    std::optional<QString> m_paymentId;
    // Belongs to m_couponModel and is passed by both coupon checks, so that a reply can be
    // recognised as outdated by a newer check of either kind.
    RequestGeneration m_couponGeneration;
};
