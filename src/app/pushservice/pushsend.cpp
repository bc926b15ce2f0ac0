/*
 * Builds the push message that tells another device it is being logged out and posts it to the
 * messaging service. The send coroutine obtains an access token, chooses the project, appends the
 * endpoint to the root address and sends the serialised message with the token as bearer. The
 * environment may replace the root, but only with a loopback address. Error answers and standard
 * exceptions end in the log, so a caller cannot tell from the awaited task whether the send
 * succeeded.
 */
#include "pushservice/pushsend.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QUrl>

#include "buildconfig.h"
#include "pushservice/pushaccesstoken.h"
#include "utils/constant.h"
#include "webservice/httpclient.h"

namespace {
Q_LOGGING_CATEGORY(lcPushSend, "velmora.push", QtInfoMsg)

bool isLoopback(const QUrl &url) {
    // Names are not resolved: apart from localhost only a literal IP address can pass, since
    // QHostAddress stays null for other host names.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}
}  // namespace

namespace push {

QUrl messagingRoot() {
    // A local stand-in may take the service's place, and only a local one.
    const QUrl override(qEnvironmentVariable("VELMORA_FCM_ROOT").trimmed());
    QUrl root = override.isValid() && isLoopback(override) ? override : QUrl(QString::fromUtf8(buildconfig::fcmRoot));
    // The endpoint is appended to this path, so a root without a path gets "/" here and later
    // becomes "/v1/projects/...".
    if (!root.path().endsWith(QLatin1Char('/'))) root.setPath(root.path() + QLatin1Char('/'));
    return root;
}

nlohmann::ordered_json logoutMessage(const QString &deviceToken, qint64 deviceType) {
    const std::string token = deviceToken.toStdString();
    nlohmann::ordered_json message;
    message["token"] = token;
    message["notification"] = {{"title", "You are going to logout from this device."}, {"body", "logout"}};
    // The device type is sent as text, 2 as "2", because readFields on the receiving side rejects
    // a field of another kind.
    message["data"] = {{"click_action", buildconfig::pushClickAction},
                       {"type", "logout"},
                       {"deviceToken", token},
                       {"deviceType", std::to_string(deviceType)}};
    message["android"] = {{"priority", "high"}};
    message["apns"] = {{"payload", {{"aps", {{"category", Constant::appName.toStdString()}}}}}};
    message["webpush"] = {{"fcm_options", nlohmann::ordered_json::object()}};
    return {{"message", message}};
}

// Both parameters are taken by value so that the coroutine frame owns them across each co_await.
QCoro::Task<> sendFCMPushNotification(QString deviceToken, qint64 deviceType) {
    qCInfo(lcPushSend) << "push send: type logout to a device of type" << deviceType;
    try {
        // Minted again when the held token is about to expire, so a send late in a long session
        // still carries a token the service takes.
        const QString accessToken = co_await PushAccessToken::get();
        QString project = QString::fromUtf8(buildconfig::firebaseProjectId);
        if (project.isEmpty()) project = PushAccessToken::projectId();
        QUrl url = messagingRoot();
        url.setPath(url.path() + QStringLiteral("v1/projects/%1/messages:send").arg(project));
        const QByteArray body = QByteArray::fromStdString(logoutMessage(deviceToken, deviceType).dump());
        const HttpReply reply = co_await HttpClient::post(
            url, body, QByteArrayLiteral("application/json; charset=UTF-8"),
            {{QByteArrayLiteral("Authorization"), "Bearer " + accessToken.toUtf8()}});
        // With exceptions switched off, an empty or broken body gives a discarded value, and the
        // status can still be logged below.
        const auto answer = nlohmann::json::parse(reply.body.begin(), reply.body.end(), nullptr, false);
        if (answer.is_discarded() || !answer.is_object()) {
            qCWarning(lcPushSend) << "push send: the service's answer is not a JSON object, status" << reply.status;
        } else if (reply.status == 200) {
            qCInfo(lcPushSend).noquote() << "push send answer:" << QString::fromStdString(answer.dump());
        } else {
            qCWarning(lcPushSend).noquote() << "push send error:" << reply.status << QString::fromStdString(answer.dump());
        }
    } catch (const std::exception &error) {
        qCWarning(lcPushSend).noquote() << "push send failed:" << error.what();
    }
}

}  // namespace push
