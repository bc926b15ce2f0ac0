/*
 * Defines the process-wide values: optionals and lists that start empty until other code fills
 * them, fixed texts, and addresses put together on first use. The address functions keep their
 * result in a local static, so each is computed once and returned by reference for the rest of the
 * run.
 */
#include "utils/constant.h"

#include <QUrl>
#include <QUrlQuery>

#include "buildconfig.h"
#include "webservice/dioclient.h"

// No value means "not loaded", which readers can tell from a loaded but empty text.
std::optional<QString> Constant::currencySymbol;
std::optional<QString> Constant::currency;
std::optional<QString> Constant::vapidKeyForWeb;
std::optional<QString> Constant::fcmAccessToken;

QList<SubTitleModel> Constant::subtitleUrls;
QList<QualityModel> Constant::resolutionsUrls;

const QString Constant::appName = QStringLiteral("Velmora");
const QString Constant::appPackageName = QString::fromUtf8(buildconfig::appId);
const QString Constant::appleAppId = QStringLiteral("6443210987");
const QString Constant::appVersion = QString::fromUtf8(buildconfig::version);
const QString Constant::downloadBoxPrefix = QStringLiteral("DOWNLOADS");
const QString Constant::seasonBoxPrefix = QStringLiteral("DOWNLOAD_SEASON");
const QString Constant::episodeBoxPrefix = QStringLiteral("DOWNLOAD_EPISODE");

const QString &Constant::deeplinkDomain() {
    // The host is taken at the first call and kept, so a backend address changed after that does
    // not show here.
    static const QString value = DioClient::instance().baseUrl().host();
    return value;
}

const QString &Constant::androidAppUrl() {
    static const QString value = [] {
        QUrl url(QStringLiteral("https://play.google.com/store/apps/details"));
        QUrlQuery query;
        // The query class joins and escapes the id, so the package name needs no escaping of its
        // own.
        query.addQueryItem(QStringLiteral("id"), appPackageName);
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    }();
    return value;
}

const QString &Constant::androidAppShareUrlDesc() {
    // Calling androidAppUrl() here builds the address first if nobody has asked for it yet, so the
    // order of calls does not matter.
    static const QString value =
        QStringLiteral("Let me recommend you this application\n\n") + androidAppUrl();
    return value;
}

const QString &Constant::iosAppUrl() {
    static const QString value = QStringLiteral("https://apps.apple.com/us/app/id") + appleAppId;
    return value;
}
