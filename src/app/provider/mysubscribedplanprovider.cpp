/*
 * Fetches the viewer's plans with one request and splits the reply into the two envelopes QML
 * reads. getMyPlan and clearProvider both supersede m_generation, so a reply to an earlier load is
 * dropped instead of overwriting newer state.
 */
#include "provider/mysubscribedplanprovider.h"

#include <QPointer>

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

MySubscribedPlanProvider::MySubscribedPlanProvider(QObject *parent) : Holder(parent) {}

MySubscribedPlanProvider *MySubscribedPlanProvider::create(QQmlEngine *, QJSEngine *) {
    return Holders::mySubscribedPlan();
}

std::pair<SubscriptionModel, SubscriptionModel> MySubscribedPlanProvider::splitPlans(const SubscriptionModel &reply) {
    SubscriptionModel current;
    SubscriptionModel upcoming;
    const auto &plans = reply.result;
    const auto active = std::find_if(plans.cbegin(), plans.cend(),
                                     [](const subscriptionmodel::Result &plan) { return plan.isActivePlan == 1; });
    // Pushes exactly one record, so the current plan's list is never empty after a load. With two
    // active plans A and B, A becomes current and B lands in neither list, since upcoming plans
    // need isActivePlan 0.
    current.result.push_back(active != plans.cend() ? *active : subscriptionmodel::Result());
    for (const subscriptionmodel::Result &plan : plans) {
        // An absent "is_active_plan" is not 0: such a plan is in neither list.
        if (plan.isBuy == 1 && plan.isActivePlan == 0) upcoming.result.push_back(plan);
    }
    return {std::move(current), std::move(upcoming)};
}

QCoro::Task<> MySubscribedPlanProvider::getMyPlan() {
    const RequestGeneration::Ticket ticket = m_generation.supersede();
    m_loading = true;
    const paging::Pending pending{.generation = &m_generation, .ticket = ticket, .loading = &m_loading};
    QCoro::Task<std::optional<SubscriptionModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) { return api.subscriptionPackage(); });
    std::optional<SubscriptionModel> reply = co_await std::move(request);
    // No reply means that the holder is gone or a newer request took over, so neither the plans
    // nor the flag may be touched.
    if (!reply) co_return;
    paging::traceReply("getMyPlan", *reply);
    std::tie(m_currentPlan, m_upcomingPlan) = splitPlans(*reply);
    m_loading = false;
    notifyListeners();
}

void MySubscribedPlanProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void MySubscribedPlanProvider::clearProvider() {
    // Drops a reply still on its way. The superseded load will no longer lower the flag, so the
    // next line does.
    m_generation.supersede();
    m_loading = false;
    m_currentPlan = SubscriptionModel();
    m_upcomingPlan = SubscriptionModel();
}

QVariantMap MySubscribedPlanProvider::currentPlanValue() const { return rec::toVariant(m_currentPlan); }
QVariantMap MySubscribedPlanProvider::upcomingPlanValue() const { return rec::toVariant(m_upcomingPlan); }
