/*
 * Keeps paid purchases as a JSON array under one settings key and posts them to the backend until
 * they are taken. The array is read again for each query, so the store is the one source of truth,
 * while m_posting holds in memory only the orders being posted right now. keep() writes a payment
 * and arms the timer, the timer runs retryAll(), and that passes each of the viewer's payments to
 * record(), which forgets it on success. The order id ties these steps together, and the settled
 * signal wakes callers waiting for the same order.
 */
#include "subscription/unrecordedpayments.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <exception>

#include "core/record.h"
#include "core/task.h"
#include "core/trace.h"
#include "model/envelope.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "utils/constant.h"
#include "utils/sharedpre.h"

namespace {
// Payments already kept are found only under this name, so changing it would leave them behind in
// the store.
const QString kKey = QStringLiteral("unrecordedPayments");

// The type is tested before get(), which throws on a value that is not a string; an absent or
// wrongly typed field gives a null QString.
QString text(const rec::Json &object, const char *key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The names written here must match those fromJson() reads, or a field comes back empty after a
// restart.
rec::Json toJson(const UnrecordedPayment &p) {
    rec::Json j = rec::Json::object();
    j["userId"] = p.userId.toStdString();
    j["payType"] = p.payType.toStdString();
    j["producerId"] = p.producerId.toStdString();
    j["itemId"] = p.itemId.toStdString();
    // An unset title is written as JSON null, so that it differs from an empty one after reading;
    // record() sends the same distinction to the backend.
    j["title"] = p.title ? rec::Json(p.title->toStdString()) : rec::Json(nullptr);
    j["typeId"] = p.typeId.toStdString();
    j["videoType"] = p.videoType.toStdString();
    j["subVideoType"] = p.subVideoType.toStdString();
    j["orderId"] = p.orderId.toStdString();
    j["gateway"] = p.gateway.toStdString();
    j["amount"] = p.amount.toStdString();
    j["coupon"] = p.coupon.toStdString();
    return j;
}

UnrecordedPayment fromJson(const rec::Json &j) {
    UnrecordedPayment p;
    p.userId = text(j, "userId");
    p.payType = text(j, "payType");
    p.producerId = text(j, "producerId");
    p.itemId = text(j, "itemId");
    // Not read through text(), which would turn a null title into a set but empty one.
    const auto title = j.find("title");
    if (title != j.end() && title->is_string()) p.title = QString::fromStdString(title->get<std::string>());
    p.typeId = text(j, "typeId");
    p.videoType = text(j, "videoType");
    p.subVideoType = text(j, "subVideoType");
    p.orderId = text(j, "orderId");
    p.gateway = text(j, "gateway");
    p.amount = text(j, "amount");
    p.coupon = text(j, "coupon");
    return p;
}

// Empty when nobody is signed in; scheduleRetry() and retryAll() stop on that.
QString signedInUser() { return Constant::userID.value_or(QString()); }
}  // namespace

UnrecordedPayments::UnrecordedPayments(QObject *parent) : QObject(parent), m_retry(new core::ClockTimer(this)) {
    // One shot per arming: the next try is timed from the end of a pass, not from its start, so a
    // slow backend does not get overlapping passes from the timer.
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryEvery);
    connect(m_retry, &core::ClockTimer::timeout, this, [this] { core::spawn(retryAll(), "retry kept payments"); });
}

UnrecordedPayments &UnrecordedPayments::instance() {
    static UnrecordedPayments *payments = new UnrecordedPayments();
    return *payments;
}

QList<UnrecordedPayment> UnrecordedPayments::all() const {
    QList<UnrecordedPayment> payments;
    std::optional<QString> stored;
    // A store that cannot be read counts as holding no payments, so callers need not catch
    // anything.
    try {
        stored = SharedPre().read(kKey);
    } catch (const std::exception &e) {
        TRACE("unrecorded payments unreadable", QString::fromUtf8(e.what()));
    }
    if (!stored) return payments;
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // fails the array test below.
    const rec::Json list = rec::Json::parse(stored->toStdString(), nullptr, false);
    if (!list.is_array()) return payments;
    for (const rec::Json &entry : list) {
        if (!entry.is_object()) continue;
        UnrecordedPayment p = fromJson(entry);
        // The order id is what find(), keep() and forget() match on, so an entry without one is
        // left out.
        if (!p.orderId.isEmpty()) payments << p;
    }
    return payments;
}

// An empty id finds nothing, as all() leaves out entries without one.
std::optional<UnrecordedPayment> UnrecordedPayments::find(const QString &orderId) const {
    for (const UnrecordedPayment &p : all())
        if (p.orderId == orderId) return p;
    return std::nullopt;
}

std::optional<UnrecordedPayment> UnrecordedPayments::forPurchase(const QString &payType, const QString &itemId) const {
    const QString user = signedInUser();
    // The item id alone would not do: a package and a rental can both have id "5". With several
    // matches, the one stored first is returned.
    for (const UnrecordedPayment &p : all())
        if (p.userId == user && p.payType == payType && p.itemId == itemId) return p;
    return std::nullopt;
}

// Keeping an order a second time overwrites its entry in place: two calls for order "A1" leave one
// entry with the later data. The save has to come before scheduleRetry(), which looks for payments
// in the store.
void UnrecordedPayments::keep(const UnrecordedPayment &payment) {
    QList<UnrecordedPayment> payments = all();
    bool replaced = false;
    for (UnrecordedPayment &p : payments) {
        if (p.orderId != payment.orderId) continue;
        p = payment;
        replaced = true;
    }
    if (!replaced) payments << payment;
    save(payments);
    scheduleRetry();
}

void UnrecordedPayments::forget(const QString &orderId) {
    QList<UnrecordedPayment> payments = all();
    const qsizetype before = payments.size();
    payments.removeIf([&orderId](const UnrecordedPayment &p) { return p.orderId == orderId; });
    // An unknown order changes nothing, so neither a write nor keptChanged() follows.
    if (payments.size() != before) save(payments);
}

void UnrecordedPayments::save(const QList<UnrecordedPayment> &payments) {
    SharedPre pref;
    if (payments.isEmpty()) {
        pref.remove(kKey);
    } else {
        rec::Json list = rec::Json::array();
        for (const UnrecordedPayment &p : payments) list.push_back(toJson(p));
        pref.save(kKey, QString::fromStdString(list.dump()));
    }
    // Emitted after the store is written, so a listener that calls find() or forPurchase() sees
    // the new state.
    emit keptChanged();
}

void UnrecordedPayments::scheduleRetry() {
    const QString user = signedInUser();
    if (user.isEmpty()) return;
    for (const UnrecordedPayment &p : all()) {
        if (p.userId != user) continue;
        // Armed afresh: a timer left on a clock that has since gone would never fire.
        m_retry->start();
        return;
    }
}

// The payment is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the caller's object is gone.
QCoro::Task<UnrecordedPayments::Result> UnrecordedPayments::record(UnrecordedPayment payment, bool kept) {
    // Another try of the same order is on its way: its outcome is this one's.
    while (m_posting.contains(payment.orderId)) co_await qCoro(this, &UnrecordedPayments::settled);
    if (kept && !find(payment.orderId)) co_return Result{Outcome::Recorded, {}};

    // Nothing suspends between the test above and this insert, so of two callers woken by the same
    // signal only one gets through to post.
    m_posting.insert(payment.orderId);
    PaymentProvider *holder = Holders::payment();
    const rec::Json description = payment.title ? rec::Json(payment.title->toStdString()) : rec::Json(nullptr);
    TRACE("record purchase", payment.gateway.isEmpty() ? QStringLiteral("free") : payment.gateway);
    // The outcome starts as Failed, and an exception below leaves it so. Refused is set only when
    // a reply came back that was not ok.
    Result result;
    try {
        if (payment.payType == QLatin1String("Package")) {
            co_await holder->addTransaction(payment.itemId, description, payment.amount, payment.orderId,
                                            payment.coupon);
        } else {
            co_await holder->addRentTransaction(payment.producerId, payment.itemId, payment.amount, payment.typeId,
                                                payment.videoType, payment.subVideoType, payment.orderId,
                                                description, payment.coupon);
        }
        const SuccessModel &reply = holder->successModel();
        if (isOk(reply)) result.outcome = Outcome::Recorded;
        else result = Result{Outcome::Refused, reply.message.value_or(QString())};
    } catch (const std::exception &e) {
        TRACE("record purchase failed", QString::fromUtf8(e.what()));
    }
    // The order matters: the payment is forgotten and its id released before settled is emitted. A
    // woken caller with kept set then finds it gone and reports Recorded; were it still stored,
    // that caller would post it again.
    if (result.outcome == Outcome::Recorded && kept) forget(payment.orderId);
    m_posting.remove(payment.orderId);
    emit settled(payment.orderId);
    if (result.outcome == Outcome::Recorded) {
        // The held titles still show the purchase as not made.
        Holders::videoDetails()->forgetHeldTitle();
        Holders::showDetails()->forgetHeldTitle();
    }
    co_return result;
}

QCoro::Task<> UnrecordedPayments::retryAll() {
    const QString user = signedInUser();
    if (user.isEmpty()) co_return;
    // Stops a pending shot so that the timer does not start a second pass while this one waits for
    // replies.
    m_retry->stop();
    bool unanswered = false;
    // all() returns a copy that lives as long as the loop, so forget() can rewrite the store
    // during a wait without disturbing p.
    for (const UnrecordedPayment &p : all()) {
        // An order being posted elsewhere is passed over instead of waited for; that caller deals
        // with its outcome.
        if (p.userId != user || m_posting.contains(p.orderId)) continue;
        const Result result = co_await record(p, true);
        if (result.outcome == Outcome::Recorded) emit keptPaymentRecorded(p.orderId, p.payType, p.itemId);
        if (result.outcome == Outcome::Failed) unanswered = true;
        TRACE("kept payment retried", result.outcome == Outcome::Recorded ? QStringLiteral("recorded")
                                                                           : QStringLiteral("still kept"));
    }
    // Only a backend that did not answer may take the payment later; one that refused it
    // refuses again until the viewer tries from the checkout.
    if (unanswered) scheduleRetry();
}
