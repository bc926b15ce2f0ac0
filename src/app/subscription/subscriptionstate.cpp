/*
 * Turns the subscription holder's reply into the rows the plans page shows, and carries a chosen
 * plan through to the checkout. start() or retry() runs getData(), which waits for the packages
 * and then copies the viewer's stored name, email and mobile number into members that
 * checkAndPay() tests before it opens the checkout. The plans stay in the holder and are read from
 * there by view() and plans(), so changed() has to follow a change for the page to read them
 * again. The coroutines hold a QPointer to the page because it can be destroyed while they wait.
 */
#include "subscription/subscriptionstate.h"

#include <QPointer>
#include <QRegularExpression>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/dataupdatedialog.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/subscriptionprovider.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/snackbarutils.h"

namespace {
// A string comes out without its quotes, which dump() would keep; other kinds come out as JSON
// writes them. The string "9.50" stays 9.50 and the number 9.5 becomes 9.5, while an absent or
// null value gives a null QString.
QString jsonText(const std::optional<rec::AnyJson> &value) {
    if (!value || value->is_null()) return QString();
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}
}  // namespace

SubscriptionState::SubscriptionState(QObject *parent)
    : QObject(parent), subscriptionProvider(Holders::subscription()) {
    // Only the button labels follow the holder; the plans show once the load has ended.
    connect(subscriptionProvider, &Holder::changed, this, &SubscriptionState::changed);
}

SubscriptionState::~SubscriptionState() { subscriptionProvider->clearProvider(); }

// The order of the tests decides: a load under way hides an earlier failure, and a failure hides
// whatever reply the holder still has. A reply without a status counts as 0 and so shows as
// "nodata".
QString SubscriptionState::view() const {
    if (subscriptionProvider->loading()) return QStringLiteral("loading");
    if (m_failed) return QStringLiteral("failed");
    if (subscriptionProvider->subscriptionModel().status.value_or(0) != 200) return QStringLiteral("nodata");
    return QStringLiteral("plans");
}

// Builds the rows afresh on each call. Absent names, keys and values become empty texts and an
// absent isBuy counts as not bought, so QML finds a defined value under each key.
QVariantList SubscriptionState::plans() const {
    QVariantList rows;
    const QString symbol = Constant::currencySymbol.value_or(QString());
    for (const subscriptionmodel::Result &plan : subscriptionProvider->subscriptionModel().result) {
        QVariantList benefits;
        for (const subscriptionmodel::Datum &row : plan.data) {
            const QString key = row.packageKey.value_or(QString());
            const QString value = row.packageValue.value_or(QString());
            // The mark is judged on the raw value, because benefitMark() compares with the plain
            // characters 1 and 0, while the value on show has been through shownDigits().
            benefits.append(QVariantMap{{QStringLiteral("key"), key},
                                        // A number of screens reads in the digits of the price above it.
                                        {QStringLiteral("value"), Utils::shownDigits(value)},
                                        {QStringLiteral("mark"), benefitMark(key, value)}});
        }
        rows.append(QVariantMap{{QStringLiteral("name"), plan.name.value_or(QString())},
                                {QStringLiteral("priceLine"), priceLine(plan, symbol)},
                                {QStringLiteral("bought"), plan.isBuy.value_or(0) == 1},
                                {QStringLiteral("buttonKey"), buttonKey(plan)},
                                {QStringLiteral("benefits"), benefits}});
    }
    return rows;
}

// An unset flag hides the button just as a true one does: it shows only once the viewer is known
// not to be a kid.
bool SubscriptionState::showHistoryButton() const { return Constant::userIsKid.has_value() && !*Constant::userIsKid; }

void SubscriptionState::start() {
    // Later calls do nothing; loading again is left to retry().
    if (m_started) return;
    m_started = true;
    core::spawn(getData(), "Subscription getData");
    // The load raised the holder's flag without telling anyone.
    emit changed();
}

void SubscriptionState::retry() {
    if (subscriptionProvider->loading()) return;
    // Cleared before getData() is called, since a QCoro task runs at once up to its first wait: a
    // load that failed straight away would set the flag, and clearing it afterwards would lose
    // that failure.
    m_failed = false;
    core::spawn(getData(), "Subscription retry");
    emit changed();
}

QCoro::Task<> SubscriptionState::getData() {
    QPointer<SubscriptionState> self(this);
    Utils::getCurrencySymbol();
    try {
        QCoro::Task<> load = subscriptionProvider->getPackages();
        co_await std::move(load);
    } catch (const std::exception &e) {
        TRACE("Subscription getData failure", QString::fromUtf8(e.what()));
        // The page may have closed during the wait, so no member is touched before this test; the
        // success path below needs the same one.
        if (!self) co_return;
        m_failed = true;
        emit changed();
        co_return;
    }
    if (!self) co_return;
    getUserData();
    emit changed();
}

void SubscriptionState::getUserData() {
    SharedPre prefs;
    m_userName = prefs.read(QStringLiteral("userfullname"));
    m_userEmail = prefs.read(QStringLiteral("useremail"));
    m_userMobileNo = prefs.read(QStringLiteral("usermobile"));
}

void SubscriptionState::choosePlan(int index) { core::spawn(checkAndPay(index), "Subscription checkAndPay"); }

// Takes the purchase through its conditions in order: a valid index with no checkout running, a
// signed-in viewer, a plan not yet bought, complete contact data, and a page that passes
// PageGuard. Failing one ends the task without opening the checkout.
QCoro::Task<> SubscriptionState::checkAndPay(int index) {
    QPointer<SubscriptionState> self(this);
    const QList<subscriptionmodel::Result> &list = subscriptionProvider->subscriptionModel().result;
    if (index < 0 || index >= list.size() || m_paying) co_return;
    if (!Utils::checkLoginUser(this)) co_return;
    // A copy, because the waits below can outlast the holder's list, and a reference into it could
    // then dangle.
    const subscriptionmodel::Result plan = list.at(index);
    if (plan.isBuy.value_or(0) == 1) {
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("already_purchased"), true);
        co_return;
    }
    const bool nameMissing = isMissing(m_userName);
    const bool emailMissing = isMissing(m_userEmail);
    const bool mobileMissing = isMissing(m_userMobileNo);
    if (nameMissing || emailMissing || mobileMissing) {
        // The sheet is a step of the purchase: once it has completed the data, the checkout
        // of the plan chosen follows without a second click.
        const bool completed = co_await updateDataDialog(emailMissing, mobileMissing, nameMissing);
        if (!completed || !self) co_return;
        // updateDataDialog() has read the stored values again by now, so this tests what was
        // really saved, not just that the sheet reported success.
        if (isMissing(m_userName) || isMissing(m_userEmail) || isMissing(m_userMobileNo)) co_return;
    }
    Holders::payment()->setLoading();
    if (!PageGuard(this)) co_return;
    // One checkout at a time, however often the button is clicked.
    m_paying = true;
    // The price travels as priceText() gives it, not in the display form of priceLine(). The
    // producer, type and video fields stay empty for a package: only the rent branch of the
    // recording sends them on.
    const QVariantMap args{
        {QStringLiteral("payType"), QStringLiteral("Package")},
        {QStringLiteral("itemId"), QString::number(plan.id.value_or(0))},
        {QStringLiteral("price"), priceText(plan)},
        {QStringLiteral("title"), plan.name.value_or(QString())},
        {QStringLiteral("productPackage"), plan.androidProductPackage.value_or(QString())},
        {QStringLiteral("producerId"), QString()},
        {QStringLiteral("typeId"), QString()},
        {QStringLiteral("videoType"), QString()},
        {QStringLiteral("subVideoType"), QString()},
    };
    // m_paying stays raised until push() delivers its result, which turns away further calls
    // meanwhile. If the page has gone by then, its flag went with it.
    const QVariant result = co_await Navigator::instance().push(QStringLiteral("AllPayment"), args);
    TRACE("Subscription checkout result", result.toString());
    if (self) self->m_paying = false;
}

QCoro::Task<bool> SubscriptionState::updateDataDialog(bool emailMissing, bool mobileMissing, bool nameMissing) {
    QPointer<SubscriptionState> self(this);
    // The flags change places here: this method takes email, mobile, name, but dataUpdateDialog()
    // takes name, email, mobile. All are bool, so a mix-up would still compile.
    const std::optional<bool> result = co_await Utils::dataUpdateDialog(this, nameMissing, emailMissing, mobileMissing);
    if (!result || !self || !PageGuard(self)) co_return false;
    getUserData();
    emit changed();
    co_return *result;
}

void SubscriptionState::openHistory() {
    if (!PageGuard(this)) return;
    // Without a user id this call opens only the sign-in; the history needs another call
    // afterwards.
    if (!Constant::userID) {
        core::spawn(Utils::openLogin(this), "Subscription history sign-in");
        return;
    }
    Holders::subHistory()->setLoading();
    Navigator::instance().pushPage(QStringLiteral("SubscriptionHistory"),
                                   {{QStringLiteral("pageType"), QStringLiteral("history")},
                                    {QStringLiteral("prevPage"), QString()},
                                    {QStringLiteral("reqData"), QString()}},
                                   true);
}

void SubscriptionState::openContact() {
    if (!PageGuard(this)) return;
    Navigator::instance().pushPage(QStringLiteral("ContactUs"),
                                   {{QStringLiteral("pageType"), QStringLiteral("contactus")},
                                    {QStringLiteral("prevPage"), QStringLiteral("subscription")}},
                                   true);
}

QString SubscriptionState::benefitMark(const QString &key, const QString &value) {
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // The key is tested first: "Ads" with "1" gives "tick", but "4K" with "1" gives "". A value
    // such as "3" gets no mark under either key.
    if (key.contains(digit)) return QString();
    if (value == QLatin1String("1")) return QStringLiteral("tick");
    if (value == QLatin1String("0")) return QStringLiteral("cross");
    return QString();
}

// isActivePlan counts only for a bought plan: isBuy 1 with isActivePlan 0 gives "upcoming", while
// isBuy 0 gives "chooseplan" even if isActivePlan is 1.
QString SubscriptionState::buttonKey(const subscriptionmodel::Result &plan) {
    if (plan.isBuy.value_or(0) != 1) return QStringLiteral("chooseplan");
    return plan.isActivePlan.value_or(0) == 1 ? QStringLiteral("current") : QStringLiteral("upcoming");
}

// With time "1" and type "Month", the shown price is followed by " / 1 Month", the 1 in the form
// shownDigits() gives it. An absent time or type leaves its place empty, but the separators
// remain.
QString SubscriptionState::priceLine(const subscriptionmodel::Result &plan, const QString &currencySymbol) {
    const Utils::Currency currency{currencySymbol, Constant::currency.value_or(QString())};
    return Utils::shownPrice(priceText(plan), Utils::AmountForm::Plain, currency) + QStringLiteral(" / ") +
           Utils::shownDigits(plan.time.value_or(QString())) + QLatin1Char(' ') + plan.type.value_or(QString());
}

// The four letters "null" count as no value, like an unset or empty one; a text of blanks counts
// as present.
bool SubscriptionState::isMissing(const std::optional<QString> &value) {
    return !value || value->isEmpty() || *value == QLatin1String("null");
}

QString SubscriptionState::priceText(const subscriptionmodel::Result &plan) { return jsonText(plan.price); }
