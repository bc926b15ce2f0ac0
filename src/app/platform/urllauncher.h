#pragma once
#include <QCoro/QCoroTask>
#include <QUrl>

namespace platform {

// Opens addresses outside the application. Only web addresses (http, https) and the mail,
// phone and message schemes (mailto, tel, sms) are ever handed on; anything else is refused.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    static bool isAllowed(const QUrl &url);
    // Hands the address on without waiting for the outcome: false only when the address is
    // refused or nothing could be asked to open it. For callers that tell the viewer nothing.
    bool launch(const QUrl &url) { return isAllowed(url) && open(url); }
    // Completes with whether the address was opened: false when it is refused or the platform's
    // handler could not open it. Callers that tell the viewer of a failure use this one.
    QCoro::Task<bool> launchAndConfirm(QUrl url);

protected:
    virtual bool open(const QUrl &url) = 0;
    // The answer of `open` unless the platform can learn more.
    virtual QCoro::Task<bool> openAndConfirm(QUrl url);
};

}  // namespace platform
