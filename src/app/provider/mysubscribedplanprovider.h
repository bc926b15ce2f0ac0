#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/subscriptionmodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"

// The viewer's current plan and the plans bought to follow it (my-plan page).
class MySubscribedPlanProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap currentPlan READ currentPlanValue NOTIFY changed)
    Q_PROPERTY(QVariantMap upcomingPlan READ upcomingPlanValue NOTIFY changed)
public:
    explicit MySubscribedPlanProvider(QObject *parent);
    static MySubscribedPlanProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const SubscriptionModel &currentPlan() const { return m_currentPlan; }
    const SubscriptionModel &upcomingPlan() const { return m_upcomingPlan; }

    // Splits the plans reply: the current plan is the first active one (an empty plan when none
    // is active), the upcoming plans are the bought ones marked inactive, in reply order.
    QCoro::Task<> getMyPlan();
    Q_INVOKABLE void setLoading();
    void clearProvider();

    // The split itself; neither envelope carries the reply's status or message.
    static std::pair<SubscriptionModel, SubscriptionModel> splitPlans(const SubscriptionModel &reply);

private:
    QVariantMap currentPlanValue() const;
    QVariantMap upcomingPlanValue() const;

    SubscriptionModel m_currentPlan;
    SubscriptionModel m_upcomingPlan;
    bool m_loading = false;
    RequestGeneration m_generation;
};
