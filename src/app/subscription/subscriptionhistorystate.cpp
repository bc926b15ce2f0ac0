/*
 * Feeds the subscription history page: it loads transactions page by page and turns each into a
 * card with a status, dates and colours. The rows, the paging position and the loading flag live
 * in the provider taken from Holders, while this object remembers whether the last load failed.
 * start(), retry() and endReached() all go through m_trigger to fetchNewData(), which asks the
 * provider for one page and emits changed; view() and cards() compute their values from the
 * provider at each call.
 */
#include "subscription/subscriptionhistorystate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/subhistoryprovider.h"
#include "subscription/plandates.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/firstframe.h"
#include "utils/pageguard.h"
#include "utils/translations.h"

namespace {
// The given alpha replaces the one in `rgb`: 0xFF9E9E9E with 0.5 becomes a half-transparent grey.
QColor withAlpha(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(alpha));
    return color;
}
}  // namespace

SubscriptionHistoryState::SubscriptionHistoryState(QObject *parent)
    : QObject(parent), subHistoryProvider(Holders::subHistory()) {
    connect(subHistoryProvider, &Holder::changed, this, &SubscriptionHistoryState::changed);
    // Dates carry the month names and digits of the interface language.
    connect(&Translations::instance(), &Translations::languageChanged, this, &SubscriptionHistoryState::changed);
}

// The provider is not owned here, so its rows are cleared explicitly or they would still be held
// after the page is gone.
SubscriptionHistoryState::~SubscriptionHistoryState() { subHistoryProvider->clearProvider(); }

// Loading outranks rows, and rows outrank a failure, so "failed" appears only when there is
// nothing to list.
QString SubscriptionHistoryState::view() const {
    if (subHistoryProvider->loading()) return QStringLiteral("loading");
    if (!subHistoryProvider->historyDataList().isEmpty()) return QStringLiteral("list");
    return m_failed ? QStringLiteral("failed") : QStringLiteral("empty");
}

// True only while rows are on screen; with none, view() itself reports "failed".
bool SubscriptionHistoryState::loadFailed() const { return m_failed && view() == QLatin1String("list"); }

namespace {
// A date the viewer reads in their language; a text that is no date shows as it came, in the
// language's digits.
QString shownDate(const QString &text) {
    const std::optional<QDateTime> date = plandates::parse(text);
    return date ? Utils::shownDate(date->date()) : Utils::shownDigits(text);
}
}  // namespace

QVariantList SubscriptionHistoryState::cards() const {
    QVariantList list;
    // One reading of the clock serves all cards, so a card's status and its expiry label are
    // judged at the same moment.
    const QDateTime now = plandates::now();
    for (const historymodel::Result &t : subHistoryProvider->historyDataList()) {
        const QString status = transStatus(t, now);
        const TransactionStyle style = getTransactionStyle(status);
        list.append(QVariantMap{
            {QStringLiteral("id"), t.id.value_or(0)},
            {QStringLiteral("name"), t.packageName.value_or(QString())},
            {QStringLiteral("price"), Utils::shownPrice(t.price.value_or(QString()))},
            {QStringLiteral("expiryLabel"), checkExpiry(t, now) ? QStringLiteral("expire_on") : QStringLiteral("expired_on")},
            {QStringLiteral("expiry"), t.expiryDate ? shownDate(*t.expiryDate) : QStringLiteral("-")},
            {QStringLiteral("hasBadge"), t.expiryDate.has_value()},
            {QStringLiteral("status"), status},
            {QStringLiteral("background"), style.background},
            {QStringLiteral("border"), style.border},
            {QStringLiteral("titleColor"), style.title},
            {QStringLiteral("textColor"), style.text},
            {QStringLiteral("badgeBackground"), style.badgeBackground},
            {QStringLiteral("badgeText"), style.badgeText},
        });
    }
    return list;
}

void SubscriptionHistoryState::start() {
    if (m_started) return;
    m_started = true;
    // The page may be destroyed before its first frame, so the callback holds a guarded pointer
    // and does nothing once it is null.
    QPointer<SubscriptionHistoryState> self(this);
    FirstFrame::after(this, [self] {
        if (self) self->m_trigger.fire([self]() -> QCoro::Task<> { return self->fetchNewData(0); }, "history first page");
    });
}

void SubscriptionHistoryState::retry() {
    if (subHistoryProvider->loading()) return;
    m_failed = false;
    QPointer<SubscriptionHistoryState> self(this);
    // fetchNewData() asks for the page after the one it is given: an empty list passes 0 and loads
    // page 1, while a current page of 2 loads page 3 again after its failure.
    const qint64 page = subHistoryProvider->historyDataList().isEmpty() ? 0 : subHistoryProvider->currentPage().value_or(0);
    m_trigger.fire([self, page]() -> QCoro::Task<> { return self->fetchNewData(page); }, "history retry");
    // The failure shown gives way to the load it asked for.
    emit changed();
}

void SubscriptionHistoryState::endReached() {
    // An unset morePage counts as no further page.
    if (!subHistoryProvider->morePage().value_or(false)) return;
    QPointer<SubscriptionHistoryState> self(this);
    const qint64 page = subHistoryProvider->currentPage().value_or(0);
    m_trigger.fire([self, page]() -> QCoro::Task<> { return self->fetchNewData(page); }, "history next page");
}

QCoro::Task<> SubscriptionHistoryState::fetchNewData(qint64 page) {
    // The page can be destroyed while the load is awaited, so after it, on failure and success
    // alike, members are touched only once `self` is checked.
    QPointer<SubscriptionHistoryState> self(this);
    try {
        QCoro::Task<> load = subHistoryProvider->getSubscriptionList(page + 1);
        co_await std::move(load);
    } catch (const std::exception &e) {
        TRACE("SubscriptionHistory failure", QString::fromUtf8(e.what()));
        if (!self) co_return;
        // A further page that failed leaves the pages shown, with the failure and its retry; the
        // next scroll to the end asks again as well.
        m_failed = true;
        emit changed();
        co_return;
    }
    if (!self) co_return;
    m_failed = false;
    emit changed();
}

// The upcoming flag is tested first, so a plan that has not started is never "current" although
// its end lies ahead. A date without a time means the start of that day: "2026-12-16" is "current"
// at 23:59 on 15 December and "expired" a minute past midnight. At the exact moment of expiry the
// status is "-".
QString SubscriptionHistoryState::transStatus(const historymodel::Result &t, const QDateTime &now) {
    if (t.isUpcoming.value_or(0) == 1) return QStringLiteral("upcoming");
    const QString expiry = t.expiryDate.value_or(QString());
    if (expiry.isEmpty()) return QStringLiteral("-");
    const std::optional<QDateTime> end = plandates::parse(expiry);
    // A text that is no date tells nothing about the plan's state.
    if (!end) return QStringLiteral("-");
    if (now < *end) return QStringLiteral("current");
    if (now > *end) return QStringLiteral("expired");
    return QStringLiteral("-");
}

// Ignores the upcoming flag, so an upcoming plan with a future end is also labelled "expire_on". A
// missing or unreadable date gives false.
bool SubscriptionHistoryState::checkExpiry(const historymodel::Result &t, const QDateTime &now) {
    const QString expiry = t.expiryDate.value_or(QString());
    if (expiry.isEmpty()) return false;
    const std::optional<QDateTime> end = plandates::parse(expiry);
    return end && now < *end;
}

// The values fill the style by position, so their order must follow the fields of
// TransactionStyle. A status other than "current" or "upcoming", such as "expired" or "-", gets
// the last style.
SubscriptionHistoryState::TransactionStyle SubscriptionHistoryState::getTransactionStyle(const QString &status) {
    if (status == QLatin1String("current"))
        return {QColor::fromRgba(0xFFFAA134), QColor(Qt::white), QColor(Qt::black), QColor(Qt::black),
                QColor::fromRgba(0xFF792BEC), QColor(Qt::white)};
    if (status == QLatin1String("upcoming"))
        return {QColor(Qt::transparent), withAlpha(0xFF9E9E9E, 0.5), withAlpha(0xFFFAA134, 0.7),
                withAlpha(0xFF9E9E9E, 0.5), QColor::fromRgba(0xFFEC2B4E), withAlpha(0xFFFFFFFF, 0.7)};
    return {QColor(Qt::transparent), QColor::fromRgba(0xFF9E9E9E), QColor::fromRgba(0xFFFAA134), QColor(Qt::white),
            QColor::fromRgba(0xFF9E9E9E), QColor(Qt::white)};
}
