#pragma once
// Google sign-in by the OAuth 2.0 implicit flow: the authorization page in the flow runner, the
// access token out of the redirect address, then the account's e-mail and name from Google's
// user-info endpoint.
//
// Every run sends a fresh random `state` and accepts only an answer that brings it back
// unchanged, so an answer made for another request (or forged by a page) is refused before the
// token is used anywhere.
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "auth/authendpoints.h"

namespace auth {

class OAuthFlowRunner;

struct GoogleAccount {
    QString email;
    QString name;
};

class GoogleSignIn {
public:
    // 32 bytes of the system's secure random source, base64url without padding (43 characters).
    static QString newState();
    static QUrl authorizationUrl(const AuthEndpoints &endpoints, const QString &state);
    // The access token of the redirect address (its fragment, or its query when it has no
    // fragment). Throws SignInError when `state` does not come back exactly, or when there is
    // no token ("Access token not found").
    static QString accessToken(const QUrl &callback, const QString &state);
    // The account behind the token. "email" and "name" are empty text when absent or null;
    // another kind of value, a reply that is no JSON object or an HTTP failure throws.
    static QCoro::Task<GoogleAccount> userInfo(QUrl endpoint, QString token);

    // The whole flow.
    static QCoro::Task<GoogleAccount> run(OAuthFlowRunner &runner, AuthEndpoints endpoints);
};

}  // namespace auth
