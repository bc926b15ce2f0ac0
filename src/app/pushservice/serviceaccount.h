#pragma once
// The messaging service's sender credentials: a service-account key file of the cloud project,
// kept outside the application (a setting names it), and the signed assertion that trades it for
// an access token.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace push {

struct ServiceAccount {
    QString clientEmail;
    QString clientId;
    QString privateKeyPem;  // PEM
    QUrl tokenUri;
    QString projectId;   // empty when the file names none

    // Throws core::FormatError naming what is missing or wrong: the type must be
    // "service_account", the e-mail, id and key present, and the token address https (plain http
    // only to a loopback host, for a local stand-in).
    static ServiceAccount fromJson(const nlohmann::ordered_json &json);
};

// The scope that allows sending messages.
inline constexpr const char *kMessagingScope = "https://www.googleapis.com/auth/firebase.messaging";

// An RS256-signed assertion for `scope`, issued at `issuedAtSecs` (Unix time) and valid one hour.
// Throws core::FormatError when the key cannot sign.
QByteArray signedAssertion(const ServiceAccount &account, const QString &scope, qint64 issuedAtSecs);

// True for https addresses and plain http to a loopback host.
bool isSafeServiceUrl(const QUrl &url);

}  // namespace push
