#include "platform/urllauncher.h"

namespace platform {

bool UrlLauncher::isAllowed(const QUrl &url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") ||
           scheme == QLatin1String("sms");
}

}  // namespace platform
