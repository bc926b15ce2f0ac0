#pragma once
// The hosted phone-verification page: it takes the number from its "phone" query key, verifies
// it and finally sends the viewer to an address whose query says how it ended:
// "login-success=true" (verified) or "close=true" (given up).
//
// Those markers count only on the configured page's own site (scheme, host, port) and at or
// under its path, and only as query items: a link to another site, a sibling path or an address
// that merely contains the words cannot sign anybody in.
#include <QString>
#include <QUrl>

namespace auth {

class PhoneVerification {
public:
    enum class Outcome { Pending, Closed, Verified };

    // The page for `mobileNumber` ("+" and digits); the plus travels percent-encoded. The
    // configured page's own query items stay.
    static QUrl pageUrl(const QUrl &page, const QString &mobileNumber);
    // What a finished load of `loaded` means. "close=true" wins over "login-success=true".
    static Outcome outcome(const QUrl &page, const QUrl &loaded);
};

}  // namespace auth
