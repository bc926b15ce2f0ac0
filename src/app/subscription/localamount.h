#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>

// What a cash payment costs in the viewer's own currency: the country comes from the viewer's IP
// address (three lookup services asked in turn), the currency from the country, and the amount
// from the exchange rate against the US dollar. Every failure ends in the US dollar or in the
// amount unconverted; nothing here throws.
class LocalAmount {
public:
    static constexpr std::chrono::milliseconds kLookupLimit{5000};
    // The exchange-rate request's limit: without one, a service that never answers would keep
    // the cash dialog from ever opening.
    static constexpr std::chrono::milliseconds kRateLimit{15000};

    // The roots of the services: the build settings, unless the environment names others
    // (VELMORA_GEO1_URL, VELMORA_GEO2_URL, VELMORA_GEO3_URL, VELMORA_EXCHANGE_URL: https, or
    // plain http on the loopback only, for a local stand-in).
    struct Services {
        QUrl geo1, geo2, geo3, exchange;
        static Services fromEnvironment();
    };

    QString currency = QStringLiteral("USD");
    QString symbol = QStringLiteral("$");
    QString amount;

    // The currency code and symbol of a country code (upper case); the US dollar for any other.
    static LocalAmount forCountry(const QString &country, const QString &amount);
    // rate × amount with exactly two decimals; an unreadable amount counts as 0.
    static QString convert(const QString &amount, double rate);

    // `finalAmount` is the amount to pay in the plan's currency ("0" when empty).
    static QCoro::Task<LocalAmount> getLocalAmount(QString finalAmount, Services services = Services::fromEnvironment());

    bool operator==(const LocalAmount &) const = default;
};
