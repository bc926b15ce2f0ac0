/*
 * Runs a browser sign-in and turns its redirect into an account. A fresh state goes into the
 * authorization address, the runner hands back the callback address, and the token is taken from
 * it only after the state matches. That token then authorizes one user-info request, whose reply
 * supplies e-mail and name. Failures leave as exceptions through the awaited task.
 */
#include "auth/googlesignin.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <array>

#include "auth/oauthflowrunner.h"
#include "auth/signinerror.h"
#include "core/errors.h"
#include "core/record.h"
#include "core/trace.h"
#include "webservice/httpclient.h"

namespace auth {

namespace {
// Optional members let an absent name or e-mail be told from a malformed reply; userInfo() turns
// the missing ones into empty text.
struct UserInfoJson {
    std::optional<QString> email;
    std::optional<QString> name;
    static constexpr auto fields = std::tuple{rec::field("email", &UserInfoJson::email),
                                              rec::field("name", &UserInfoJson::name)};
};
}  // namespace

QString GoogleSignIn::newState() {
    // Eight 32-bit words are 256 bits; at 6 bits a character that takes 43 characters. The
    // URL-safe alphabet needs no escaping in the query.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), int(sizeof words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl GoogleSignIn::authorizationUrl(const AuthEndpoints &endpoints, const QString &state) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("token"));
    query.addQueryItem(QStringLiteral("client_id"), endpoints.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), endpoints.redirect.toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("email profile openid"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    query.addQueryItem(QStringLiteral("state"), state);
    QUrl url = endpoints.authorization;
    url.setQuery(query);
    return url;
}

QString GoogleSignIn::accessToken(const QUrl &callback, const QString &state) {
    // The text stays encoded until it is split into items, so an escaped "&" (%26) inside a value
    // cannot cut it in two. An empty expected state is refused below, since a missing item also
    // reads as empty and would match.
    const QUrlQuery answer(callback.hasFragment() ? callback.fragment(QUrl::FullyEncoded)
                                                  : callback.query(QUrl::FullyEncoded));
    // Compared before anything else of the answer is believed.
    if (state.isEmpty() || answer.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        throw SignInError(QStringLiteral("The sign-in answer does not belong to this request"));
    const QString token = answer.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    if (token.isEmpty()) throw SignInError(QStringLiteral("Access token not found"));
    return token;
}

// Both parameters are taken by value because the coroutine suspends, and references to a caller's
// temporaries could dangle by the time it resumes.
QCoro::Task<GoogleAccount> GoogleSignIn::userInfo(QUrl endpoint, QString token) {
    const HttpReply reply =
        co_await HttpClient::get(endpoint, {{QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()}});
    if (!reply.ok())
        throw core::TransportError(QStringLiteral("The account could not be read (HTTP %1)").arg(reply.status),
                                   reply.status);
    const UserInfoJson info = rec::readReply<UserInfoJson>(reply.body);
    co_return GoogleAccount{info.email.value_or(QString()), info.name.value_or(QString())};
}

QCoro::Task<GoogleAccount> GoogleSignIn::run(OAuthFlowRunner &runner, AuthEndpoints endpoints) {
    // Kept in the coroutine frame across the wait, so the answer is compared with exactly the
    // state that was sent.
    const QString state = newState();
    const QUrl callback = co_await runner.authenticate(authorizationUrl(endpoints, state), endpoints.redirect);
    const QString token = accessToken(callback, state);
    TRACE("google sign-in", "token received");
    co_return co_await userInfo(endpoints.userInfo, token);
}

}  // namespace auth
