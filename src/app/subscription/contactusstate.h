#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <chrono>

// The contact page: the support phone number and e-mail address from the server settings, and
// the form (name, e-mail, subject, message) that sends a support request.
class ContactUsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageType MEMBER m_pageType NOTIFY changed)
    Q_PROPERTY(QString prevPage MEMBER m_prevPage NOTIFY changed)
    Q_PROPERTY(QString supportPhone READ supportPhone NOTIFY changed)
    Q_PROPERTY(QString supportEmail READ supportEmail NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString subject MEMBER m_subject NOTIFY changed)
    Q_PROPERTY(QString message MEMBER m_message NOTIFY changed)
    // The validation texts under the fields, empty when the field passed (or was not checked).
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString subjectError READ subjectError NOTIFY changed)
    Q_PROPERTY(QString messageError READ messageError NOTIFY changed)
    Q_PROPERTY(bool nameReadOnly READ nameReadOnly NOTIFY changed)
    Q_PROPERTY(bool emailReadOnly READ emailReadOnly NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kSendLimit{25000};

    explicit ContactUsState(QObject *parent = nullptr);

    QString supportPhone() const { return m_supportPhone.value_or(QString()); }
    QString supportEmail() const { return m_supportEmail.value_or(QString()); }
    QString nameError() const { return m_nameError; }
    QString emailError() const { return m_emailError; }
    QString subjectError() const { return m_subjectError; }
    QString messageError() const { return m_messageError; }
    bool nameReadOnly() const;
    bool emailReadOnly() const;
    bool busy() const { return m_busy; }

    // Reads the support texts and prefills the form after the page's first frame.
    Q_INVOKABLE void start();
    void getData();
    // "Send message"; ignored while a request runs.
    Q_INVOKABLE void send();
    QCoro::Task<> submitForm();
    Q_INVOKABLE void launchPhone();
    Q_INVOKABLE void launchEmail();

    // The validators, on the trimmed text: the failure text, or empty.
    static QString validateName(const QString &value);
    static QString validateEmail(const QString &value);
    static QString validateSubject(const QString &value);
    static QString validateMessage(const QString &value);
    // The toast of a request the backend refused with 422.
    static QString firstValidationError(const QByteArray &body);
    // The request's JSON body.
    static QByteArray contactRequest(const QString &name, const QString &email, const QString &subject,
                                     const QString &message, const QString &userId);
    // Where the request goes: the backend root followed by "support/contact/create"; empty when
    // no usable backend root is configured.
    static QUrl contactEndpoint();

signals:
    void changed();
    // The page takes the keyboard focus away from the fields.
    void unfocusRequested();

private:
    bool validate();

    QString m_pageType;
    QString m_prevPage;
    std::optional<QString> m_supportPhone;
    std::optional<QString> m_supportEmail;
    QString m_name;
    QString m_email;
    QString m_subject;
    QString m_message;
    QString m_nameError;
    QString m_emailError;
    QString m_subjectError;
    QString m_messageError;
    bool m_busy = false;
    bool m_started = false;
};
