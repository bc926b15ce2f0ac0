/*
 * Finds the viewer's country through up to three lookups, picks one of five local currencies or
 * the US dollar for it, and multiplies the amount by that currency's dollar rate. getLocalAmount
 * runs these steps in order; askCountry turns its failures into "no answer", so that the next
 * service can be asked. The result is built before the rate is requested, so there is an amount to
 * show whichever way that request ends.
 */
#include "subscription/localamount.h"

#include <cmath>

#include "buildconfig.h"
#include "core/record.h"
#include "core/trace.h"
#include "webservice/httpclient.h"

namespace {

// The country fields of the three lookup replies.
struct GeoReply {
    std::optional<QString> countryCode;
    std::optional<QString> country;
    static constexpr auto fields =
        std::tuple{rec::field("country_code", &GeoReply::countryCode), rec::field("country", &GeoReply::country)};
};

struct RatesReply {
    // Kept as raw JSON because its keys are currency codes, looked up by name once the currency is
    // known.
    std::optional<rec::AnyJson> rates;
    static constexpr auto fields = std::tuple{rec::anyJson("rates", &RatesReply::rates)};
};

// An unset variable gives a URL without a host and so falls back to the configured root, as does
// plain http to any host but the loopback.
QUrl service(const char *configured, const char *variable) {
    const QUrl override(qEnvironmentVariable(variable).trimmed());
    const bool loopback = override.host() == QLatin1String("127.0.0.1") || override.host() == QLatin1String("localhost");
    if (override.isValid() && !override.host().isEmpty() &&
        (override.scheme() == QLatin1String("https") || (override.scheme() == QLatin1String("http") && loopback)))
        return override;
    return QUrl(QString::fromUtf8(configured));
}

// Trailing slashes of the root are dropped because `path` brings its own: "/api/" and "/json" give
// "/api/json", and a bare "/" with "/json" gives "/json".
QUrl withPath(QUrl root, const QString &path) {
    QString base = root.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    root.setPath(base + path);
    return root;
}

// The country one lookup service gives; nullopt when it fails or gives none of its key.
QCoro::Task<std::optional<QString>> askCountry(QUrl url, bool countryKey) {
    // A timeout, a lost connection or an unreadable body ends in the catch below and becomes
    // nullopt, so the caller needs no handling of its own.
    try {
        const HttpReply reply = co_await HttpClient::getWithin(url, LocalAmount::kLookupLimit);
        if (reply.status != 200) co_return std::nullopt;
        const GeoReply geo = rec::readReply<GeoReply>(reply.body);
        // The third service is read by "country", the first two by "country_code". Upper case
        // matters afterwards: forCountry compares the codes exactly.
        const std::optional<QString> &value = countryKey ? geo.country : geo.countryCode;
        // A reply without the key stands for the United States.
        co_return value ? value->toUpper() : QStringLiteral("US");
    } catch (const std::exception &e) {
        // The address and the reply say where the viewer is: neither is written down.
        TRACE("country lookup failed", QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// Applied before anything else, so that the fallbacks too show "0" and not a blank.
QString orZero(const QString &amount) { return amount.isEmpty() ? QStringLiteral("0") : amount; }

}  // namespace

LocalAmount::Services LocalAmount::Services::fromEnvironment() {
    return {service(buildconfig::geoService1, "VELMORA_GEO1_URL"), service(buildconfig::geoService2, "VELMORA_GEO2_URL"),
            service(buildconfig::geoService3, "VELMORA_GEO3_URL"),
            service(buildconfig::exchangeService, "VELMORA_EXCHANGE_URL")};
}

LocalAmount LocalAmount::forCountry(const QString &country, const QString &amount) {
    struct Entry {
        const char *country, *currency;
        const char16_t *symbol;
    };
    static constexpr Entry kTable[] = {{"NG", "NGN", u"₦"}, {"GH", "GHS", u"GH₵"}, {"KE", "KES", u"KSh"},
                                       {"ZA", "ZAR", u"R"},  {"GB", "GBP", u"£"}};
    // Starts as "USD" and "$" from the member defaults, which stay when no row of the table
    // matches.
    LocalAmount local;
    local.amount = amount;
    for (const Entry &e : kTable) {
        if (country == QLatin1String(e.country)) {
            local.currency = QString::fromLatin1(e.currency);
            local.symbol = QString::fromUtf16(e.symbol);
        }
    }
    return local;
}

QString LocalAmount::convert(const QString &amount, double rate) {
    bool ok = false;
    double value = amount.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) value = 0;
    return QString::number(rate * value, 'f', 2);
}

QCoro::Task<LocalAmount> LocalAmount::getLocalAmount(QString finalAmount, Services services) {
    const QString amount = orZero(finalAmount);
    // "US" also means "not known yet": while the country is still "US" the next service is asked,
    // so a viewer who really is there goes through all three. With the limits of 5 seconds each
    // and 15 for the rate, the whole can take about 30 seconds.
    QString country = QStringLiteral("US");
    if (auto found = co_await askCountry(withPath(services.geo1, QStringLiteral("/json/")), false)) country = *found;
    if (country == QLatin1String("US")) {
        if (auto found = co_await askCountry(withPath(services.geo2, QStringLiteral("/")), false)) country = *found;
    }
    if (country == QLatin1String("US")) {
        if (auto found = co_await askCountry(withPath(services.geo3, QStringLiteral("/json")), true)) country = *found;
    }
    LocalAmount local = forCountry(country, amount);
    try {
        const HttpReply reply =
            co_await HttpClient::getWithin(withPath(services.exchange, QStringLiteral("/v6/latest/USD")), kRateLimit);
        // Another status keeps the local currency with the amount unconverted.
        if (reply.status != 200) co_return local;
        const RatesReply rates = rec::readReply<RatesReply>(reply.body);
        // Thrown to reach the catch below, which falls back to US dollars.
        if (!rates.rates || !rates.rates->is_object()) throw std::runtime_error("the reply has no rates");
        double rate = 1;  // no rate for the currency: the amount as it is
        const auto it = rates.rates->find(local.currency.toStdString());
        if (it != rates.rates->end()) {
            if (!it->is_number()) throw std::runtime_error("a rate that is not a number");
            rate = it->get<double>();
        }
        // Runs without a rate too, so the amount still gets its two decimals: "10" becomes
        // "10.00".
        local.amount = convert(amount, rate);
    } catch (const std::exception &e) {
        TRACE("exchange rate failed", QString::fromUtf8(e.what()));
        // The fresh object puts the currency and symbol back to "USD" and "$" together; it also
        // empties the amount, which is therefore set again.
        local = LocalAmount();
        local.amount = amount;
    }
    co_return local;
}
