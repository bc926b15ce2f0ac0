#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include "model/loginregistermodel.h"

// Links a television to the signed-in viewer: the code the TV shows goes to the backend, which
// signs the TV in. Success closes the page; a refusal shows the backend's message and keeps the
// code for another try.
class ActiveTVState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // What the code field holds: digits only, at most kCodeLength of them.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int kCodeLength = 4;

    explicit ActiveTVState(QObject *parent = nullptr) : QObject(parent) {}

    QString code() const { return m_code; }
    // Keeps the digits of `text` (typed or pasted), up to the length of a code.
    void setCode(const QString &text);
    bool busy() const { return m_busy; }

    // The confirm button (and Enter in the field).
    Q_INVOKABLE void confirm();

signals:
    void codeChanged();
    void busyChanged();

protected:
    // What the backend answered, shown while the page is open.
    virtual void answered(const LoginRegisterModel &reply);
    // The request got no answer.
    virtual void unanswered();
    // Closes the page's route.
    void close();

private:
    QCoro::Task<> checkAndLogin(QString code);
    void setBusy(bool busy);

    QString m_code;
    bool m_busy = false;
};
