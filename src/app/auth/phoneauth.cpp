/*
 * Signs a user in by phone in two requests: the first has a code texted and yields a session
 * string, the second trades that string and the typed code for a user id. Both go through call(),
 * which posts JSON to an address from methodUrl() and turns network failures, refusals and
 * unusable answers into IdentityError. verifyPhoneNumber() catches that error and hands it to a
 * callback, while signInWithCredential() lets it reach the caller. The object doing this work sits
 * in one process-wide slot, built on first use and replaceable.
 */
#include "auth/phoneauth.h"

#include <QHash>
#include <QPointer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "auth/authendpoints.h"
#include "buildconfig.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/trace.h"
#include "webservice/httpclient.h"

namespace auth {

namespace {
std::unique_ptr<PhoneAuth> &slot() {
    static std::unique_ptr<PhoneAuth> auth;
    return auth;
}

const QString kNetwork = QStringLiteral("network-request-failed");

// The service's error word out of an error reply ({"error": {"message": "WORD : detail"}}).
QString errorMessage(const QByteArray &body) {
    // With exceptions switched off, a body that is not JSON parses to a discarded value, which
    // fails is_object() and gives an empty word instead of a throw.
    const auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!json.is_object() || !json.contains("error") || !json["error"].is_object()) return {};
    const auto &message = json["error"]["message"];
    return message.is_string() ? QString::fromStdString(message.get<std::string>()) : QString();
}

// A missing field, a field of another type and an empty string all come back as an empty string,
// so callers need only one isEmpty() test.
QString textField(const nlohmann::json &json, const char *key) {
    if (!json.is_object() || !json.contains(key) || !json[key].is_string()) return {};
    return QString::fromStdString(json[key].get<std::string>());
}

// The answer of one method: its JSON object, or the service's refusal.
QCoro::Task<nlohmann::json> call(QUrl url, nlohmann::json body) {
    HttpReply reply;
    try {
        reply = co_await HttpClient::post(url, QByteArray::fromStdString(body.dump()), QByteArrayLiteral("application/json"));
    } catch (const core::RequestFailure &e) {
        throw IdentityError(kNetwork, QString::fromUtf8(e.what()));
    }
    if (!reply.ok()) {
        // A refusal without a readable word still tells its status: an HTML body with status 503
        // gives the code "internal-error" and the text "HTTP 503".
        const QString message = errorMessage(reply.body);
        throw IdentityError(IdentityError::codeFor(message), message.isEmpty() ? QStringLiteral("HTTP %1").arg(reply.status) : message);
    }
    auto json = nlohmann::json::parse(reply.body.begin(), reply.body.end(), nullptr, false);
    // This catches broken JSON as well as arrays and bare values, because a failed parse is not an
    // object either. Callers can therefore look up fields at once.
    if (!json.is_object()) throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("The answer is not a JSON object"));
    co_return json;
}
}  // namespace

// Only the part before the first colon counts: "INVALID_CODE : wrong digits" is cut to
// "INVALID_CODE" and found in the table as "invalid-verification-code".
QString IdentityError::codeFor(const QString &serviceMessage) {
    const QString word = serviceMessage.section(QLatin1Char(':'), 0, 0).trimmed();
    static const QHash<QString, QString> known{
        {QStringLiteral("INVALID_PHONE_NUMBER"), QStringLiteral("invalid-phone-number")},
        {QStringLiteral("MISSING_PHONE_NUMBER"), QStringLiteral("missing-phone-number")},
        {QStringLiteral("INVALID_CODE"), QStringLiteral("invalid-verification-code")},
        {QStringLiteral("MISSING_CODE"), QStringLiteral("missing-verification-code")},
        {QStringLiteral("INVALID_SESSION_INFO"), QStringLiteral("invalid-verification-id")},
        {QStringLiteral("MISSING_SESSION_INFO"), QStringLiteral("missing-verification-id")},
        {QStringLiteral("SESSION_EXPIRED"), QStringLiteral("session-expired")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
    };
    if (word.isEmpty()) return QStringLiteral("internal-error");
    const auto it = known.constFind(word);
    if (it != known.constEnd()) return *it;
    // Unlisted words are converted by rule, so "USER_DISABLED" becomes "user-disabled". The table
    // is needed where the two vocabularies differ: by rule alone "INVALID_CODE" would become
    // "invalid-code".
    return word.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

PhoneAuth &PhoneAuth::instance() {
    if (!slot()) slot() = RestPhoneAuth::fromEnvironment();
    return *slot();
}

// The previous object is destroyed here, so references obtained from instance() before this call
// must not be used afterwards. After a null, the next instance() reads the environment again.
void PhoneAuth::setInstance(std::unique_ptr<PhoneAuth> auth) { slot() = std::move(auth); }

std::unique_ptr<RestPhoneAuth> RestPhoneAuth::fromEnvironment() {
    QUrl root(QString::fromUtf8(buildconfig::identityRoot));
    const QString override = qEnvironmentVariable("VELMORA_IDENTITY_URL").trimmed();
    if (!override.isEmpty()) {
        // Only a local stand-in may take the service's place.
        if (isLoopbackWebAddress(QUrl(override)))
            root = QUrl(override);
        else
            TRACE("sign-in override ignored (not a loopback address)", "VELMORA_IDENTITY_URL");
    }
    return std::make_unique<RestPhoneAuth>(root, QString::fromUtf8(buildconfig::firebaseApiKey));
}

// Trailing slashes are cut first so that the joint never doubles: a root path of "/base/" gives
// "/base/v1/accounts:" plus the method, and "/" gives "/v1/accounts:" plus the method. A non-empty
// key replaces any query the root had.
QUrl RestPhoneAuth::methodUrl(const QString &method) const {
    QUrl url = m_root;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/v1/accounts:") + method);
    if (!m_apiKey.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("key"), m_apiKey);
        url.setQuery(query);
    }
    return url;
}

QCoro::Task<> RestPhoneAuth::verifyPhoneNumber(QObject *context, QString phoneNumber,
                                               PhoneVerificationCallbacks callbacks) {
    // The context can be destroyed while the request is under way or inside a callback. The
    // guarded pointer then turns null, so it is tested again after each of those points.
    QPointer<QObject> alive(context);
    QString verificationId;
    try {
        const nlohmann::json answer =
            co_await call(methodUrl(QStringLiteral("sendVerificationCode")), {{"phoneNumber", phoneNumber.toStdString()}});
        verificationId = textField(answer, "sessionInfo");
        // Thrown inside the try block on purpose: an answer without a session takes the same path
        // to verificationFailed as a refusal.
        if (verificationId.isEmpty()) throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("No session in the answer"));
    } catch (const IdentityError &e) {
        TRACE("verifyPhoneNumber failed", e.code());
        if (alive && callbacks.verificationFailed) callbacks.verificationFailed(e);
        co_return;
    }
    if (!alive) co_return;
    if (callbacks.codeSent) callbacks.codeSent(verificationId, std::nullopt);
    // codeSent may itself have destroyed the context, hence the second test before a timer is
    // attached to it.
    if (!alive || !callbacks.codeAutoRetrievalTimeout) co_return;
    // The time-out belongs to the caller: it goes when the caller goes.
    auto *timer = new core::ClockTimer(alive.data());
    timer->setSingleShot(true);
    QObject::connect(timer, &core::ClockTimer::timeout, alive.data(),
                     [timer, verificationId, timeout = callbacks.codeAutoRetrievalTimeout] {
                         // The timer is still emitting its signal here, so its deletion is left to
                         // the event loop.
                         timer->deleteLater();
                         timeout(verificationId);
                     });
    timer->start(kAutoRetrievalTimeout);
}

QCoro::Task<PhoneUser> RestPhoneAuth::signInWithCredential(PhoneCredential credential) {
    const nlohmann::json answer =
        co_await call(methodUrl(QStringLiteral("signInWithPhoneNumber")),
                      {{"sessionInfo", credential.verificationId.toStdString()}, {"code", credential.smsCode.toStdString()}});
    PhoneUser user{textField(answer, "localId"), textField(answer, "phoneNumber")};
    // Only the user id is required; the phone number may be empty in the result.
    if (user.uid.isEmpty()) throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("No user in the answer"));
    co_return user;
}

}  // namespace auth
