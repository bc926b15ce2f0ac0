#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "auth/authendpoints.h"
#include "pages/account/phonenumberentry.h"
#include "webview/webviewbridge.h"


// The sign-in page: a mobile number verified on the hosted page in a dialog, or a Google
// account in the flow runner's window. Both end in checkAndNavigate, which signs in at the
// backend, stores the session and makes the main frame the only page, or, when the page was
// opened to return, closes with true over the page that opened it.
class LoginSocialState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The digits typed into the phone field.
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString countryIso READ countryIso NOTIFY changed)
    // "+44"
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY changed)
    Q_PROPERTY(QString mobileNumber READ mobileNumber NOTIFY changed)
    Q_PROPERTY(bool phoneDialogOpen READ phoneDialogOpen NOTIFY changed)
    Q_PROPERTY(WebViewBridge *phoneWeb READ phoneWeb CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    // From the route: after a sign-in the viewer goes back to the page that opened sign-in
    // instead of to the main frame.
    Q_PROPERTY(bool backToPage MEMBER m_backToPage NOTIFY changed)
public:
    explicit LoginSocialState(QObject *parent = nullptr);

    QString phone() const { return m_entry.phone(); }
    void setPhone(const QString &text);
    QString countryIso() const { return m_entry.countryIso(); }
    QString dialCode() const { return m_entry.dialCode(); }
    // Unset (empty) until the number is edited.
    QString mobileNumber() const { return m_entry.mobileNumber(); }
    bool phoneDialogOpen() const { return m_phoneDialogOpen; }
    WebViewBridge *phoneWeb() { return &m_phoneWeb; }
    static QString appName();

    // After the first frame: fixes the device values and loads the page list.
    Q_INVOKABLE void start();
    // The country picker; the number is built again with the new dial code.
    Q_INVOKABLE void selectCountry(const QString &iso);
    // {iso, dial, name} of the countries matching the picker's search text.
    // Named in the interface language.
    Q_INVOKABLE QVariantList countries(const QString &search) const;

    // The "login" button: the hosted verification page for the number.
    Q_INVOKABLE void login();
    // The viewer gives up the verification dialog.
    Q_INVOKABLE void closePhoneDialog();
    Q_INVOKABLE void googleLogin();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacy();

    // The Google flow; failures end here (logged, shown), never thrown.
    QCoro::Task<> gmailLogin();
    // The sign-in step: `value` is the mobile number for type "1", else the e-mail. True when a
    // session was stored. A failed request passes on to the caller.
    QCoro::Task<bool> checkAndNavigate(QString value, QString name, QString type);

    // Set by the sign-in step and by start().
    QString email() const { return m_email; }
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    QString deviceType() const { return m_deviceType; }
    QString deviceToken() const { return m_deviceToken; }

    // Where the sign-ins go; the environment's unless a test sets others.
    void setEndpoints(const auth::AuthEndpoints &endpoints) { m_endpoints = endpoints; }

signals:
    void changed();

private:
    void getDeviceToken();
    QCoro::Task<> getData();
    QCoro::Task<> phoneLogin(QString mobileNumber);
    void onPhonePageLoaded();
    void openInfoPage(const QString &word, const QString &defaultPath, const QString &title);

    auth::AuthEndpoints m_endpoints;
    WebViewBridge m_phoneWeb;
    QUrl m_phonePage;
    PhoneNumberEntry m_entry;
    bool m_phoneDialogOpen = false;
    bool m_backToPage = false;
    QString m_email;
    QString m_name;
    QString m_type;
    QString m_deviceType;
    QString m_deviceToken;
};
