/*
 * Loads the viewer's current and upcoming plans and turns them into the texts and maps the page
 * shows. getData fetches the plans first; only then does it start the profile, which gives the
 * current plan's end, and the transactions, which give the ends of the upcoming ones. The getters
 * keep no results of their own: they compute from the providers and m_upcomingTransactions at each
 * read, and `changed` tells the page to read again. upcomingValidity joins both sources by
 * matching transactions to plans and chaining their dates.
 */
#include "subscription/mysubscribedplanstate.h"

#include <QPointer>
#include <QRegularExpression>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/profileprovider.h"
#include "provider/subscriptionprovider.h"
#include "utils/translations.h"
#include "subscription/plandates.h"
#include "subscription/subscriptionstate.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/formatutils.h"
#include "navigation/navigationutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "webservice/apiservice.h"

MySubscribedPlanState::MySubscribedPlanState(QObject *parent)
    : QObject(parent), mySubscribedPlanProvider(Holders::mySubscribedPlan()), profileProvider(Holders::profile()) {
    // Plans and profile arrive separately, and the validity lines depend on the profile, so a
    // change in either must reach the page.
    connect(mySubscribedPlanProvider, &Holder::changed, this, &MySubscribedPlanState::changed);
    connect(profileProvider, &Holder::changed, this, &MySubscribedPlanState::changed);
    // Dates carry the month names and digits of the interface language.
    connect(&Translations::instance(), &Translations::languageChanged, this, &MySubscribedPlanState::changed);
}

MySubscribedPlanState::~MySubscribedPlanState() { mySubscribedPlanProvider->clearProvider(); }

QString MySubscribedPlanState::view() const {
    // Asked before the failure, so an error shows only once the provider has stopped loading.
    if (mySubscribedPlanProvider->loading()) return QStringLiteral("loading");
    if (m_failed) return QStringLiteral("failed");
    return mySubscribedPlanProvider->currentPlan().result.isEmpty() ? QStringLiteral("noplan") : QStringLiteral("plan");
}

QString MySubscribedPlanState::topTitleText() const {
    const auto &plans = mySubscribedPlanProvider->currentPlan().result;
    // Without a plan an empty record is used, whose missing type leads titleFor to its general
    // "Subscription pack" title.
    return titleFor(plans.isEmpty() ? subscriptionmodel::Result() : plans.first());
}

QVariantMap MySubscribedPlanState::currentPlan() const {
    const auto &plans = mySubscribedPlanProvider->currentPlan().result;
    // The empty record gives an empty name, no benefits and "-" for the price.
    return planView(plans.isEmpty() ? subscriptionmodel::Result() : plans.first(),
                    Constant::currencySymbol.value_or(QString()));
}

QVariantList MySubscribedPlanState::upcomingPlans() const {
    const QList<subscriptionmodel::Result> &plans = mySubscribedPlanProvider->upcomingPlan().result;
    const ProfileModel &profile = profileProvider->profileModel();
    // Set only when the profile has a bought plan with a readable end. Without it the earliest
    // upcoming plan has no known start and shows just its end.
    std::optional<QDateTime> currentEnd;
    if (!profile.result.isEmpty() && profile.result.first().isBuy.value_or(0) == 1)
        currentEnd = plandates::parse(profile.result.first().expiryDate.value_or(QString()));
    const QStringList validity = upcomingValidity(plans, m_upcomingTransactions, currentEnd);
    QVariantList list;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        QVariantMap view = planView(plans.at(i), Constant::currencySymbol.value_or(QString()));
        // The lines come in the order of `plans`, so the index joins them.
        view.insert(QStringLiteral("validity"), validity.value(i, QStringLiteral("-")));
        list.append(view);
    }
    return list;
}

QString MySubscribedPlanState::validity() const { return validityOf(profileProvider->profileModel()); }

void MySubscribedPlanState::start() {
    // Guards against a second load; the flag is set before the wait for the first frame, so two
    // quick calls count as one.
    if (m_started) return;
    m_started = true;
    QPointer<MySubscribedPlanState> self(this);
    FirstFrame::after(this, [self] {
        if (self) core::spawn(self->getData(), "MySubscribedPlan getData");
    });
}

void MySubscribedPlanState::retry() {
    if (mySubscribedPlanProvider->loading()) return;
    // Cleared, and the provider set to loading, before the request starts, so that the view leaves
    // "failed" for "loading" at once.
    m_failed = false;
    mySubscribedPlanProvider->setLoading();
    core::spawn(getData(), "MySubscribedPlan retry");
}

QCoro::Task<> MySubscribedPlanState::getData() {
    QPointer<MySubscribedPlanState> self(this);
    try {
        QCoro::Task<> load = mySubscribedPlanProvider->getMyPlan();
        co_await std::move(load);
    } catch (const std::exception &e) {
        TRACE("MySubscribedPlan getData failure", QString::fromUtf8(e.what()));
        // A failure can also arrive after the page is closed, so this check comes before the flag
        // is set.
        if (!self) co_return;
        m_failed = true;
        emit changed();
        co_return;
    }
    if (!self || !PageGuard(self)) co_return;
    // The validity lines follow the profile once it arrives.
    core::spawn(profileProvider->getProfile(this), "MySubscribedPlan getProfile");
    // Started beside the profile request, not after it: neither waits for the other, and the plans
    // are shown meanwhile.
    if (!mySubscribedPlanProvider->upcomingPlan().result.isEmpty())
        core::spawn(loadUpcomingDates(), "MySubscribedPlan upcoming dates");
    emit changed();
}

QCoro::Task<> MySubscribedPlanState::loadUpcomingDates() {
    QPointer<MySubscribedPlanState> self(this);
    QList<historymodel::Result> upcoming;
    // Bought to follow the current plan, they are among the newest transactions: the pages are
    // read until every upcoming plan has its own, or there are none left.
    const qsizetype wanted = mySubscribedPlanProvider->upcomingPlan().result.size();
    // A ceiling for a long history: when some upcoming plan has no transaction at all, the reading
    // still ends after page 5.
    constexpr qint64 kMostPages = 5;
    for (qint64 page = 1; page <= kMostPages; ++page) {
        HistoryModel reply;
        try {
            ApiService api;
            reply = co_await api.subscriptionList(page);
        } catch (const std::exception &e) {
            // The upcoming plans keep "-": no dates are better than the current plan's.
            TRACE("MySubscribedPlan upcoming dates failure", QString::fromUtf8(e.what()));
            // Leaves the loop but not the method: what earlier pages gave is still used below, so
            // a failure on page 2 keeps the dates from page 1.
            break;
        }
        if (!self) co_return;
        if (reply.status.value_or(0) != 200) break;
        for (const historymodel::Result &t : reply.result)
            if (t.isUpcoming.value_or(0) == 1) upcoming.append(t);
        // With two upcoming plans the reading stops as soon as two upcoming transactions are
        // collected. An unknown morePage counts as the last page.
        if (upcoming.size() >= wanted || reply.morePage != std::optional<bool>(true)) break;
    }
    if (!self) co_return;
    // Replaced in one go after the last page, so the getters do not see a half-read list during
    // the waits.
    m_upcomingTransactions = upcoming;
    emit changed();
}

QStringList MySubscribedPlanState::upcomingValidity(const QList<subscriptionmodel::Result> &plans,
                                                    const QList<historymodel::Result> &transactions,
                                                    const std::optional<QDateTime> &currentEnd) {
    // One transaction serves one plan: when the same package was bought twice, the second plan
    // takes the next matching transaction and so gets its own end.
    QList<bool> used(transactions.size(), false);
    // All the ends are collected before any line is written, because a plan's start is looked up
    // among the ends of all the others, whatever their order.
    QList<std::optional<QDateTime>> ends;
    for (const subscriptionmodel::Result &plan : plans) {
        std::optional<QDateTime> end;
        for (qsizetype i = 0; i < transactions.size() && !end; ++i) {
            const historymodel::Result &t = transactions.at(i);
            // A plan without an id matches no transaction and ends up as "-".
            if (used[i] || t.isUpcoming.value_or(0) != 1 || !plan.id || t.packageId != plan.id) continue;
            end = plandates::parse(t.expiryDate.value_or(QString()));
            // A transaction whose date cannot be read is not used up, and the search goes on to
            // the next one for the same package.
            used[i] = end.has_value();
        }
        // Appended even when nothing was found, so that the positions stay those of `plans`.
        ends.append(end);
    }
    const auto shown = [](const QDateTime &moment) {
        // Set apart, as in the current plan's line.
        return Utils::isolated(Utils::shownDate(moment.date()));
    };
    QStringList lines;
    for (const std::optional<QDateTime> &end : ends) {
        if (!end) {
            lines << QStringLiteral("-");
            continue;
        }
        // The plan starts when the one before it ends: the latest end before its own.
        std::optional<QDateTime> start = currentEnd && *currentEnd < *end ? currentEnd : std::nullopt;
        // With the current plan ending 31 Jan and upcoming ends of 28 Feb and 31 Mar, the first
        // runs from 31 Jan to 28 Feb and the second from 28 Feb to 31 Mar. The strict comparison
        // keeps a plan from taking its own end as its start.
        for (const std::optional<QDateTime> &other : ends)
            if (other && *other < *end && (!start || *other > *start)) start = other;
        lines << (start ? Translations::instance().text(TEXT_KEY("valid_from_until")).arg(shown(*start), shown(*end))
                        : Translations::instance().text(TEXT_KEY("valid_until")).arg(shown(*end)));
    }
    return lines;
}

void MySubscribedPlanState::openPlans() {
    if (!PageGuard(this)) return;
    // Buying needs a signed-in viewer. The method returns after opening the sign-in, so the plans
    // are not opened by this tap.
    if (!Constant::userID) {
        core::spawn(Utils::openLogin(this), "MySubscribedPlan sign-in");
        return;
    }
    // Done before the page is pushed, so that it opens in its loading state and not on what the
    // provider held before.
    Holders::subscription()->setLoading();
    Navigator::instance().pushPage(QStringLiteral("Subscription"),
                                   {{QStringLiteral("pageType"), QStringLiteral("subscription")}});
}

QString MySubscribedPlanState::titleFor(const subscriptionmodel::Result &plan) {
    const QString type = plan.type.value_or(QString()).toLower();
    bool whole = false;
    // `whole` is false for a text that is no integer, which rules out the month titles. "Month"
    // with " 3 " gives the quarterly title; a count of 6, or a missing one read as 0, gives the
    // general one.
    const qint64 time = plan.time ? plan.time->trimmed().toLongLong(&whole) : 0;
    if (type == QLatin1String("month") && (plan.time ? whole : true)) {
        if (time == 1) return QStringLiteral("Monthly pack activated through");
        if (time == 3) return QStringLiteral("Quarterly pack activated through");
    }
    if (type == QLatin1String("year")) return QStringLiteral("Yearly pack activated through");
    return QStringLiteral("Subscription pack activated through");
}

QString MySubscribedPlanState::periodOf(const subscriptionmodel::Result &plan) {
    const QString type = plan.type.value_or(QString()).toLower();
    // Only a count written exactly "3" turns a month into a quarter; otherwise the answer is the
    // type in lower case, empty when there is none.
    if (type == QLatin1String("month") && plan.time == QStringLiteral("3")) return QStringLiteral("quarter");
    return type;
}

QString MySubscribedPlanState::benefitIcon(const QString &key, const QString &value) {
    // A benefit for which SubscriptionState has no mark gets the "devices" icon, so no row is left
    // without one.
    const QString mark = SubscriptionState::benefitMark(key, value);
    return mark.isEmpty() ? QStringLiteral("devices") : mark;
}

QString MySubscribedPlanState::validityOf(const ProfileModel &profile) {
    if (profile.result.isEmpty()) return QStringLiteral("-");
    const auto &record = profile.result.first();
    const QString expiry = record.expiryDate.value_or(QString());
    // The expiry date alone is not enough: unless the profile says a plan is bought, the line is
    // "-".
    if (record.isBuy.value_or(0) != 1 || expiry.isEmpty()) return QStringLiteral("-");
    const std::optional<QDateTime> moment = plandates::parse(expiry);
    // Not a date: shown as the backend sent it.
    const QString date = moment ? Utils::shownDate(moment->date()) : Utils::shownDigits(expiry);
    // Set apart: "05 Jan, 2027" in a right-to-left sentence would otherwise read "Jan, 2027 05".
    return Translations::instance().text(TEXT_KEY("valid_until")).arg(Utils::isolated(date));
}

// The period begins with a blank because it is made to follow the price, as in " per month" or "
// per quarter".
QVariantMap MySubscribedPlanState::planView(const subscriptionmodel::Result &plan, const QString &currencySymbol) {
    QVariantList benefits;
    for (const subscriptionmodel::Datum &row : plan.data) {
        const QString key = row.packageKey.value_or(QString());
        benefits.append(QVariantMap{{QStringLiteral("key"), key},
                                    {QStringLiteral("icon"), benefitIcon(key, row.packageValue.value_or(QString()))}});
    }
    const Utils::Currency currency{currencySymbol, Constant::currency.value_or(QString())};
    // Worked out for every plan but used only when the price is present and not a JSON null;
    // otherwise "-" is shown.
    const QString price = Utils::shownPrice(SubscriptionState::priceText(plan), Utils::AmountForm::Plain, currency);
    return {{QStringLiteral("name"), plan.name.value_or(QString())},
            {QStringLiteral("benefits"), benefits},
            {QStringLiteral("price"), plan.price && !plan.price->is_null() ? price : QStringLiteral("-")},
            {QStringLiteral("period"), QStringLiteral(" per ") + periodOf(plan)}};
}
