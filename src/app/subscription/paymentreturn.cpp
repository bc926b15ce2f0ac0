/*
 * Tells whether an address loaded during a hosted checkout is its success return, its cancel
 * return or neither. The constructor fixes the return roots and both markers; outcome() then
 * compares the address with each root and changes nothing, so the same address can be asked about
 * repeatedly.
 */
#include "subscription/paymentreturn.h"

#include <QHostAddress>

#include "buildconfig.h"

namespace {
QUrl withTrailingSlash(QUrl url) {
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    return url;
}
}  // namespace

PaymentReturn::PaymentReturn(const QUrl &checkout, const QUrl &backend, const QString &successMarker,
                             const QString &cancelMarker)
    : m_successMarker(successMarker), m_cancelMarker(cancelMarker) {
    const QUrl configured = configuredRoot();
    if (!configured.isEmpty()) {
        m_roots << withTrailingSlash(configured);
        return;
    }
    if (isSafeWebAddress(backend)) {
        QUrl origin = backend;
        origin.setPath(QStringLiteral("/"));
        m_roots << withTrailingSlash(origin);
    }
    m_roots << withTrailingSlash(checkout);
}

PaymentReturn::Outcome PaymentReturn::outcome(const QUrl &loaded) const {
    if (matches(loaded, m_successMarker)) return Outcome::Success;
    if (matches(loaded, m_cancelMarker)) return Outcome::Cancel;
    return Outcome::None;
}

bool PaymentReturn::matches(const QUrl &loaded, const QString &marker) const {
    for (const QUrl &root : m_roots)
        if (matchesUnder(root, loaded, marker)) return true;
    return false;
}

bool PaymentReturn::matchesUnder(const QUrl &root, const QUrl &loaded, const QString &marker) {
    if (marker.isEmpty() || !loaded.isValid() || !root.isValid() || root.host().isEmpty()) return false;
    if (!loaded.userInfo().isEmpty()) return false;
    if (loaded.scheme().compare(root.scheme(), Qt::CaseInsensitive) != 0) return false;
    if (loaded.host().compare(root.host(), Qt::CaseInsensitive) != 0) return false;
    const int defaultPort = root.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (loaded.port(defaultPort) != root.port(defaultPort)) return false;
    QString path = loaded.path(QUrl::FullyDecoded);
    // One closing slash is dropped, so "/payment-success/" matches like "/payment-success".
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path == root.path(QUrl::FullyDecoded) + marker;
}

QUrl PaymentReturn::configuredRoot() {
    // Malformed or refused text yields an empty URL, which sends the constructor on to the backend
    // and checkout roots.
    const QUrl root(QString::fromUtf8(buildconfig::paymentReturnRoot).trimmed(), QUrl::StrictMode);
    return isSafeWebAddress(root) ? root : QUrl();
}

bool PaymentReturn::isSafeWebAddress(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}
