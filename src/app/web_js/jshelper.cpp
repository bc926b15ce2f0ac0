/*
 * Checks an address strictly and launches it only if it is http or https with a host, answering
 * with the empty text in both cases.
 */
#include "web_js/jshelper.h"

#include <QUrl>

#include "platform/platformservices.h"
#include "platform/urllauncher.h"

bool JSHelper::isWebAddress(const QString &url) {
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QCoro::Task<QString> JSHelper::callOpenTab(QString url, bool openInNew) {
    // The system browser decides about tabs itself.
    Q_UNUSED(openInNew);
    if (isWebAddress(url)) platform::PlatformServices::urlLauncher().launch(QUrl(url, QUrl::StrictMode));
    co_return QString();
}
