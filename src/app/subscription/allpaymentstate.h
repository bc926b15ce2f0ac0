#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqml.h>
#include <optional>

#include "utils/inflightguard.h"

#include "subscription/unrecordedpayments.h"

class CashPayment;
class PaymentProvider;

// The checkout of one purchase: a plan ("Package") or the rental of a title ("Rent"). It shows
// the amount to pay with the coupon box, offers the gateways the backend enables, runs one
// payment attempt at a time (the hosted checkout in the payment web view, the free path of an
// amount of exactly "0", or the cash receipt) and records the purchase.
//
// The page records from its own copy of the purchase taken when it starts, never from the shared
// payment holder, so a second checkout opened meanwhile cannot change what this one records. The
// order id stays the same for every attempt of the page. A gateway payment whose recording fails
// is kept, in the settings store too (UnrecordedPayments): the page then offers only to record it
// again, under the same order id, so the viewer is never led to pay twice; a checkout opened later
// for the same purchase records the kept payment instead of taking a new one.
class AllPaymentState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // From the route; fixed once the page starts.
    Q_PROPERTY(QString payType READ payType WRITE setPayType NOTIFY changed)
    Q_PROPERTY(QString producerId READ producerId WRITE setProducerId NOTIFY changed)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY changed)
    Q_PROPERTY(QVariant title READ titleValue WRITE setTitleValue NOTIFY changed)
    Q_PROPERTY(QString typeId READ typeId WRITE setTypeId NOTIFY changed)
    Q_PROPERTY(QString videoType READ videoType WRITE setVideoType NOTIFY changed)
    Q_PROPERTY(QString subVideoType READ subVideoType WRITE setSubVideoType NOTIFY changed)
    Q_PROPERTY(QVariant productPackage READ productPackageValue WRITE setProductPackageValue NOTIFY changed)
    // Set only by the return page of a paid web checkout: the page records that payment under
    // this order id at once instead of starting a new checkout.
    Q_PROPERTY(QString resumeOrderId READ resumeOrderId WRITE setResumeOrderId NOTIFY changed)

    // The gateway area: a spinner until the start has ended and the options are in, then the
    // offered gateways ("paypal", "stripe", "cash", in that order) or the no-payment state.
    Q_PROPERTY(bool optionsLoading READ optionsLoading NOTIFY changed)
    Q_PROPERTY(bool noPayment READ noPayment NOTIFY changed)
    Q_PROPERTY(QStringList gateways READ gateways NOTIFY changed)
    Q_PROPERTY(bool couponShown READ couponShown NOTIFY changed)
    Q_PROPERTY(bool couponApplied READ couponApplied NOTIFY changed)
    Q_PROPERTY(QString finalAmount READ finalAmount NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
    // The amount bar: the amount to pay exactly as it will be charged ("$90.0" after a coupon),
    // and the price before the coupon.
    Q_PROPERTY(QString shownFinalAmount READ shownFinalAmount NOTIFY changed)
    Q_PROPERTY(QString shownPrice READ shownPrice NOTIFY changed)
    // An attempt runs (creation, web view, recording): the gateways and the coupon box are off.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // A confirmed gateway payment is waiting to be recorded.
    Q_PROPERTY(bool unrecorded READ unrecorded NOTIFY changed)
    Q_PROPERTY(bool isPaid READ isPaid NOTIFY changed)
public:
    explicit AllPaymentState(QObject *parent = nullptr);
    ~AllPaymentState() override;

    const QString &payType() const { return m_payType; }
    void setPayType(const QString &v) { m_payType = v; }
    const QString &producerId() const { return m_producerId; }
    void setProducerId(const QString &v) { m_producerId = v; }
    const QString &itemId() const { return m_itemId; }
    void setItemId(const QString &v) { m_itemId = v; }
    const QString &price() const { return m_price; }
    void setPrice(const QString &v) { m_price = v; }
    const std::optional<QString> &title() const { return m_title; }
    void setTitle(std::optional<QString> v) { m_title = std::move(v); }
    const QString &typeId() const { return m_typeId; }
    void setTypeId(const QString &v) { m_typeId = v; }
    const QString &videoType() const { return m_videoType; }
    void setVideoType(const QString &v) { m_videoType = v; }
    const QString &subVideoType() const { return m_subVideoType; }
    void setSubVideoType(const QString &v) { m_subVideoType = v; }
    const std::optional<QString> &productPackage() const { return m_productPackage; }
    void setProductPackage(std::optional<QString> v) { m_productPackage = std::move(v); }
    const QString &resumeOrderId() const { return m_resumeOrderId; }
    void setResumeOrderId(const QString &v) { m_resumeOrderId = v; }

    bool optionsLoading() const;
    bool noPayment() const;
    QStringList gateways() const { return m_gateways; }
    bool couponShown() const { return m_couponStatus == QLatin1String("1"); }
    bool couponApplied() const;
    const QString &finalAmount() const { return m_finalAmount; }
    QString currencySymbol() const;
    QString shownFinalAmount() const;
    QString shownPrice() const;
    bool busy() const { return m_attempt.busy(); }
    bool unrecorded() const { return m_unrecorded.has_value(); }
    bool isPaid() const { return m_isPaid; }
    const QString &orderId() const { return m_checkout.orderId; }
    const QString &strCouponCode() const { return m_strCouponCode; }
    // The code of the coupon the backend accepted; the only one that goes with the purchase.
    const QString &appliedCoupon() const { return m_appliedCoupon; }
    const std::optional<QString> &couponStatus() const { return m_couponStatus; }

    // After the first frame.
    Q_INVOKABLE void start();
    // A tap on a gateway's button; ignored while an attempt runs or a payment waits to be
    // recorded.
    Q_INVOKABLE void openPayment(const QString &gateway);
    // Records the waiting gateway payment again, under the same order id.
    Q_INVOKABLE void retryRecording();

    // The coupon box.
    Q_INVOKABLE void couponEdited(const QString &text);
    Q_INVOKABLE void couponSubmitted(const QString &text);
    Q_INVOKABLE void applyPressed();
    Q_INVOKABLE void removeCoupon();

    // The back request, which the page refuses: it closes itself with the paid flag. While a
    // payment waits to be recorded, the first request only warns that it is kept.
    Q_INVOKABLE void backRequested();

    // The amount a coupon leaves, as the shortest text that reads back as the same number, a
    // whole number with ".0" (90 → "90.0", 12.5 → "12.5").
    static QString couponAmountText(double amount);

    // The steps, for tests that await them.
    QCoro::Task<> getData();
    QCoro::Task<> pay(QString gateway);
    QCoro::Task<> applyCoupon();

signals:
    void changed();
    // The coupon field is to be emptied (after a successful check, after a removal).
    void couponFieldCleared();

private:
    // What this page records, fixed when it starts.
    struct Checkout : PurchaseItem {
        QString currency;
        QString orderId;
    };

    QVariant titleValue() const { return m_title ? QVariant(*m_title) : QVariant(); }
    void setTitleValue(const QVariant &v);
    QVariant productPackageValue() const { return m_productPackage ? QVariant(*m_productPackage) : QVariant(); }
    void setProductPackageValue(const QVariant &v);

    // Records a kept payment of this purchase instead of starting a new checkout.
    QCoro::Task<> resume(UnrecordedPayment kept);
    QCoro::Task<> runAttempt(QString gateway);
    QCoro::Task<> openGatewayWebview(QString gateway);
    QCoro::Task<> openCash();
    // This purchase as it is recorded when paid through `gateway` now.
    UnrecordedPayment currentPayment(const QString &gateway) const;
    // Records the purchase; `paid` tells that a gateway has taken the money: a failure then keeps
    // exactly this payment waiting to be recorded again.
    QCoro::Task<> record(UnrecordedPayment payment, bool paid);
    // A payment waits to be recorded: the first leave request warns instead of leaving.
    bool holdLeaving();
    QCoro::Task<> afterRecorded(bool plan);
    // The kept payment of this page was recorded by a try made away from it: the page goes on
    // as after its own, and never posts that order again.
    void recordedByLaterTry(const QString &orderId);
    void setFinalAmount(const QString &amount);
    // The amount of a running attempt, or of a payment waiting to be recorded, is settled.
    bool couponLocked() const { return busy() || m_unrecorded.has_value(); }

    QPointer<PaymentProvider> m_holder;  // the holders may go first when the window closes
    QString m_payType;
    QString m_producerId;
    QString m_itemId;
    QString m_price;
    std::optional<QString> m_title;
    QString m_typeId;
    QString m_videoType;
    QString m_subVideoType;
    std::optional<QString> m_productPackage;
    QString m_resumeOrderId;

    Checkout m_checkout;
    QString m_finalAmount;
    QString m_strCouponCode;
    std::optional<QString> m_couponStatus;
    bool m_started = false;
    bool m_ready = false;       // the start has ended: the gateway area shows what it holds
    bool m_optionsOk = false;
    QStringList m_gateways;
    bool m_isPaid = false;
    std::optional<UnrecordedPayment> m_unrecorded;
    QString m_appliedCoupon;
    bool m_leaveWarned = false;
    int m_leaveSnack = 0;  // the serial of the lasting "go back again to leave" message
    InFlightGuard m_attempt;
    CashPayment *m_cash = nullptr;
};
