#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The hosted checkout page of a card gateway, which the backend creates for one attempt.
class GatewayCheckout {
public:
    struct Gateway {
        QString name;         // "paypal", "stripe": also the label of the recorded transaction
        QString pathWord;     // the backend's creation operation
        QString failureText;  // shown when the backend names no checkout page
    };
    // The two card gateways; nothing for any other name.
    static std::optional<Gateway> byName(const QString &name);

    // Asks the backend for a checkout of `amount` in `currency` and answers the address of its
    // page, empty when the reply names none (whatever its HTTP status). Fails with
    // core::TransportError when no reply came, and with core::FormatError when the reply is not a
    // JSON object or its "url" is not a text. The address carries the checkout's token: it is
    // never traced.
    static QCoro::Task<QString> create(QString pathWord, QString amount, QString currency, QString title);
};
