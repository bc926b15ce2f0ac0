/*
 * Picks the backend root and checks it before use. fromEnvironment chooses the candidate and
 * fromRoot fills either root or refusal, without throwing, so callers look at refusal first.
 */
#include "webservice/backendconfig.h"

#include <QHostAddress>

#include "buildconfig.h"

namespace {
bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
}  // namespace

BackendConfig BackendConfig::fromEnvironment() {
    // Trimming makes a variable of blanks count as unset.
    const QString override = qEnvironmentVariable("VELMORA_BACKEND_URL").trimmed();
    return fromRoot(override.isEmpty() ? QString::fromUtf8(buildconfig::backendRoot) : override,
                    qEnvironmentVariable("VELMORA_EXTRA_CA").trimmed());
}

BackendConfig BackendConfig::fromRoot(const QString &root, const QString &extraCaFile) {
    BackendConfig config;
    config.extraCaFile = extraCaFile;
    QUrl url(root, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()) {
        config.refusal = QStringLiteral("the backend address \"%1\" is not a valid address").arg(root);
    } else if (scheme != QLatin1String("https") &&
               !(scheme == QLatin1String("http") && isLoopbackHost(url.host()))) {
        config.refusal = QStringLiteral("the backend address \"%1\" must use https (plain http only for a "
                                        "loopback host)").arg(root);
    } else if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        config.refusal = QStringLiteral("the backend address \"%1\" must not carry a query, fragment or "
                                        "user name").arg(root);
    }
    if (!config.refusal.isEmpty()) return config;
    // QUrl::resolved drops whatever follows the last slash: from /api the operation get_pages
    // would become /get_pages, from /api/ it becomes /api/get_pages.
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    config.root = url;
    return config;
}
