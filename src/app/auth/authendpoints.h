#pragma once
// Where the two sign-ins go: Google's authorization and user-info endpoints with the client
// identifier and the loopback redirect, and the hosted phone-verification page.
//
// The addresses are build settings that point at the real services. For running against the
// local stand-in the environment may replace them, with loopback addresses only:
// VELMORA_OAUTH_URL (the root of both Google endpoints) and VELMORA_PHONE_VERIFY_URL (the page).
// Any other override is ignored, so no environment can send a sign-in to a foreign host.
#include <QString>
#include <QUrl>

namespace auth {

struct AuthEndpoints {
    QUrl authorization;      // ".../o/oauth2/v2/auth"
    QUrl userInfo;           // ".../oauth2/v2/userinfo"
    QString clientId;
    QUrl redirect;           // plain http to the local machine on port 3000, no path
    QUrl phoneVerification;  // the hosted page; the number goes in its "phone" query key

    static AuthEndpoints fromEnvironment();
    // The same from explicit roots (tests); an override that is not loopback is ignored.
    static AuthEndpoints fromValues(const QString &oauthOverride, const QString &phoneOverride);
};

// True for http or https on a loopback host (127.0.0.0/8, ::1, "localhost").
bool isLoopbackWebAddress(const QUrl &url);

}  // namespace auth
