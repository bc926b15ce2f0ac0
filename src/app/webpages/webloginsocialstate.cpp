#include "webpages/webloginsocialstate.h"

#include <QPointer>

#include "auth/googlesignin.h"
#include "auth/oauthflowrunner.h"
#include "auth/signinerror.h"
#include "core/task.h"
#include "core/trace.h"
#include "pages/account/countrycodes.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigationutils.h"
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
      m_deviceToken(Utils::getFirebaseWebToken()) {
    const CountryCode start = CountryCodes::byIso(QStringLiteral("GB")).value();
    m_countryIso = start.iso;
    m_dial = start.dial;
}

void WebLoginSocialState::setPhone(const QString &text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    if (digits == m_phone && m_mobileNumber) {
        if (digits != text) emit changed();  // the field shows what was refused: show the digits again
        return;
    }
    m_phone = digits;
    m_mobileNumber = dialCode() + m_phone;
    emit changed();
}

void WebLoginSocialState::selectCountry(const QString &iso) {
    const std::optional<CountryCode> country = CountryCodes::byIso(iso);
    if (!country || country->iso == m_countryIso) return;
    TRACE("web sign-in country", country->iso);
    m_countryIso = country->iso;
    m_dial = country->dial;
    // The field reports its number again with the new dial code.
    if (m_mobileNumber) m_mobileNumber = dialCode() + m_phone;
    emit changed();
}

QVariantList WebLoginSocialState::countries(const QString &search) const {
    QVariantList out;
    for (const CountryCode &c : CountryCodes::matching(search))
        out.append(QVariantMap{{QStringLiteral("iso"), c.iso},
                               {QStringLiteral("dial"), QLatin1Char('+') + c.dial},
                               {QStringLiteral("name"), c.name}});
    return out;
}

void WebLoginSocialState::login() {
    if (m_phone.isEmpty()) {
        Messenger::instance().showToast(QStringLiteral("Enter your mobile number to login"));
        return;
    }
    if (!PageGuard(this)) return;
    core::spawn(Utils::openWebDialog(this, QStringLiteral("loginotp"), mobileNumber()), "WebLoginSocial phone");
}

void WebLoginSocialState::googleLogin() {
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
        LoadingOverlay::instance().hide();
        // Closing the window is the viewer's choice; any other end is a failure to show.
        if (message != kCanceled && self && PageGuard(this))
            Utils::showSnackbar(QStringLiteral("fail"), message.isEmpty() ? QStringLiteral("login_failed") : message,
                                message.isEmpty());
        co_return;
    }
    if (!self || !PageGuard(this)) {
        LoadingOverlay::instance().hide();
        co_return;
    }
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
    co_await general->loginWithSocial(email, name, kGoogleType, m_deviceType, m_deviceToken);
    // The reply decides, not the holder's shared flag: another load may hold it raised.
    co_return co_await WebSignIn::finish(self, general->loginSocialModel());
}
