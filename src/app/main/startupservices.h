#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class QObject;

// What start-up asks of the parts of the client that follow the outside world: the push set-up,
// the usage events, the local sign-out once the account has dropped this device, and incoming
// links. Tests install their own services to watch what start-up asks for.
class StartupServices {
public:
    virtual ~StartupServices() = default;

    static StartupServices &instance();
    // Replaces the services; nullptr brings the defaults back.
    static void install(std::unique_ptr<StartupServices> services);

    // The push set-up; start-up relies on nothing it does.
    virtual QCoro::Task<> setupInteractedMessage(QObject *context);
    // Posts one usage event ("home_open", "heartbeat"); a failure is only logged.
    virtual QCoro::Task<> sendEvent(QString event);
    // The local sign-out after the account has removed this device: the session and the
    // viewer's holders are cleared, the guest's home and download boxes come back and the
    // sign-in page opens above the current pages.
    virtual QCoro::Task<> onLogoutDelete();
    // Starts following incoming links; `context` is the application's root.
    virtual QCoro::Task<> initDeepLinks(QObject *context);
};
