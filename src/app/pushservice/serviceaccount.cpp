/*
 * Reads a service-account key from parsed JSON and signs the JWT that is exchanged for an access
 * token. fromJson checks the fields and the token address before it returns an account;
 * signedAssertion uses the account's e-mail, key and token address without repeating those checks.
 * Both report unusable credentials as core::FormatError.
 */
#include "pushservice/serviceaccount.h"

#include <jwt.h>

#include <QHostAddress>
#include <cstdlib>
#include <memory>

#include "core/errors.h"

namespace push {

namespace {
// A key that is absent, not text or empty is treated the same; the error names the key, not its
// value.
QString requiredText(const nlohmann::ordered_json &json, const char *key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string() || it->get<std::string>().empty())
        throw core::FormatError(std::string("the push credentials have no \"") + key + "\"");
    return QString::fromStdString(it->get<std::string>());
}
}  // namespace

bool isSafeServiceUrl(const QUrl &url) {
    // An address that carries a user name or password is refused even over https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

ServiceAccount ServiceAccount::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object()) throw core::FormatError("the push credentials are not a JSON object");
    if (requiredText(json, "type") != QLatin1String("service_account"))
        throw core::FormatError("the push credentials are not a service-account key");
    ServiceAccount account;
    account.clientEmail = requiredText(json, "client_email");
    account.clientId = requiredText(json, "client_id");
    account.privateKeyPem = requiredText(json, "private_key");
    const auto uri = json.find("token_uri");
    // A token_uri that is absent or not text falls back to the default, while an empty text is
    // kept and then refused by the check below.
    account.tokenUri = QUrl(uri != json.end() && uri->is_string() ? QString::fromStdString(uri->get<std::string>())
                                                                    : QStringLiteral("https://oauth2.googleapis.com/token"));
    if (!isSafeServiceUrl(account.tokenUri))
        throw core::FormatError("the push credentials' token address must use https");
    const auto project = json.find("project_id");
    if (project != json.end() && project->is_string()) account.projectId = QString::fromStdString(project->get<std::string>());
    return account;
}

QByteArray signedAssertion(const ServiceAccount &account, const QString &scope, qint64 issuedAtSecs) {
    jwt_t *raw = nullptr;
    if (jwt_new(&raw) != 0) throw std::bad_alloc();
    // Owns the token from here on, so the throws below release it too.
    const std::unique_ptr<jwt_t, decltype(&jwt_free)> jwt(raw, &jwt_free);
    const QByteArray email = account.clientEmail.toUtf8();
    const QByteArray audience = account.tokenUri.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray scopeText = scope.toUtf8();
    const QByteArray key = account.privateKeyPem.toUtf8();
    // The first failing call ends the chain. With issuedAtSecs 1000 the claims are iat 1000 and
    // exp 4600; aud is the account's token address.
    const bool built = jwt_add_grant(raw, "iss", email.constData()) == 0 &&
                       jwt_add_grant(raw, "scope", scopeText.constData()) == 0 &&
                       jwt_add_grant(raw, "aud", audience.constData()) == 0 &&
                       jwt_add_grant_int(raw, "iat", static_cast<long>(issuedAtSecs)) == 0 &&
                       jwt_add_grant_int(raw, "exp", static_cast<long>(issuedAtSecs + 3600)) == 0 &&
                       jwt_set_alg(raw, JWT_ALG_RS256, reinterpret_cast<const unsigned char *>(key.constData()),
                                   static_cast<int>(key.size())) == 0;
    if (!built) throw core::FormatError("the push credentials' key cannot sign");
    // Signing takes place here, so a key that jwt_set_alg accepted can still fail at this point.
    char *encoded = jwt_encode_str(raw);
    if (!encoded) throw core::FormatError("the push credentials' key cannot sign");
    // The C string belongs to the caller: it is copied first, then freed.
    QByteArray assertion(encoded);
    std::free(encoded);
    return assertion;
}

}  // namespace push
