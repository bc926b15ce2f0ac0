/*
 * Signs a phone number in, in two stages: codeSend asks the identity service for a code and takes
 * its answers through callbacks, then confirm sends the typed code back and, once it is accepted,
 * login takes the number to the backend. The loading flag lives in the shared GeneralProvider,
 * while m_resend and m_signingIn hold off repeated taps. The number must be set before start(),
 * since codeSend reads m_phone. Callbacks and resumed coroutines check a QPointer before touching
 * the panel.
 */
#include "webpages/webotpverifystate.h"

#include <QPointer>

#include "auth/phoneauth.h"
#include "core/task.h"
#include "core/trace.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "utils/firstframe.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "webpages/websignin.h"

WebOTPVerifyState::WebOTPVerifyState(QObject *parent)
    : QObject(parent), m_deviceToken(Utils::getFirebaseWebToken()) {
    // loadingOTP() reads the holder's flag, so the holder's signal is passed on; without it,
    // bindings would miss a change made there.
    connect(Holders::general(), &Holder::changed, this, &WebOTPVerifyState::changed);
}

void WebOTPVerifyState::setPhoneNumber(const QString &phone) {
    if (phone == m_phone) return;
    m_phone = phone;
    emit changed();
}

// Keeps only ASCII 0 to 9 and stops at kCodeLength, so "12-34 567" becomes "123456".
void WebOTPVerifyState::setCode(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (digits.size() == kCodeLength) break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    }
    // Typing a seventh digit after "123456" lands here: the code is unchanged but differs from the
    // text.
    if (digits == m_code) {
        // The field may still show what was refused; tell it to show the code again.
        if (digits != text) emit codeChanged();
        return;
    }
    m_code = digits;
    emit codeChanged();
}

// Until the first request is made the panel is waiting too: a code typed and confirmed before
// it would go to the service with no verification to check it against.
bool WebOTPVerifyState::loadingOTP() const { return !m_requested || Holders::general()->loadingOTP(); }

void WebOTPVerifyState::start() { core::spawn(codeSend(false), "WebOTPVerify codeSend"); }

QCoro::Task<> WebOTPVerifyState::codeSend(bool isResend) {
    QPointer<WebOTPVerifyState> self(this);
    // True only for a resend, and then it blocks resend() until the code times out or the request
    // fails; the code's arrival does not clear it.
    m_resend = isResend;
    // Never goes back to false, so from here loadingOTP() depends on the holder's flag alone.
    m_requested = true;
    Holders::general()->setLoadingOTP(true);
    emit changed();
    if (!PageGuard(this)) co_return;
    auth::PhoneVerificationCallbacks callbacks;
    // The callbacks hold a QPointer rather than a bare this, since an answer may come after the
    // panel is closed.
    callbacks.codeSent = [self](QString verificationId, std::optional<int>) {
        if (self) self->onCodeSent(verificationId);
    };
    callbacks.codeAutoRetrievalTimeout = [self](QString) {
        if (self) self->onCodeTimeout();
    };
    callbacks.verificationFailed = [self](auth::IdentityError error) {
        if (self) self->onVerificationFailed(error);
    };
    callbacks.verificationCompleted = [self](auth::PhoneCredential credential) {
        if (self) self->onVerificationCompleted(credential);
    };
    co_await auth::PhoneAuth::instance().verifyPhoneNumber(this, m_phone, std::move(callbacks));
}

void WebOTPVerifyState::onCodeSent(const QString &verificationId) {
    m_verificationId = verificationId;
    Holders::general()->setLoadingOTP(false);
}

void WebOTPVerifyState::onCodeTimeout() {
    Holders::general()->setLoadingOTP(false);
    m_resend = false;
}

void WebOTPVerifyState::onVerificationFailed(const auth::IdentityError &error) {
    TRACE("verificationFailed", error.code());
    Holders::general()->setLoadingOTP(false);
    // No code is on its way: a new one may be asked for at once.
    m_resend = false;
    if (!PageGuard(this)) return;
    if (error.code() == QLatin1String("invalid-phone-number"))
        Messenger::instance().showToast(QStringLiteral("The phone number entered is invalid!"));
    else
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("otp_send_failed"), true);
}

void WebOTPVerifyState::onVerificationCompleted(const auth::PhoneCredential &credential) {
    Holders::general()->setLoadingOTP(false);
    // The viewer still confirms the code.
    if (PageGuard(this)) setCode(credential.smsCode);
}

void WebOTPVerifyState::resend() {
    if (m_resend) return;
    core::spawn(codeSend(true), "WebOTPVerify resend");
}

void WebOTPVerifyState::confirm() {
    if (m_code.isEmpty()) {
        Messenger::instance().showToast(QStringLiteral("Enter received OTP"));
        return;
    }
    // checkOTPAndLogin sets the flag before its first wait, so a second tap cannot send the code
    // twice.
    if (m_signingIn) return;
    core::spawn(checkOTPAndLogin(), "WebOTPVerify checkOTPAndLogin");
}

QCoro::Task<> WebOTPVerifyState::checkOTPAndLogin() {
    QPointer<WebOTPVerifyState> self(this);
    Holders::general()->setLoadingOTP(false);
    // Copies the id and code before the wait, so editing the field meanwhile does not change what
    // is being verified.
    const auth::PhoneCredential credential{verificationId(), m_code};
    m_signingIn = true;
    LoadingOverlay::instance().show();
    try {
        co_await auth::PhoneAuth::instance().signInWithCredential(credential);
    } catch (const auth::IdentityError &e) {
        // Comes before the self test because the overlay is shared and outlives the panel.
        LoadingOverlay::instance().hide();
        if (!self) co_return;
        m_signingIn = false;
        TRACE("signInWithCredential failed", e.code());
        if (!PageGuard(this)) co_return;
        const QString code = e.code();
        // Only these two errors send the cursor back to the field; the others just show a toast.
        if (code == QLatin1String("invalid-verification-code") || code == QLatin1String("invalid-verification-id")) {
            Messenger::instance().showToast(QStringLiteral("Enter valid OTP"));
            emit focusCode();
        } else if (code == QLatin1String("session-expired")) {
            Messenger::instance().showToast(QStringLiteral("Your OTP login session is expired, continue with other logins."));
        } else {
            Messenger::instance().showToast(QStringLiteral("Login fail!!!"));
        }
        co_return;
    }
    if (!self) {
        LoadingOverlay::instance().hide();
        co_return;
    }
    TRACE("web phone sign-in", "verified");
    // login handles a std::exception itself, so after such a failure control still returns here
    // and m_signingIn is cleared for another try. The overlay has not been hidden on this path
    // yet.
    co_await login(m_phone);
    if (self) m_signingIn = false;
}

// The number is taken by value, so the coroutine owns its copy and does not depend on m_phone if
// the panel goes away.
QCoro::Task<> WebOTPVerifyState::login(QString phone) {
    QPointer<WebOTPVerifyState> self(this);
    GeneralProvider *general = Holders::general();
    try {
        co_await general->loginWithOTP(phone, m_deviceToken);
    } catch (const std::exception &e) {
        WebSignIn::failed(self, "WebOTPVerify sign-in failed", e);
        co_return;
    }
    // The reply decides, not the holder's shared flag: another load may hold it raised.
    co_await WebSignIn::finish(self, general->loginOTPModel());
}
