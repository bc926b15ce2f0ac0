/*
 * Connects messaging events to the log and to the sign-out a push can order.
 * setupInteractedMessage first needs an access token and connects nothing without one; after that,
 * foreground messages reach onForegroundMessage, while background ones go to the free handler at
 * the end. Both ignore a message without a notification and act only on the type "logout". The
 * foreground path hands over to StartupServices, the background path only calls Utils::setUserId.
 */
#include "pushservice/pushnotificationservice.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/errors.h"
#include "core/task.h"
#include "main/startupservices.h"
#include "platform/platformservices.h"
#include "pushservice/pushaccesstoken.h"
#include "utils/sessionutils.h"

namespace {
Q_LOGGING_CATEGORY(lcPush, "velmora.push", QtInfoMsg)

// Title, body and data for the developer log; the device token names a device and stays out.
void logMessage(const char *where, const platform::PushMessage &message) {
    // A copy, so masking the token for the log leaves the message itself unchanged.
    QVariantMap data = message.data;
    if (data.contains(QStringLiteral("deviceToken"))) data[QStringLiteral("deviceToken")] = QStringLiteral("…");
    qCInfo(lcPush).noquote() << where << "title:" << message.title << "body:" << message.body << "data:" << data;
}

bool isLogout(const platform::PushMessage &message, const char *where) {
    // readFields checks all three fields, so a message of type "logout" whose deviceType is the
    // number 1 throws, is logged as dropped and signs nobody out.
    try {
        return PushNotificationService::readFields(message.data).type == QLatin1String("logout");
    } catch (const std::exception &error) {
        qCInfo(lcPush).noquote() << where << "dropped a message:" << error.what();
        return false;
    }
}
}  // namespace

PushNotificationService::Fields PushNotificationService::readFields(const QVariantMap &data) {
    // A missing or null field gives an empty optional; a value of another type than text throws
    // rather than being converted.
    auto text = [&data](const char *key) -> std::optional<QString> {
        const auto it = data.constFind(QLatin1String(key));
        if (it == data.constEnd() || it->isNull()) return std::nullopt;
        if (it->typeId() != QMetaType::QString)
            throw core::FormatError(std::string("the message's \"") + key + "\" is not a text");
        return it->toString();
    };
    return Fields{text("type"), text("deviceToken"), text("deviceType")};
}

QCoro::Task<> PushNotificationService::setupInteractedMessage(QObject *context) {
    // Both objects can go away while the token is fetched. Without the service nothing more may be
    // touched; without the page the opened-message connection is still made, but the other
    // listeners are not.
    QPointer<QObject> page(context);
    QPointer<PushNotificationService> self(this);
    try {
        // The token itself is not used here: the call leaves it held for later sends, and a
        // failure ends the set-up before anything is connected.
        co_await getAccessToken();
    } catch (const std::exception &error) {
        qCWarning(lcPush).noquote() << "push set-up stopped:" << error.what();
        co_return;
    }
    if (!self) co_return;
    core::spawn(enableIOSNotifications(), "enableIOSNotifications");
    // Passing this as the context ends the connection when the service is destroyed.
    connect(&platform::PlatformServices::pushMessaging(), &platform::PushMessaging::messageOpenedApp, this,
            [](const platform::PushMessage &message) { logMessage("opened from a notification:", message); });
    if (page) co_await registerNotificationListeners();
}

QCoro::Task<> PushNotificationService::registerNotificationListeners() {
    platform::PushMessaging &messaging = platform::PlatformServices::pushMessaging();
    connect(&messaging, &platform::PushMessaging::tokenRefreshed, this,
            [] { qCInfo(lcPush) << "the messaging token was renewed"; });
    connect(&messaging, &platform::PushMessaging::tokenError, this,
            [](const QString &error) { qCInfo(lcPush).noquote() << "messaging token error:" << error; });
    connect(&messaging, &platform::PushMessaging::messageReceived, this,
            &PushNotificationService::onForegroundMessage);
    // Nothing is awaited above; this statement makes the function a coroutine, so that callers can
    // await it.
    co_return;
}

void PushNotificationService::onForegroundMessage(const platform::PushMessage &message) {
    if (!message.hasNotification) return;
    logMessage("message:", message);
    // A slot cannot wait for the sign-out, so it runs as a task of its own.
    if (isLogout(message, "foreground")) core::spawn(onLogoutDelete(), "onLogoutDelete");
}

QCoro::Task<> PushNotificationService::enableIOSNotifications() {
    co_await platform::PlatformServices::pushMessaging().presentInForeground();
}

QCoro::Task<QString> PushNotificationService::getAccessToken() { co_return co_await push::PushAccessToken::get(); }

QCoro::Task<> PushNotificationService::onLogoutDelete() { co_await StartupServices::instance().onLogoutDelete(); }

// The message is taken by value, so the coroutine owns it and does not depend on the caller's
// copy.
QCoro::Task<> firebaseMessagingBackgroundHandler(platform::PushMessage message) {
    if (!message.hasNotification) co_return;
    logMessage("background message:", message);
    if (!isLogout(message, "background")) co_return;
    // No holder is cleared and no page opens: the application is not in front.
    Utils::setUserId();
}
