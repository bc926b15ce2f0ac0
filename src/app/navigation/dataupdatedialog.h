#pragma once
// The payment contact-data sheet: asks for the full name, e-mail address and mobile number the
// plans page found missing, sends them to the backend through the profile holder and stores them.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

namespace Utils {

// Shows the sheet with one field per required value (name, e-mail, mobile, in that order).
// True after the values were updated and stored, false after "cancel", nothing when the sheet
// was dismissed (a tap outside it, the back request) or `context` is no longer shown.
QCoro::Task<std::optional<bool>> dataUpdateDialog(QObject *context, bool nameRequired, bool emailRequired,
                                                  bool mobileRequired);

// The e-mail syntax check of the sheet: the address form of the HTML standard (a local part of
// letters, digits and !#$%&'*+/=?^_`{|}~.-, "@", then dot-separated labels of letters, digits
// and inner hyphens, at most 63 characters each), with at least one dot in the domain.
bool isValidEmail(const QString &address);

}  // namespace Utils

// The sheet's state: the three texts (what the sheet's text fields edit) and its two buttons.
class DataUpdateDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool nameRequired MEMBER m_nameRequired NOTIFY changed)
    Q_PROPERTY(bool emailRequired MEMBER m_emailRequired NOTIFY changed)
    Q_PROPERTY(bool mobileRequired MEMBER m_mobileRequired NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString mobile MEMBER m_mobile NOTIFY changed)
    // The profile holder's update flag: the submit button is a spinner and cancel does nothing.
    Q_PROPERTY(bool updateLoading READ updateLoading NOTIFY changed)
public:
    explicit DataUpdateDialogState(QObject *parent = nullptr);

    bool updateLoading() const;
    void setTexts(const QString &name, const QString &email, const QString &mobile);
    void setRequired(bool name, bool email, bool mobile);

    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();
    // The checks of submit on trimmed texts: the first failure's message, empty when all pass.
    QString firstFailure(const QString &name, const QString &email, const QString &mobile) const;
    QCoro::Task<> submitForm();

signals:
    void changed();

private:
    bool m_nameRequired = false;
    bool m_emailRequired = false;
    bool m_mobileRequired = false;
    QString m_name;
    QString m_email;
    QString m_mobile;
};
