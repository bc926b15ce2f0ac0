#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

#include "model/subscriptionmodel.h"

class SubscriptionProvider;

// The plans page: the service's plans as cards, the way to the checkout of one of them (after
// sign-in and complete payment contact data), to the transaction history and to the contact form.
class SubscriptionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageType MEMBER m_pageType NOTIFY changed)
    // "loading", "failed" (no reply), "nodata" (a reply other than 200) or "plans".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    // One map per plan, in reply order: name, priceLine, bought, buttonKey, benefits
    // ([{key, value, mark}], mark "tick", "cross" or "" for a value shown as text).
    Q_PROPERTY(QVariantList plans READ plans NOTIFY changed)
    Q_PROPERTY(bool showHistoryButton READ showHistoryButton NOTIFY changed)
public:
    explicit SubscriptionState(QObject *parent = nullptr);
    ~SubscriptionState() override;

    QString view() const;
    QVariantList plans() const;
    bool showHistoryButton() const;

    // Starts the load at once (the page's placeholder shows while the holder's flag is raised).
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // The button of the plan at `index`.
    Q_INVOKABLE void choosePlan(int index);
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void openContact();

    QCoro::Task<> getData();
    void getUserData();
    QCoro::Task<> checkAndPay(int index);
    // The contact-data sheet; true when it closed by its submit, the data then stored.
    QCoro::Task<bool> updateDataDialog(bool emailMissing, bool mobileMissing, bool nameMissing);

    // A benefit's mark: "tick" for "1" and "cross" for "0" when the key has no decimal digit;
    // otherwise "" (the value is shown as text).
    static QString benefitMark(const QString &key, const QString &value);
    // "current", "upcoming" or "chooseplan".
    static QString buttonKey(const subscriptionmodel::Result &plan);
    // Currency symbol, price, period and type as the backend sent them.
    static QString priceLine(const subscriptionmodel::Result &plan, const QString &currencySymbol);
    // A stored contact value the checkout cannot do without.
    static bool isMissing(const std::optional<QString> &value);
    // The price as the text the checkout takes: a text as it stands, a number as written.
    static QString priceText(const subscriptionmodel::Result &plan);

    const std::optional<QString> &userName() const { return m_userName; }
    const std::optional<QString> &userEmail() const { return m_userEmail; }
    const std::optional<QString> &userMobileNo() const { return m_userMobileNo; }
    bool failed() const { return m_failed; }

signals:
    void changed();

private:
    SubscriptionProvider *subscriptionProvider;
    std::optional<QString> m_userName;
    std::optional<QString> m_userEmail;
    std::optional<QString> m_userMobileNo;
    QString m_pageType;
    bool m_started = false;
    bool m_failed = false;
    bool m_paying = false;
};
