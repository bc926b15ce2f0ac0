/*
 * Filters addresses by scheme before the platform's open sees them; both launch paths share the
 * one check.
 */
#include "platform/urllauncher.h"

namespace platform {

bool UrlLauncher::isAllowed(const QUrl &url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A web address needs a host as well, so "https:" alone is refused, while "mailto:" addresses
    // carry no host.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") ||
           scheme == QLatin1String("sms");
}

QCoro::Task<bool> UrlLauncher::launchAndConfirm(QUrl url) {
    if (!isAllowed(url)) co_return false;
    co_return co_await openAndConfirm(std::move(url));
}

QCoro::Task<bool> UrlLauncher::openAndConfirm(QUrl url) { co_return open(url); }

}  // namespace platform
