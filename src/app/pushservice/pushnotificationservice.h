#pragma once
// Push messaging: the set-up at start, the handling of a "logout" message (this device was signed
// out from another one) and the background handler. On a desktop no message ever arrives; the
// send side (ApiService::sendFCMPushNotification) is what lets this client sign out a phone.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/pushmessaging.h"

class PushNotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Mints the access token, asks for foreground presentation, follows the messages that opened
    // the application and, while `context` lives, registers the listeners. A missing or malformed
    // credentials file, or a refused token, ends the set-up with a log line.
    QCoro::Task<> setupInteractedMessage(QObject *context);
    QCoro::Task<> registerNotificationListeners();
    QCoro::Task<> enableIOSNotifications();

    static QCoro::Task<QString> getAccessToken();
    // The local sign-out after the account dropped this device.
    static QCoro::Task<> onLogoutDelete();

    // The fields a handler reads from a message's data; a value of another kind than text is a
    // core::FormatError (the message is then dropped).
    struct Fields {
        std::optional<QString> type;
        std::optional<QString> deviceToken;
        std::optional<QString> deviceType;
    };
    static Fields readFields(const QVariantMap &data);

private:
    void onForegroundMessage(const platform::PushMessage &message);
};

// Run by the platform for a message that arrives while the application is in the background.
QCoro::Task<> firebaseMessagingBackgroundHandler(platform::PushMessage message);
