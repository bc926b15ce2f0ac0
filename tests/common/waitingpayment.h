#pragma once
// A plan paid through a gateway and not yet recorded by the backend, kept as a checkout keeps it.
#include <QString>
#include <optional>

#include "subscription/unrecordedpayments.h"

namespace testsupport {

inline UnrecordedPayment keepWaitingPlanPayment(const QString &userId, const QString &itemId,
                                                const std::optional<QString> &title, const QString &orderId,
                                                const QString &gateway, const QString &amount,
                                                const QString &coupon = {}) {
    UnrecordedPayment paid;
    paid.userId = userId;
    paid.payType = QStringLiteral("Package");
    paid.itemId = itemId;
    paid.title = title;
    paid.orderId = orderId;
    paid.gateway = gateway;
    paid.amount = amount;
    paid.coupon = coupon;
    UnrecordedPayments::instance().keep(paid);
    return paid;
}

}  // namespace testsupport
