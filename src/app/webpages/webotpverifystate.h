#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

namespace auth {
class IdentityError;
struct PhoneCredential;
}  // namespace auth

// The browser layout's phone-code panel: the identity service texts a code to the number, the
// viewer types it (or the service reads it), and the confirmed code signs the number in.
class WebOTPVerifyState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The number to verify: dial code and national number.
    Q_PROPERTY(QString phone READ phone WRITE setPhoneNumber NOTIFY changed)
    // The code field: digits only, at most kCodeLength of them.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    // A code is being requested.
    Q_PROPERTY(bool loadingOTP READ loadingOTP NOTIFY changed)
public:
    static constexpr int kCodeLength = 6;

    explicit WebOTPVerifyState(QObject *parent = nullptr);

    QString phone() const { return m_phone; }
    void setPhoneNumber(const QString &phone);
    QString code() const { return m_code; }
    void setCode(const QString &text);
    bool loadingOTP() const;
    bool resendPending() const { return m_resend; }
    QString verificationId() const { return m_verificationId.value_or(QString()); }

    // After the first frame: the first code is requested.
    Q_INVOKABLE void start();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void resend();

    QCoro::Task<> codeSend(bool isResend);
    QCoro::Task<> checkOTPAndLogin();

    // The identity service's answers to a code request.
    void onCodeSent(const QString &verificationId);
    void onCodeTimeout();
    void onVerificationFailed(const auth::IdentityError &error);
    void onVerificationCompleted(const auth::PhoneCredential &credential);

signals:
    void changed();
    void codeChanged();
    // The cursor goes back to the code field.
    void focusCode();

private:
    QCoro::Task<> login(QString phone);

    QString m_phone;
    QString m_code;
    std::optional<QString> m_verificationId;
    bool m_resend = false;
    bool m_requested = false;
    bool m_signingIn = false;
    QString m_deviceToken;
};
