/*
 * Signs a viewer in by phone number or Google account. The phone path only opens the loginotp
 * dialog with the number. The Google path runs gmailLogin, which gets an account from the sign-in
 * window and passes it to checkAndNavigate for the backend login, whose reply goes to
 * WebSignIn::finish. The shared LoadingOverlay doubles as the lock against a second Google
 * sign-in, and a QPointer tells after a wait whether the panel still exists.
 */
#include "webpages/webloginsocialstate.h"

#include <QPointer>

#include "auth/googlesignin.h"
#include "auth/oauthflowrunner.h"
#include "auth/signinerror.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "webpages/websignin.h"

namespace {
const QString kGoogleType = QStringLiteral("2");
// What the sign-in window reports when the viewer closes it: the viewer's own choice.
const QString kCanceled = QStringLiteral("User canceled");
}  // namespace

WebLoginSocialState::WebLoginSocialState(QObject *parent)
    : QObject(parent),
      m_endpoints(auth::AuthEndpoints::fromEnvironment()),
      m_deviceType(QString::fromLatin1(WebSignIn::kDeviceType)),
      m_deviceToken(Utils::getFirebaseWebToken()) {}

void WebLoginSocialState::setPhone(const QString &text) {
    if (m_entry.setPhone(text)) emit changed();
}

void WebLoginSocialState::selectCountry(const QString &iso) {
    if (!m_entry.selectCountry(iso)) return;
    TRACE("web sign-in country", m_entry.countryIso());
    emit changed();
}

void WebLoginSocialState::login() {
    if (m_entry.phone().isEmpty()) {
        Messenger::instance().showToast(QStringLiteral("Enter your mobile number to login"));
        return;
    }
    if (!PageGuard(this)) return;
    core::spawn(Utils::openWebDialog(this, QStringLiteral("loginotp"), mobileNumber()), "WebLoginSocial phone");
}

void WebLoginSocialState::googleLogin() {
    // gmailLogin raises the overlay before its first wait, so a second tap stops here, as does a
    // tap while other work holds the overlay up.
    if (LoadingOverlay::instance().isShown()) return;
    core::spawn(gmailLogin(), "WebLoginSocial gmailLogin");
}

QCoro::Task<> WebLoginSocialState::gmailLogin() {
    QPointer<WebLoginSocialState> self(this);
    LoadingOverlay::instance().show();
    auth::GoogleAccount account;
    try {
        account = co_await auth::GoogleSignIn::run(auth::OAuthFlowRunner::instance(), m_endpoints);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        TRACE("_gmailLogin ERROR ===> ", message);
        // The overlay is shared, so it must come down even if the panel is gone; left up, it would
        // make googleLogin ignore later taps.
        LoadingOverlay::instance().hide();
        // Closing the window is the viewer's choice; any other end is a failure to show.
        if (message != kCanceled && self && PageGuard(this))
            Utils::showSnackbar(QStringLiteral("fail"), message.isEmpty() ? QStringLiteral("login_failed") : message,
                                message.isEmpty());
        co_return;
    }
    // self is tested first because PageGuard must not be given a destroyed panel. On success the
    // overlay stays up going into checkAndNavigate.
    if (!self || !PageGuard(this)) {
        LoadingOverlay::instance().hide();
        co_return;
    }
    // Logs only whether a name came, not the name.
    TRACE("_gmailLogin user", account.name.isEmpty() ? QStringLiteral("(no name)") : QStringLiteral("(named)"));
    try {
        co_await checkAndNavigate(account.email, account.name);
    } catch (const std::exception &e) {
        WebSignIn::failed(self, "WebLoginSocial sign-in failed", e);
    }
}

QCoro::Task<bool> WebLoginSocialState::checkAndNavigate(QString email, QString name) {
    QPointer<WebLoginSocialState> self(this);
    m_email = email;
    m_name = name;
    GeneralProvider *general = Holders::general();
    // Nothing after this wait touches a member, only the local self and the holder, so the panel
    // may go away while the request runs.
    co_await general->loginWithSocial(email, name, kGoogleType, m_deviceType, m_deviceToken);
    // The reply decides, not the holder's shared flag: another load may hold it raised.
    co_return co_await WebSignIn::finish(self, general->loginSocialModel());
}
