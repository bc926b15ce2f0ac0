#pragma once
// Phone-number sign-in at the cloud identity service: the service texts a one-time code to the
// number and trades the code, with the verification id it gave, for a signed-in user.
//
// The service's REST methods stand in for its browser kit: "accounts:sendVerificationCode" and
// "accounts:signInWithPhoneNumber" under the identity root. The root is a build setting; for a
// local stand-in the environment may replace it with a loopback address (VELMORA_IDENTITY_URL).
//
// For a browser the service asks a robot-check token with every code request, which only its
// own page script can produce; this client has none to send, so against the real service the
// request is refused ("missing-recaptcha-token") and reported through verificationFailed.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace auth {

// A refusal of the identity service itself. code() is the service's error in the kit's words
// ("invalid-phone-number", "invalid-verification-code", "invalid-verification-id",
// "session-expired", ...); "network-request-failed" when no answer came.
class IdentityError : public std::runtime_error {
public:
    IdentityError(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code)) {}
    QString code() const { return m_code; }

    // The kit's code for one of the service's own error words ("INVALID_CODE : ...").
    static QString codeFor(const QString &serviceMessage);

private:
    QString m_code;
};

struct PhoneCredential {
    QString verificationId;
    QString smsCode;
};

struct PhoneUser {
    QString uid;
    QString phoneNumber;
};

struct PhoneVerificationCallbacks {
    std::function<void(QString verificationId, std::optional<int> resendToken)> codeSent;
    std::function<void(QString verificationId)> codeAutoRetrievalTimeout;
    std::function<void(IdentityError error)> verificationFailed;
    // The service read the code itself (never on this build's own service; fakes may).
    std::function<void(PhoneCredential credential)> verificationCompleted;
};

class PhoneAuth {
public:
    // How long after a code was sent the service stops waiting to read it by itself.
    static constexpr std::chrono::milliseconds kAutoRetrievalTimeout{30000};

    virtual ~PhoneAuth() = default;

    static PhoneAuth &instance();
    // Tests put a fake in place; nullptr restores the service's own.
    static void setInstance(std::unique_ptr<PhoneAuth> auth);

    // Asks for a code for `phoneNumber` ("+" and digits). Completes once the request is
    // answered, after codeSent or verificationFailed has run; codeAutoRetrievalTimeout follows
    // codeSent after kAutoRetrievalTimeout on the app clock. No callback runs once `context` is
    // gone. Never throws.
    virtual QCoro::Task<> verifyPhoneNumber(QObject *context, QString phoneNumber,
                                            PhoneVerificationCallbacks callbacks) = 0;
    // The user of a verification id and the code typed for it. Throws IdentityError for a
    // refusal of the service (and for no answer at all).
    virtual QCoro::Task<PhoneUser> signInWithCredential(PhoneCredential credential) = 0;
};

// The service itself, over its REST methods.
class RestPhoneAuth : public PhoneAuth {
public:
    // `root` without the "/v1/..." part; `apiKey` may be empty (a stand-in takes none).
    RestPhoneAuth(QUrl root, QString apiKey) : m_root(std::move(root)), m_apiKey(std::move(apiKey)) {}
    // The build's root and key, or the loopback root of VELMORA_IDENTITY_URL.
    static std::unique_ptr<RestPhoneAuth> fromEnvironment();

    QUrl methodUrl(const QString &method) const;

    QCoro::Task<> verifyPhoneNumber(QObject *context, QString phoneNumber,
                                    PhoneVerificationCallbacks callbacks) override;
    QCoro::Task<PhoneUser> signInWithCredential(PhoneCredential credential) override;

private:
    QUrl m_root;
    QString m_apiKey;
};

}  // namespace auth
