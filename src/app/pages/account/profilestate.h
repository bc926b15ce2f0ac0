#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

#include "model/devicesyncmodel.h"

// The account and devices page: the plan and the days it still runs, the masked contact the
// account signs in with, and every device signed in to the account, each of the others with a
// button that signs it out remotely. It shows what ProfileProvider holds as it answers.
class ProfileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool subscriptionOn READ subscriptionOn NOTIFY changed)
    Q_PROPERTY(QString planTitle READ planTitle NOTIFY changed)
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
    Q_PROPERTY(QString maskedContact READ maskedContact NOTIFY changed)
    // An interface-text key; empty when there is no profile.
    Q_PROPERTY(QString contactLabel READ contactLabel NOTIFY changed)
    // Each {"name", "lastUsed", "icon", "thisDevice"}, in the reply's order.
    Q_PROPERTY(QVariantList devices READ devices NOTIFY changed)
    // The last load of the account or of the devices got no usable reply: what is shown may be
    // out of date, and the page says so with a retry.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
public:
    explicit ProfileState(QObject *parent = nullptr);
    ~ProfileState() override;
    bool loadFailed() const { return m_loadFailed; }

    QObject *page() const { return m_page; }
    void setPage(QObject *page);
    bool subscriptionOn() const { return m_subscriptionStatus == QLatin1String("1"); }
    QString planTitle() const;
    QString expiryLine() const;
    QString maskedContact() const;
    QString contactLabel() const;
    QVariantList devices() const;

    // "Last used : 05 Mar, 2024" for a device's created_at; "-" when it is absent, empty or not
    // a date and time.
    static QString lastUsedLine(const std::optional<QString> &createdAt);
    static QString deviceIcon(const std::optional<qint64> &deviceType);

    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openPlans();
    // The chip of the device at `row`: signs that device out, then loads the page again.
    Q_INVOKABLE void logOutDevice(int row);

    QCoro::Task<> getData();
    QCoro::Task<> logOut(devicesyncmodel::Result device);

signals:
    void changed();

private:
    QPointer<QObject> m_page;
    std::optional<QString> m_subscriptionStatus;
    bool m_loadFailed = false;
    bool m_loading = false;
    // The failed device log-out's message, which stays until the viewer acts or leaves.
    int m_logoutFailure = 0;
};
