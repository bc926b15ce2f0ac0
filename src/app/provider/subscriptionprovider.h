#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/subscriptionmodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"

// The plans offered to the viewer (plans page).
class SubscriptionProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap subscriptionModel READ subscriptionModelValue NOTIFY changed)
public:
    explicit SubscriptionProvider(QObject *parent);
    static SubscriptionProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const SubscriptionModel &subscriptionModel() const { return m_subscriptionModel; }

    // The reply is held whatever its status; the previous one stays held while the request runs.
    QCoro::Task<> getPackages();
    Q_INVOKABLE void setLoading();
    void clearProvider();

private:
    QVariantMap subscriptionModelValue() const;

    SubscriptionModel m_subscriptionModel;
    bool m_loading = false;
    RequestGeneration m_generation;
};
