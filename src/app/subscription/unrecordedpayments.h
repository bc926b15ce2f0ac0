#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <chrono>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

#include "core/clock.h"

// What a checkout sells: the same for the checkout on show and for a payment kept to be recorded.
struct PurchaseItem {
    QString payType;  // "Package" or "Rent"
    QString producerId;
    QString itemId;
    std::optional<QString> title;
    QString typeId;
    QString videoType;
    QString subVideoType;
};

// A purchase a gateway has taken the money for, as it is to be recorded with the backend.
struct UnrecordedPayment : PurchaseItem {
    QString userId;  // the viewer who paid: only their session records it
    QString orderId;  // the transaction id: the same for every try, so a purchase is recorded once
    QString gateway;  // empty on the free path
    QString amount;
    QString coupon;  // an applied coupon's code; empty without one
};

// Paid purchases the backend has not recorded yet, kept in the settings store so that neither
// leaving the checkout nor quitting the program loses them. Each stays until the backend takes
// it; they are tried again when a checkout opens, when the program starts, and every
// kRetryEvery while the signed-in viewer has one, so a backend that comes back after a hang
// records them without the viewer doing anything.
//
// Every recording of a purchase goes through record(), which never posts one order twice at the
// same time: a second caller waits for the first and learns its outcome.
class UnrecordedPayments : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Recorded, Refused, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString message;  // the backend's message when it refused
    };

    static constexpr std::chrono::seconds kRetryEvery{30};

    static UnrecordedPayments &instance();

    QList<UnrecordedPayment> all() const;
    std::optional<UnrecordedPayment> find(const QString &orderId) const;
    // The signed-in viewer's kept payment for this purchase, if any.
    std::optional<UnrecordedPayment> forPurchase(const QString &payType, const QString &itemId) const;
    void keep(const UnrecordedPayment &payment);
    void forget(const QString &orderId);

    // Records the purchase with the backend. `kept`: it is a kept payment, forgotten once
    // recorded (and already recorded when it is no longer kept after waiting for another try).
    QCoro::Task<Result> record(UnrecordedPayment payment, bool kept);
    // Records the signed-in viewer's kept payments one after another; what fails stays kept
    // and is tried again later.
    QCoro::Task<> retryAll();

signals:
    // An order's recording has ended, whatever its outcome.
    void settled(const QString &orderId);
    // A kept payment was recorded away from its checkout: the pages on show still offer the
    // purchase as not made.
    void keptPaymentRecorded(const QString &orderId, const QString &payType, const QString &itemId);
    // A payment was kept or forgotten: what is offered for payment may change.
    void keptChanged();

private:
    explicit UnrecordedPayments(QObject *parent = nullptr);
    void save(const QList<UnrecordedPayment> &payments);
    // Arms the next try while the signed-in viewer has a payment kept.
    void scheduleRetry();

    QSet<QString> m_posting;
    core::ClockTimer *m_retry;
};
