/*
 * Holds the one reply that lists the plans. getPackages lends the record, the loading flag and the
 * generation to the plain loader, and clearProvider supersedes that generation so a late reply
 * cannot refill the emptied record.
 */
#include "provider/subscriptionprovider.h"

#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

SubscriptionProvider::SubscriptionProvider(QObject *parent) : Holder(parent) {}

SubscriptionProvider *SubscriptionProvider::create(QQmlEngine *, QJSEngine *) { return Holders::subscription(); }

QCoro::Task<> SubscriptionProvider::getPackages() {
    return paging::loadPlain<ApiService>(this, m_subscriptionModel, &m_loading,
                                         {.resetEnvelope = false, .generation = &m_generation}, "getPackages",
                                         [](ApiService &api) { return api.subscriptionPackage(); });
}

void SubscriptionProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void SubscriptionProvider::clearProvider() {
    m_generation.supersede();
    m_subscriptionModel = SubscriptionModel();
    // Lowered by hand, because a dropped reply no longer does it.
    m_loading = false;
}

QVariantMap SubscriptionProvider::subscriptionModelValue() const { return rec::toVariant(m_subscriptionModel); }
