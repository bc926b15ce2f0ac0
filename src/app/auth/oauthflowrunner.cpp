/*
 * Decides whether a visited address is the sign-in redirect, and owns the single runner, created
 * on first use unless one was set before.
 */
#include "auth/oauthflowrunner.h"

#include "auth/webviewoauthflowrunner.h"

namespace auth {

namespace {
std::unique_ptr<OAuthFlowRunner> &slot() {
    static std::unique_ptr<OAuthFlowRunner> runner;
    return runner;
}
}  // namespace

// Query and fragment are left out of the comparison, because the answer arrives in them.
bool isRedirectTarget(const QUrl &candidate, const QUrl &redirect) {
    if (!candidate.isValid() || !redirect.isValid()) return false;
    if (!candidate.userInfo().isEmpty()) return false;
    // A missing port counts as the scheme's default, so http with port 80 equals http without one.
    auto port = [](const QUrl &url) { return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    auto path = [](const QUrl &url) {
        const QString p = url.path(QUrl::FullyEncoded);
        return p.isEmpty() ? QStringLiteral("/") : p;
    };
    return candidate.scheme().compare(redirect.scheme(), Qt::CaseInsensitive) == 0 &&
           candidate.host().compare(redirect.host(), Qt::CaseInsensitive) == 0 &&
           port(candidate) == port(redirect) && path(candidate) == path(redirect);
}

OAuthFlowRunner &OAuthFlowRunner::instance() {
    auto &runner = slot();
    if (!runner) runner = std::make_unique<WebViewOAuthFlowRunner>();
    return *runner;
}

// Destroys the previous runner, so references from instance() must not outlive this call; after a
// null one, instance() creates the default again.
void OAuthFlowRunner::setInstance(std::unique_ptr<OAuthFlowRunner> runner) { slot() = std::move(runner); }

}  // namespace auth
