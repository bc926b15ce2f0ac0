/*
 * Loads the viewer's rented titles page by page into a shared provider, tells the page which view
 * to show, and answers the taps on a title. First loads, refreshes and full retries all run
 * through getData, which fetches page 1 and soon after a second page; scrolling goes through
 * endReached and fetchNewData. m_failure watches these loads and m_paging tells whether a further
 * page is under way. The coroutines hold a QPointer to this object, because the page may be closed
 * while a reply is awaited.
 */
#include "subscription/mypurchaseliststate.h"

#include <QLocale>
#include <QPointer>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "model/sharemodel.h"
#include "provider/holders.h"
#include "provider/purchaselistprovider.h"
#include "utils/formatutils.h"
#include "navigation/navigationutils.h"
#include "utils/rentrule.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/refreshrunner.h"
#include "utils/shareutils.h"

namespace {
// A task that is already done, for callbacks that must return one although the state is gone.
QCoro::Task<> nothing() { co_return; }

// Both the labels handed to the sheet and the words sheetChose compares with, so the two uses must
// stay the same.
const QString kDetails = QStringLiteral("view_details");
const QString kShare = QStringLiteral("share");

QVariantMap entry(const char *icon, const QString &label) {
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), label}};
}
}  // namespace

MyPurchaselistState::Expiry MyPurchaselistState::expiryOf(const QString &rentExpiryDate, qint64 nowMs) {
    Expiry expiry;
    // A missing date is ordinary and leaves no trace, unlike one that cannot be read.
    if (rentExpiryDate.trimmed().isEmpty()) return expiry;
    // Read as every other screen reads a rental's end.
    const QDateTime end = Utils::rentEnd(rentExpiryDate);
    if (!end.isValid()) {
        TRACE("rent_expiry_date unreadable", rentExpiryDate);
        return expiry;
    }
    expiry.shown = true;
    // Compared as milliseconds since the epoch, so the zone of the end plays no part; only the
    // shown date is turned into local time.
    expiry.running = nowMs < end.toMSecsSinceEpoch();
    // The date as the viewer's clock reads it, the month named in the interface language.
    expiry.date = Utils::shownDate(end.toLocalTime().date());
    return expiry;
}

MyPurchaselistState::MyPurchaselistState(QObject *parent)
    : QObject(parent),
      purchaselistProvider(Holders::purchaselist()),
      m_refresh(new RefreshRunner(this)),
      m_failure(new LoadFailure(this)) {
    // Three sources feed the one signal, since listView draws on both the provider and the
    // failure, and `refreshing` on the runner.
    connect(purchaselistProvider, &Holder::changed, this, &MyPurchaselistState::changed);
    connect(m_failure, &LoadFailure::changed, this, &MyPurchaselistState::changed);
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &MyPurchaselistState::changed);
}

// The provider comes from Holders and is not owned here, so it is cleared and not deleted.
MyPurchaselistState::~MyPurchaselistState() { purchaselistProvider->clearProvider(); }

QString MyPurchaselistState::listView() const {
    // The order matters: before start and during a load the placeholders win, so an unfilled list
    // is not taken for "empty". A failure decides the view only when there are no titles;
    // otherwise the grid stays and loadFailed reports it.
    if (!m_started || purchaselistProvider->loading()) return QStringLiteral("shimmer");
    if (purchaselistProvider->rentList().isEmpty())
        return m_failure->failed() ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("grid");
}

bool MyPurchaselistState::refreshing() const { return m_refresh->refreshing(); }

bool MyPurchaselistState::checkExpiry(int row) const {
    const auto &items = purchaselistProvider->rentList();
    if (row < 0 || row >= items.size()) return false;
    return expiryOf(items.at(row).rentExpiryDate.value_or(QString()), core::Clock::instance().nowMs()).running;
}

// ---- loads ------------------------------------------------------------------------------------

void MyPurchaselistState::start() {
    // getData sets m_started before its first wait, and a QCoro task runs at once up to that
    // point, so a second call finds the flag set.
    if (m_started) return;
    core::spawn(getData(), "MyPurchaselist getData");
}

QCoro::Task<> MyPurchaselistState::getData() {
    QPointer<MyPurchaselistState> guard(this);
    m_started = true;
    m_paging.reset();
    // Page 1 starts from an empty list; a page 1 that fails gives back the titles shown.
    const bool loaded =
        co_await m_failure->watch(purchaselistProvider->getUserRentVideoList(1), LoadFailure::Kind::FirstPage);
    // The page may have been closed during the wait; no member may be touched before this check,
    // and the same goes for each later wait.
    if (!guard) co_return;
    if (!loaded) {
        emit changed();
        co_return;
    }
    co_await core::sleepFor(kSecondPageDelay);
    if (!guard) co_return;
    // A second page follows the first without scrolling.
    if (purchaselistProvider->morePage() == std::optional<bool>(true) && !m_paging.inFlight())
        co_await fetchNewData(purchaselistProvider->currentPage().value_or(0));
    if (guard) emit changed();
}

// Asks for the page after `current`: 1 leads to page 2. getData passes 0 when the provider knows
// no current page, which leads to page 1.
QCoro::Task<> MyPurchaselistState::fetchNewData(qint64 current) {
    QPointer<MyPurchaselistState> guard(this);
    co_await m_failure->watch(purchaselistProvider->getUserRentVideoList(current + 1), LoadFailure::Kind::FurtherPage);
    if (guard) emit changed();
}

void MyPurchaselistState::endReached() {
    if (purchaselistProvider->loading()) return;
    // An unknown morePage counts as "no more", so pages are asked for only when the backend has
    // said there are some.
    if (purchaselistProvider->morePage() != std::optional<bool>(true)) return;
    if (m_paging.inFlight()) return;
    purchaselistProvider->setLoadMore(true);
    // Taken now and not inside the callback, so the page asked for follows the list as it stood
    // when its end was reached.
    const qint64 current = purchaselistProvider->currentPage().value_or(0);
    QPointer<MyPurchaselistState> guard(this);
    m_paging.fire([guard, current]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->fetchNewData(current);
    }, "MyPurchaselist page");
}

void MyPurchaselistState::refresh() {
    // A second pull during a refresh is dropped before setLoading can touch the provider.
    if (m_refresh->refreshing()) return;
    // The placeholders replace the grid at once.
    purchaselistProvider->setLoading();
    QPointer<MyPurchaselistState> guard(this);
    m_refresh->pull([guard]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->getData();
    }, "MyPurchaselist refresh");
}

void MyPurchaselistState::retry() {
    // With any load still on its way a retry would ask twice, so the tap is ignored.
    if (purchaselistProvider->loading() || m_paging.inFlight() || m_refresh->refreshing()) return;
    // Only a failed further page with titles on screen continues where it stopped. Every other
    // case, an emptied list included, starts again from page 1 with the placeholders.
    if (m_failure->kind() == LoadFailure::Kind::FurtherPage && !purchaselistProvider->rentList().isEmpty()) {
        endReached();
        return;
    }
    purchaselistProvider->setLoading();
    core::spawn(getData(), "MyPurchaselist retry");
}

// ---- taps -------------------------------------------------------------------------------------

void MyPurchaselistState::open(int row) {
    const auto &items = purchaselistProvider->rentList();
    // The row comes from the page and may no longer exist in a list reloaded since, so the methods
    // that take a row check its bounds first.
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    core::spawn(Utils::openDetails(this, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                   item.id.value_or(0), item.videoType.value_or(0)),
                "MyPurchaselist openDetails");
}

void MyPurchaselistState::openMore(int row) {
    const auto &items = purchaselistProvider->rentList();
    if (row < 0 || row >= items.size() || !PageGuard(this)) return;
    const auto &item = items.at(row);
    const Expiry expiry =
        expiryOf(item.rentExpiryDate.value_or(QString()), core::Clock::instance().nowMs());
    // "owner" and "position" give the sheet what a call of sheetChose needs: this object and the
    // row. The expiry is worked out once, at the moment of opening.
    const QVariantMap args{
        {QStringLiteral("title"), item.name.value_or(QString())},
        {QStringLiteral("expiryShown"), expiry.shown},
        {QStringLiteral("expiryRunning"), expiry.running},
        {QStringLiteral("expiryDate"), expiry.date},
        {QStringLiteral("entries"), QVariantList{entry("ic_info.png", kDetails), entry("ic_share.png", kShare)}},
        {QStringLiteral("owner"), QVariant::fromValue<QObject *>(this)},
        {QStringLiteral("position"), row},
    };
    // The arguments come in as a parameter, which is copied into the coroutine's frame. A capture
    // would live in the temporary lambda, which is gone before the sheet closes.
    core::spawn([](QVariantMap sheetArgs) -> QCoro::Task<> {
        co_await Navigator::instance().showBottomSheet(QStringLiteral("PurchaseMoreSheet"), sheetArgs);
    }(args), "MyPurchaselist more sheet");
}

void MyPurchaselistState::sheetChose(QObject *sheet, int row, const QString &label) {
    const auto &items = purchaselistProvider->rentList();
    if (row < 0 || row >= items.size()) return;
    // A copy, unlike the reference in open, so the fields shared below do not depend on the list
    // staying unchanged while the sheet is closed.
    const auto item = items.at(row);
    Navigator &navigator = Navigator::instance();
    // Closed before anything else opens, and only if it is still shown: the viewer may already
    // have dismissed it.
    if (sheet && navigator.isShown(sheet)) navigator.popRouteOf(sheet);
    if (!PageGuard(this)) return;
    if (label == kDetails) {
        // Checks the row again, against the list as it is by then.
        open(row);
    } else if (label == kShare) {
        ShareModel share;
        share.newpage = QStringLiteral("details");
        share.videotitle = item.name.value_or(QString());
        share.videoid = item.id.value_or(0);
        share.videotype = item.videoType.value_or(0);
        share.subvideotype = item.subVideoType.value_or(0);
        share.typeid_ = item.typeId.value_or(0);
        Utils::openShareDialog(this, share);
    }
}
