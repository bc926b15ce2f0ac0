#pragma once
#include <QUrl>

namespace platform {

// Opens addresses outside the application. Only web addresses (http, https) and the mail,
// phone and message schemes (mailto, tel, sms) are ever handed on; anything else is refused.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    static bool isAllowed(const QUrl &url);
    // False when the address is refused or the platform cannot open it.
    bool launch(const QUrl &url) { return isAllowed(url) && open(url); }

protected:
    virtual bool open(const QUrl &url) = 0;
};

}  // namespace platform
