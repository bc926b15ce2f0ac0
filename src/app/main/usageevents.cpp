/*
 * Builds the form body of a usage event from the session values in Constant and posts it, turning
 * a failure into a log line so that callers can spawn it and forget it.
 */
#include "main/usageevents.h"

#include <QLoggingCategory>
#include <QUrl>
#include <exception>

#include "buildconfig.h"
#include "utils/constant.h"
#include "webservice/dioclient.h"
#include "webservice/httpclient.h"

namespace {
// The QtInfoMsg threshold keeps the qCInfo lines below enabled by default.
Q_LOGGING_CATEGORY(lcEvents, "velmora.events", QtInfoMsg)

QByteArray field(const char *name, const QString &value) {
    // A value "a&b=c" becomes "a%26b%3Dc", so it stays one field.
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}
}  // namespace

QByteArray usageEventBody(const QString &event) {
    return field("event", event) + '&' + field("platform", QString::fromUtf8(buildconfig::eventPlatform)) + '&' +
           field("user_id", Constant::userID.value_or(QStringLiteral("guest"))) + '&' +
           field("device_id", Constant::deviceId.value_or(QString()));
}

QCoro::Task<> trackEvent(QString event) {
    try {
        const QUrl url = DioClient::instance().operationUrl(QStringLiteral("track-event"));
        co_await HttpClient::post(url, usageEventBody(event), QByteArrayLiteral("application/x-www-form-urlencoded"));
        qCInfo(lcEvents).noquote() << "EVENT TRACKED => " + event;
    } catch (const std::exception &error) {
        qCInfo(lcEvents).noquote() << "TRACK ERROR => " + QString::fromUtf8(error.what());
    }
}
