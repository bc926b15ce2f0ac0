/*
 * Builds the set of sign-in addresses from build settings, with optional overrides read from the
 * environment or passed in directly. Each override passes through one loopback check, and a
 * refused one falls back to the built-in value with a trace, not an error. The endpoint paths are
 * then appended to the accepted roots.
 */
#include "auth/authendpoints.h"

#include <QHostAddress>

#include "buildconfig.h"
#include "core/trace.h"

namespace auth {

namespace {
QUrl withPath(const QString &root, const char *path) {
    QUrl url(root.trimmed());
    // Trailing slashes go because the appended path brings its own: "/base//" plus
    // "/oauth2/v2/userinfo" gives "/base/oauth2/v2/userinfo".
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url.setPath(base + QLatin1String(path));
    return url;
}

// The override when it is a loopback address; the built-in value otherwise.
QString chosen(const QString &override, const char *builtIn, const char *what) {
    if (override.trimmed().isEmpty()) return QString::fromUtf8(builtIn);
    if (isLoopbackWebAddress(QUrl(override.trimmed()))) return override.trimmed();
    TRACE("sign-in override ignored (not a loopback address)", what);
    return QString::fromUtf8(builtIn);
}
}  // namespace

bool isLoopbackWebAddress(const QUrl &url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    if (!url.userInfo().isEmpty()) return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress parses literals only and does no name lookup, so any host name other than
    // "localhost" yields a null address and is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

AuthEndpoints AuthEndpoints::fromValues(const QString &oauthOverride, const QString &phoneOverride) {
    AuthEndpoints e;
    const QString oauth = chosen(oauthOverride, buildconfig::googleOAuthRoot, "VELMORA_OAUTH_URL");
    // The user-info root follows the override only if that was accepted, which shows as `oauth`
    // equal to the trimmed override. Otherwise both roots stay built in.
    const QString api = oauthOverride.trimmed().isEmpty() || oauth != oauthOverride.trimmed()
                            ? QString::fromUtf8(buildconfig::googleApiRoot)
                            : oauth;
    e.authorization = withPath(oauth, "/o/oauth2/v2/auth");
    e.userInfo = withPath(api, "/oauth2/v2/userinfo");
    e.clientId = QString::fromUtf8(buildconfig::googleClientId);
    e.redirect = QUrl(QStringLiteral("http://localhost:3000"));
    e.phoneVerification = QUrl(chosen(phoneOverride, buildconfig::phoneVerifyUrl, "VELMORA_PHONE_VERIFY_URL"));
    return e;
}

AuthEndpoints AuthEndpoints::fromEnvironment() {
    return fromValues(qEnvironmentVariable("VELMORA_OAUTH_URL"), qEnvironmentVariable("VELMORA_PHONE_VERIFY_URL"));
}

}  // namespace auth
