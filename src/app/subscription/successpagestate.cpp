/*
 * Resumes a checkout from the parameters saved in the settings store. run() reads them all, hands
 * them to the payment holder, waits briefly and removes them, then looks up the saved order id
 * among the unrecorded payments. A match that belongs to the signed-in viewer leads to the
 * checkout page with that id as the order to resume; otherwise the main page opens. The checkout
 * is reached through the web router when that is enabled, and through the navigator otherwise,
 * with the same purchase values.
 */
#include "subscription/successpagestate.h"

#include <QPointer>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "routes/webrouter.h"
#include "navigation/navigationutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "subscription/unrecordedpayments.h"
#include "utils/constant.h"
#include "utils/sharedpre.h"

void SuccessPageState::start() { core::spawn(run(), "SuccessPage"); }

QCoro::Task<> SuccessPageState::run() {
    QPointer<SuccessPageState> self(this);
    PaymentProvider *holder = Holders::payment();
    const SharedPre pref;
    // An absent entry reads as an empty text, so a page opened with nothing saved still runs
    // through and is sorted out by the empty paymentId below.
    auto saved = [&pref](const char *key) { return pref.read(QLatin1String(key)).value_or(QString()); };
    const QString payType = saved("payType");
    const QString itemId = saved("itemId");
    const QString price = saved("price");
    const QString itemTitle = saved("itemTitle");
    const QString typeId = saved("typeId");
    const QString videoType = saved("videoType");
    const QString productPackage = saved("productPackage");
    const QString currency = saved("currency");
    const QString paymentId = saved("paymentId");
    // Every value is in a local or in the holder before the wait, since clearPayParams() further
    // down removes the stored ones.
    holder->setCurrentPayParams(currency, itemId, itemTitle, payType, paymentId, price, productPackage, typeId,
                                videoType);
    TRACE("SuccessPage payType", payType);
    TRACE("SuccessPage itemId", itemId);
    TRACE("SuccessPage price", price);
    TRACE("SuccessPage typeId", typeId);
    TRACE("SuccessPage videoType", videoType);
    TRACE("SuccessPage orderId", paymentId);

    co_await core::sleepFor(kRedirectDelay);
    // Tested before the clearing: if the page is closed during the half second, the saved
    // parameters are left in place for another visit.
    if (!self || !PageGuard(this)) co_return;
    // Cleared whatever the lookup finds.
    Utils::clearPayParams();
    // Only a payment whose success return this installation saw, and that still waits to be
    // recorded, is recorded here: a checkout merely started (closed unpaid, cancelled, or never
    // paid) must not turn into a purchase by opening this address.
    const std::optional<UnrecordedPayment> paid = UnrecordedPayments::instance().find(paymentId);
    // The user id is compared too, since kept payments of several viewers share one store. A
    // payment kept for user "7" goes to the main page when user "8" is signed in, or when nobody
    // is and the id reads as empty. The test of paid has to precede the access to its fields.
    if (paymentId.isEmpty() || !paid || paid->userId != Constant::userID.value_or(QString())) {
        co_await Utils::redirectToMainPage(this);
        co_return;
    }
    // The saved parameters hold no producer id and no sub video type: a resumed rental sends
    // them empty.
    const QVariantMap args{
        {QStringLiteral("payType"), payType},
        {QStringLiteral("producerId"), QString()},
        {QStringLiteral("itemId"), itemId},
        {QStringLiteral("price"), price},
        {QStringLiteral("title"), itemTitle},
        {QStringLiteral("typeId"), typeId},
        {QStringLiteral("videoType"), videoType},
        {QStringLiteral("subVideoType"), QString()},
        {QStringLiteral("productPackage"), productPackage},
        {QStringLiteral("resumeOrderId"), paymentId},
    };
    // The address needs its own lower-case names for the same values, and it also carries the
    // currency, which args does not. A field added to one map has to be added to the other, or the
    // two ways of opening the checkout differ.
    if (WebRouter::instance().enabled()) {
        // The checkout's own address in place of this one.
        WebRouter::instance().replaceNamed(
            QStringLiteral("payment"),
            QVariantMap{{QStringLiteral("newpage"), QStringLiteral("subscription")},
                        {QStringLiteral("paytype"), payType},
                        {QStringLiteral("producerid"), QString()},
                        {QStringLiteral("itemid"), itemId},
                        {QStringLiteral("price"), price},
                        {QStringLiteral("title"), itemTitle},
                        {QStringLiteral("typeid"), typeId},
                        {QStringLiteral("videotype"), videoType},
                        {QStringLiteral("subvideotype"), QString()},
                        {QStringLiteral("productpackage"), productPackage},
                        {QStringLiteral("currency"), currency},
                        {QStringLiteral("resumeorderid"), paymentId}});
        co_return;
    }
    Navigator &nav = Navigator::instance();
    // The route is looked up from this page while the page still exists. The replacement is
    // spawned, so run() ends without waiting for its result.
    core::spawn(nav.replaceRoute(nav.routeOf(this), QStringLiteral("AllPayment"), args), "SuccessPage redirect");
}
