#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

#include "auth/authendpoints.h"
#include "pages/account/phonenumberentry.h"

// The browser layout's sign-in panel: a mobile number, whose code is checked in the phone
// panel opened above this one, or a Google account through the sign-in window.
class WebLoginSocialState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The digits of the national number as typed.
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString countryIso READ countryIso NOTIFY changed)
    // "+44"
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY changed)
    Q_PROPERTY(QString mobileNumber READ mobileNumber NOTIFY changed)
public:
    explicit WebLoginSocialState(QObject *parent = nullptr);

    QString phone() const { return m_entry.phone(); }
    void setPhone(const QString &text);
    QString countryIso() const { return m_entry.countryIso(); }
    QString dialCode() const { return m_entry.dialCode(); }
    // Unset (empty) until the field reports a number.
    QString mobileNumber() const { return m_entry.mobileNumber(); }

    Q_INVOKABLE void selectCountry(const QString &iso);
    // {iso, dial, name} of the countries matching the picker's search text.
    Q_INVOKABLE QVariantList countries(const QString &search) const { return PhoneNumberEntry::countries(search); }

    // The "login" button: the phone panel for the number.
    Q_INVOKABLE void login();
    // The Google button; ignored while a sign-in is under way.
    Q_INVOKABLE void googleLogin();

    // The Google flow; failures end here (logged, shown), never thrown.
    QCoro::Task<> gmailLogin();
    // The backend sign-in of a Google account. True when a session was stored.
    QCoro::Task<bool> checkAndNavigate(QString email, QString name);

    QString email() const { return m_email; }
    QString name() const { return m_name; }
    QString deviceType() const { return m_deviceType; }
    QString deviceToken() const { return m_deviceToken; }

    // Where the Google sign-in goes; the environment's unless a test sets others.
    void setEndpoints(const auth::AuthEndpoints &endpoints) { m_endpoints = endpoints; }

signals:
    void changed();

private:
    auth::AuthEndpoints m_endpoints;
    PhoneNumberEntry m_entry;
    QString m_email;
    QString m_name;
    QString m_deviceType;
    QString m_deviceToken;
};
