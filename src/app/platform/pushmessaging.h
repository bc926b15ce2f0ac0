#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {

// One push message as the messaging service hands it over.
struct PushMessage {
    bool hasNotification = false;  // a message of data only has no title and body
    QString title;
    QString body;
    QVariantMap data;
};

// The receiving side of push messaging. A desktop has no channel for it: nothing ever arrives,
// so this class is the desktop implementation as it stands. Tests deliver messages by emitting
// the signals and calling deliverInBackground.
class PushMessaging : public QObject {
    Q_OBJECT
public:
    using BackgroundHandler = std::function<QCoro::Task<>(PushMessage)>;
    using QObject::QObject;

    // Asks for notifications to be presented while the application is in front; a desktop shows
    // none, so nothing is asked.
    virtual QCoro::Task<> presentInForeground() { co_return; }

    void setBackgroundHandler(BackgroundHandler handler) { m_backgroundHandler = std::move(handler); }
    bool hasBackgroundHandler() const { return bool(m_backgroundHandler); }
    // What the platform does with a message that arrives while the application is in the
    // background: runs the registered handler, if any.
    QCoro::Task<> deliverInBackground(PushMessage message) {
        if (m_backgroundHandler) co_await m_backgroundHandler(std::move(message));
    }

signals:
    void messageReceived(const platform::PushMessage &message);
    void messageOpenedApp(const platform::PushMessage &message);
    void tokenRefreshed(const QString &token);
    void tokenError(const QString &error);

private:
    BackgroundHandler m_backgroundHandler;
};

}  // namespace platform
