/*
 * Opens pages, dialogs and checkouts on behalf of a calling page, and decides whether a title may
 * play. The opening routines test the caller through PageGuard, then use the Navigator stack or,
 * for some targets in the browser layout, WebRouter. The access gate reads the signed-in user, two
 * server settings and the title's flags; on refusal it spawns the sign-in, plans or rent routine
 * and answers false. It looks at no expiry date: rentBuyNow is what turns the flag of a rental
 * that has run out into 0.
 */
#include "navigation/navigationutils.h"
#include "utils/rentrule.h"

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "model/profilemodel.h"
#include "navigation/detailsroute.h"
#include "provider/holders.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/profileprovider.h"
#include "provider/subscriptionprovider.h"
#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"

namespace Utils {

namespace {

constexpr auto kPlain = Navigator::Transition::None;

// Common body of openDetails and openDetailsWithReplace. The text is taken by value because a
// coroutine keeps its own copy across a co_await, while a reference could dangle once the caller
// has gone on.
QCoro::Task<> openDetailsRoute(QObject *context, QString newpage, qint64 subVideoType, qint64 typeId,
                               qint64 videoId, qint64 videoType, bool replace) {
    TRACE("openDetails subVideoType", subVideoType);
    TRACE("openDetails typeId", typeId);
    TRACE("openDetails videoId", videoId);
    TRACE("openDetails videoType", videoType);
    PageGuard guard(context);
    if (!guard) co_return;
    const std::optional<DetailsRoute> route = detailsRoute(videoType, subVideoType, videoId, typeId);
    // A type without a page ends here, before the flag is raised; the other order would mark a
    // holder as loading with no page on its way.
    if (!route) co_return;
    route->raiseHolderLoading();
    // The browser layout opens details by address (the clips feed has none and goes on top), so
    // back returns to the page the title was picked on.
    if (WebRouter::instance().enabled() && route->holder != DetailsRoute::Holder::Clips) {
        // The address order differs from the parameter order: type, type id, title id, sub-type.
        // Type 1, type id 4, title 27 and sub-type 0 give /details/1/4/27/0. `replace` plays no
        // part on this path.
        WebRouter::instance().go(QStringLiteral("/details/%1/%2/%3/%4")
                                     .arg(QString::number(videoType), QString::number(typeId),
                                          QString::number(videoId), QString::number(subVideoType)),
                                 QVariantMap{{QStringLiteral("newpage"), newpage}});
        co_return;
    }
    Navigator &navigator = Navigator::instance();
    if (replace) {
        // The calling page's own route, even when a sheet of it is on top.
        co_await navigator.replaceRoute(navigator.routeOf(context), route->page, route->arguments, kPlain);
    } else {
        co_await navigator.push(route->page, route->arguments, kPlain);
    }
}

bool isSet(qint64 flag) { return flag == 1; }

}  // namespace

QCoro::Task<> openDetails(QObject *context, QString newpage, qint64 subVideoType, qint64 typeId,
                          qint64 videoId, qint64 videoType) {
    co_await openDetailsRoute(context, newpage, subVideoType, typeId, videoId, videoType, false);
}

QCoro::Task<> openDetailsWithReplace(QObject *context, QString newpage, qint64 subVideoType,
                                     qint64 typeId, qint64 videoId, qint64 videoType) {
    co_await openDetailsRoute(context, newpage, subVideoType, typeId, videoId, videoType, true);
}

// Gives the moment a rental ends, or an invalid QDateTime for a blank or unreadable text, so
// callers must test isValid before comparing. A text without an offset is read as local time.
QDateTime rentEnd(const QString &rentExpiryDate) {
    QString value = rentExpiryDate.trimmed();
    if (value.isEmpty()) return {};
    // Ten characters can only be a bare date, which stands for local midnight at the start of that
    // day: a rental dated the 10th ends as the 10th begins.
    if (value.size() == 10) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    // Index 10 is the place right after yyyy-MM-dd, so the spellings with a space and with a "T"
    // are parsed as the same ISO form.
    if (value.size() > 10 && value.at(10) == QLatin1Char(' ')) value[10] = QLatin1Char('T');
    return QDateTime::fromString(value, Qt::ISODateWithMs);
}

// Only a flag of exactly 1 can change here; other values come back without the date being read.
// The end moment itself already counts as over, and a rental whose date is missing or unreadable
// keeps its flag.
qint64 rentBuyNow(qint64 rentBuy, const QString &rentExpiryDate) {
    if (!isSet(rentBuy)) return rentBuy;
    const QDateTime end = rentEnd(rentExpiryDate);
    if (end.isValid() && core::Clock::instance().nowMs() >= end.toMSecsSinceEpoch()) return 0;
    return rentBuy;
}

qint64 rentBuyNow(const std::optional<qint64> &rentBuy, const std::optional<QString> &rentExpiryDate) {
    return rentBuyNow(rentBuy.value_or(0), rentExpiryDate.value_or(QString()));
}

QCoro::Task<bool> checkSubsRentLogin(QObject *context, qint64 isBuy, qint64 isPremium,
                                     qint64 isRent, QString pageText, QString producerId,
                                     qint64 rentBuy, QString price, QString productPackage,
                                     QString subVideoType, QString typeId, QString title,
                                     QString videoType, QString videoId) {
    Q_UNUSED(pageText);
    if (!Constant::userID) {
        // For a signed-out viewer only the title's own premium and rent flags count. The purchase
        // flags and both server settings are not read, so a premium title asks for sign-in even
        // while subscriptions are switched off.
        if (!gateAsksSignIn(isPremium, isRent)) co_return true;
        // Spawned rather than awaited, as are the plans and the checkout below, so that the caller
        // gets its false without waiting for the page to close. Nothing resumes playback
        // afterwards; the gate has to be run again.
        core::spawn(openLogin(context), "checkSubsRentLogin sign-in");
        co_return false;
    }

    const QString rentStatus = configByStatus(QStringLiteral("rent_status"));
    const QString subsStatus = configByStatus(QStringLiteral("subscription_status"));
    TRACE("rent_status", rentStatus);
    TRACE("subscription_status", subsStatus);
    const bool subsOn = subsStatus == QLatin1String("1");
    const bool rentOn = rentStatus == QLatin1String("1");

    if (isSet(isPremium)) {
        // A title that is premium and for rent is covered by a plan or by its rental; without
        // either the viewer is sent to the plans, never to the rent checkout.
        const bool covered = !subsOn || isSet(isBuy) || (isSet(isRent) && isSet(rentBuy));
        // Any subscription_status other than "1" counts as cover too. With subscriptions on, isBuy
        // 0, isRent 1 and rentBuy 1 the title plays; with rentBuy 0 the viewer goes to the plans.
        // This branch always returns, so the rent check below sees only titles that are not
        // premium.
        if (covered) co_return true;
        if (PageGuard(context)) core::spawn(openSubscription(context), "checkSubsRentLogin plans");
        co_return false;
    }
    // With rent_status other than "1" a title that is only for rent falls through and plays. The
    // answer is false even when the calling page is gone and no checkout opens.
    if (isSet(isRent) && rentOn && !isSet(rentBuy)) {
        if (PageGuard(context)) {
            core::spawn(paymentForRent(context, QString(), producerId, price, productPackage,
                                       subVideoType, typeId, title, videoType, videoId),
                        "checkSubsRentLogin rent");
        }
        co_return false;
    }
    co_return true;
}

// Has no side effects, so a screen can ask it in advance without starting a sign-in. The gate uses
// the same test, which keeps the two answers alike.
bool gateAsksSignIn(qint64 isPremium, qint64 isRent) {
    return !Constant::userID && (isSet(isPremium) || isSet(isRent));
}

bool checkLoginUser(QObject *context) {
    if (Constant::userID) return true;
    core::spawn(openLogin(context), "checkLoginUser");
    return false;
}

QCoro::Task<QVariant> openLogin(QObject *context, AfterSignIn after) {
    if (!PageGuard(context)) co_return QVariant();
    // The browser layout signs in on its own panel over the page, which stays where it is.
    if (WebRouter::instance().enabled())
        co_return co_await openWebDialog(context, QStringLiteral("loginsocial"), QString());
    QVariantMap arguments;
    // The key is sent only for BackToPage; for MainFrame the page gets no arguments. The browser
    // panel above is not told of `after` at all.
    if (after == AfterSignIn::BackToPage) arguments.insert(QStringLiteral("backToPage"), true);
    co_return co_await Navigator::instance().push(QStringLiteral("LoginSocial"), arguments, kPlain);
}

QCoro::Task<QVariant> openSubscription(QObject *context) {
    const ProfileModel &profile = Holders::profile()->profileModel();
    // Only the first profile entry is looked at, and a missing isBuy counts as 0. For a plan
    // holder this completes at once with an invalid QVariant, not when the current-plan page
    // closes.
    if (!profile.result.isEmpty() && profile.result.first().isBuy.value_or(0) == 1) {
        core::spawn(openMySubscription(context), "openSubscription current plan");
        co_return QVariant();
    }
    Holders::subscription()->setLoading();
    if (!PageGuard(context)) co_return QVariant();
    const QVariant result = co_await Navigator::instance().push(
        QStringLiteral("Subscription"), {{QStringLiteral("pageType"), QStringLiteral("subscription")}}, kPlain);
    TRACE("openSubscription result", result.toString());
    co_return result;
}

QCoro::Task<> openMySubscription(QObject *context) {
    Holders::mySubscribedPlan()->setLoading();
    if (!PageGuard(context)) co_return;
    co_await Navigator::instance().push(QStringLiteral("MySubscribedPlan"),
                                        {{QStringLiteral("pageType"), QStringLiteral("subscribed")}}, kPlain);
}

QCoro::Task<QVariant> paymentForRent(QObject *context, QString pageText, QString producerId,
                                     QString price, QString productPackage, QString subVideoType,
                                     QString typeId, QString title, QString videoType,
                                     QString videoId) {
    Q_UNUSED(pageText);
    if (!PageGuard(context)) co_return QVariant();
    // The title's id travels as "itemId" here, not as "videoId" as on the details pages. All
    // values stay texts, the price included.
    const QVariantMap args{
        {QStringLiteral("payType"), QStringLiteral("Rent")},
        {QStringLiteral("producerId"), producerId},
        {QStringLiteral("itemId"), videoId},
        {QStringLiteral("price"), price},
        {QStringLiteral("title"), title},
        {QStringLiteral("typeId"), typeId},
        {QStringLiteral("videoType"), videoType},
        {QStringLiteral("subVideoType"), subVideoType},
        {QStringLiteral("productPackage"), productPackage},
    };
    const QVariant result = co_await Navigator::instance().push(QStringLiteral("AllPayment"), args, kPlain);
    TRACE("paymentForRent result", result.toString());
    co_return result;
}

QCoro::Task<> openRentPurchase(QObject *context) {
    if (!PageGuard(context)) co_return;
    core::spawn(Navigator::instance().push(QStringLiteral("MyPurchaselist"),
                                           {{QStringLiteral("pageType"), QStringLiteral("purchase")}}, kPlain),
                "openRentPurchase");
}

QCoro::Task<> redirectToMainPage(QObject *context) {
    // Kept as a named object because it is read again after the await, when the calling page may
    // have closed; a test made only now could not tell.
    PageGuard guard(context);
    if (!guard) co_return;
    if (WebRouter::instance().enabled()) {
        // The home address in place of the calling one: back does not return to a page that
        // only passed the viewer on.
        WebRouter::instance().replaceNamed(QStringLiteral("home"));
        co_return;
    }
    co_await Navigator::instance().pushAndRemoveUntil(QStringLiteral("Bottombar"), {},
                                                      Navigator::Transition::Standard);
    // Only when the calling page outlived the main frame; the replacement normally closed it.
    if (guard) {
        core::spawn(Navigator::instance().push(QStringLiteral("Bottombar"), {}, Navigator::Transition::Standard),
                    "redirectToMainPage again");
    }
}

QCoro::Task<QVariant> openWebDialog(QObject *context, QString dialogType, QString text) {
    if (!PageGuard(context)) co_return QVariant();
    Navigator::ModalOptions options;
    options.barrierDismissible = false;
    options.entrance = dialogType == QLatin1String("loginsocial") ? Navigator::ModalOptions::Entrance::SlideUp
                                                                  : Navigator::ModalOptions::Entrance::None;
    co_return co_await Navigator::instance().showDialog(
        QStringLiteral("WebDialogs"), {{QStringLiteral("dialogType"), dialogType}, {QStringLiteral("text"), text}},
        options);
}

QCoro::Task<QVariant> pushWebPage(QObject *context, QString page, QVariantMap args) {
    TRACE("pushWebPage", page);
    if (!PageGuard(context)) co_return QVariant();
    const QVariant result = co_await Navigator::instance().push(page, args, kPlain);
    TRACE("pushWebPage result", result.toString());
    co_return result;
}

// Pops whatever is on top, whoever calls, so it should be called from the top page. On the last
// remaining page it does nothing, which keeps the stack from becoming empty.
void exitPage(QObject *context) {
    Q_UNUSED(context);
    Navigator &navigator = Navigator::instance();
    if (navigator.canPop()) navigator.pop();
}

}  // namespace Utils
