#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <QDateTime>
#include <optional>

#include "model/historymodel.h"
#include "model/profilemodel.h"
#include "model/subscriptionmodel.h"

class MySubscribedPlanProvider;
class ProfileProvider;

// The current-plan page: the plan in force with its benefits, price and validity, the way to a
// better plan, and the plans bought to follow it (locked until they start).
class MySubscribedPlanState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageType MEMBER m_pageType NOTIFY changed)
    // "loading", "failed" (no reply), "noplan" (nothing loaded) or "plan".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString topTitleText READ topTitleText NOTIFY changed)
    // {name, benefits: [{key, icon}], price, period}; icon "tick", "cross" or "devices".
    Q_PROPERTY(QVariantMap currentPlan READ currentPlan NOTIFY changed)
    // As the current plan, each with its own "validity" line.
    Q_PROPERTY(QVariantList upcomingPlans READ upcomingPlans NOTIFY changed)
    // "Valid upto 16 Dec 2026", or "-".
    Q_PROPERTY(QString validity READ validity NOTIFY changed)
public:
    explicit MySubscribedPlanState(QObject *parent = nullptr);
    ~MySubscribedPlanState() override;

    QString view() const;
    QString topTitleText() const;
    QVariantMap currentPlan() const;
    QVariantList upcomingPlans() const;
    QString validity() const;

    // Loads the plans after the page's first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // "subscribe_now" and "upgrade_now": the plans page, after sign-in.
    Q_INVOKABLE void openPlans();

    QCoro::Task<> getData();

    static QString titleFor(const subscriptionmodel::Result &plan);
    // The plan's period: "quarter" for three months, else its type in lower case.
    static QString periodOf(const subscriptionmodel::Result &plan);
    static QString benefitIcon(const QString &key, const QString &value);
    static QString validityOf(const ProfileModel &profile);
    static QVariantMap planView(const subscriptionmodel::Result &plan, const QString &currencySymbol);
    // The validity line of each upcoming plan, in the order of `plans`: its own end, from the
    // viewer's upcoming transaction of that plan, and its start, where the plan before it ends
    // (the current one, whose end is `currentEnd`, for the first). "-" without its transaction.
    static QStringList upcomingValidity(const QList<subscriptionmodel::Result> &plans,
                                        const QList<historymodel::Result> &transactions,
                                        const std::optional<QDateTime> &currentEnd);

signals:
    void changed();

private:
    // The viewer's upcoming transactions, which hold the upcoming plans' dates.
    QCoro::Task<> loadUpcomingDates();

    MySubscribedPlanProvider *mySubscribedPlanProvider;
    ProfileProvider *profileProvider;
    QString m_pageType;
    bool m_started = false;
    bool m_failed = false;
    QList<historymodel::Result> m_upcomingTransactions;
};
