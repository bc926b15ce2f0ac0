/*
 * Judges an address by its scheme alone, compared in lower case, except that a web address must
 * also name a host; an invalid address is refused first.
 */
#include "webview/webnavigationpolicy.h"

WebNavigationPolicy::Decision WebNavigationPolicy::decide(const QUrl &url) {
    if (!url.isValid()) return Decision::Refuse;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return url.host().isEmpty() ? Decision::Refuse : Decision::Load;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("sms"))
        return Decision::Launch;
    return Decision::Refuse;
}
