/*
 * Maps a gateway name to its backend operation and failure text, then posts a payment's amount,
 * currency and title to such an operation and reads the page address out of the JSON reply.
 */
#include "subscription/gatewaycheckout.h"

#include <QUrlQuery>

#include "core/record.h"
#include "core/trace.h"
#include "webservice/dioclient.h"
#include "webservice/httpclient.h"

namespace {
struct CheckoutJson {
    // Optional, so that a reply without the key still parses and create can answer an empty
    // address instead of failing.
    std::optional<QString> url;
    static constexpr auto fields = std::tuple{rec::field("url", &CheckoutJson::url)};
};
}  // namespace

std::optional<GatewayCheckout::Gateway> GatewayCheckout::byName(const QString &name) {
    // The names are matched exactly, case included: "PayPal" finds no gateway.
    if (name == QLatin1String("paypal"))
        return Gateway{name, QStringLiteral("create_paypal_checkout"), QStringLiteral("Unable to create PayPal payment")};
    if (name == QLatin1String("stripe"))
        return Gateway{name, QStringLiteral("create_stripe_checkout"), QStringLiteral("Unable to create Stripe payment")};
    return std::nullopt;
}

QCoro::Task<QString> GatewayCheckout::create(QString pathWord, QString amount, QString currency, QString title) {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("amount"), amount);
    form.addQueryItem(QStringLiteral("currency"), currency);
    form.addQueryItem(QStringLiteral("title"), title);
    const HttpReply reply = co_await HttpClient::postForm(DioClient::instance().operationUrl(pathWord), form);
    TRACE(pathWord, QStringLiteral("HTTP %1").arg(reply.status));
    // Read whatever the status: an error reply that is a JSON object without "url" ends as an
    // empty address.
    const CheckoutJson checkout = rec::readReply<CheckoutJson>(reply.body);
    co_return checkout.url.value_or(QString());
}
