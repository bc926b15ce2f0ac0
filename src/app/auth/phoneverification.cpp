/*
 * Builds the address that opens the hosted page and judges the addresses loaded afterwards.
 * outcome() first has onPage() compare site and path, and only then looks for the markers in the
 * query. Everything that fails either test stays Pending, so the caller simply keeps waiting.
 */
#include "auth/phoneverification.h"

#include <QUrlQuery>

namespace auth {

namespace {
// Filling in the default makes an https address with ":443" equal to one without a port.
int portOf(const QUrl &url) { return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80); }

// Dot segments are resolved before comparing, so "/verify/../other" counts as "/other" and not as
// something under "/verify".
QString cleanPath(const QUrl &url) {
    QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

bool onPage(const QUrl &page, const QUrl &loaded) {
    if (!loaded.isValid() || !loaded.userInfo().isEmpty()) return false;
    if (loaded.scheme().compare(page.scheme(), Qt::CaseInsensitive) != 0) return false;
    if (loaded.host().compare(page.host(), Qt::CaseInsensitive) != 0) return false;
    if (portOf(loaded) != portOf(page)) return false;
    const QString base = cleanPath(page);
    const QString path = cleanPath(loaded);
    // The added slash keeps siblings out: with base "/verify", "/verify/done" matches but
    // "/verify2" does not.
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

bool hasTrue(const QUrlQuery &query, const QString &key) {
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    return values.contains(QStringLiteral("true"));
}
}  // namespace

QUrl PhoneVerification::pageUrl(const QUrl &page, const QString &mobileNumber) {
    QUrl url = page;
    QString query = page.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) query += QLatin1Char('&');
    // QUrlQuery would leave "+" as it is, which a page reads as a space.
    query += QStringLiteral("phone=") + QString::fromLatin1(QUrl::toPercentEncoding(mobileNumber));
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

PhoneVerification::Outcome PhoneVerification::outcome(const QUrl &page, const QUrl &loaded) {
    if (!onPage(page, loaded)) return Outcome::Pending;
    const QUrlQuery query(loaded);
    if (hasTrue(query, QStringLiteral("close"))) return Outcome::Closed;
    if (hasTrue(query, QStringLiteral("login-success"))) return Outcome::Verified;
    return Outcome::Pending;
}

}  // namespace auth
