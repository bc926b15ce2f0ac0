#include "subscription/rentstorestate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/rentstoreprovider.h"
#include "routes/webrouter.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/pageguard.h"
#include "utils/refreshrunner.h"

namespace {
QCoro::Task<> nothing() { co_return; }

const QString kTabKey = QStringLiteral("rentTab");
}  // namespace

RentStoreState::RentStoreState(QObject *parent)
    : QObject(parent),
      rentStoreProvider(Holders::rentStore()),
      m_refresh(new RefreshRunner(this)),
      m_failure(new LoadFailure(this)),
      m_entry(WebRouter::instance().currentEntry()) {
    connect(rentStoreProvider, &Holder::changed, this, &RentStoreState::changed);
    connect(m_failure, &LoadFailure::changed, this, &RentStoreState::changed);
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &RentStoreState::changed);
    // Shown again (its tab tapped, Back or Forward to it), the store opens on the tab it was left
    // on: the one kept with this place in the history, else the holder's, whose titles then show
    // from the first frame.
    // Titles read for another viewer are not this one's to see.
    if (!rentStoreProvider->heldForViewer()) rentStoreProvider->clearProvider();
    const QVariant kept = WebRouter::instance().kept(m_entry, kTabKey);
    m_returnTab = kept.isValid() ? kept.toInt() : rentStoreProvider->selectedIndex();
    m_showsHeld = !rentStoreProvider->rentDataList().isEmpty() && m_returnTab == rentStoreProvider->selectedIndex();
}

RentStoreState::~RentStoreState() = default;

QString RentStoreState::listView() const {
    // Until the first load starts (the first frame), the placeholders already show.
    if (!m_started && !m_showsHeld) return QStringLiteral("shimmer");
    // Titles held for the tab read again stay on screen until its new ones arrive.
    if (rentStoreProvider->loading() && !rentStoreProvider->loadMore() && rentStoreProvider->rentDataList().isEmpty())
        return QStringLiteral("shimmer");
    if (rentStoreProvider->rentDataList().isEmpty())
        return m_failure->failed() ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("grid");
}

bool RentStoreState::loadMore() const { return rentStoreProvider->loadMore(); }

bool RentStoreState::refreshing() const { return m_refresh->refreshing(); }

QVariantList RentStoreState::tabs() const { return rentStoreProvider->property("sectionTypeList").toList(); }

int RentStoreState::selectedIndex() const { return rentStoreProvider->selectedIndex(); }

QString RentStoreState::currencySymbol() { return Constant::currencySymbol.value_or(QString()); }

QString RentStoreState::priceTag(const QVariant &price) {
    return currencySymbol() + QLatin1Char(' ') + QString::number(price.toLongLong());
}

// ---- loads ------------------------------------------------------------------------------------

void RentStoreState::start() {
    if (m_started) return;
    if (rentStoreProvider->rentDataList().isEmpty() && m_returnTab == 0) {
        core::spawn(getData(), "RentStore getData");
        return;
    }
    // Shown again: its tab read afresh, the titles held for it kept on screen meanwhile, where the
    // viewer left them.
    m_started = true;
    rentStoreProvider->getSectionType();
    loadTab(m_returnTab, m_showsHeld, false);
}

QCoro::Task<> RentStoreState::getData() {
    QPointer<RentStoreState> guard(this);
    m_started = true;
    rentStoreProvider->getSectionType();
    // The first load names the type as text; the tabs name it as a number afterwards.
    co_await m_failure->watch(rentStoreProvider->getRentContentList(rec::Json("1"), 1), LoadFailure::Kind::FirstPage);
    if (guard) emit changed();
}

QCoro::Task<> RentStoreState::getTabData(int position) {
    loadTab(position, false, true);
    co_return;
}

void RentStoreState::loadTab(int position, bool keepShown, bool fromTop) {
    m_paging.reset();
    if (!keepShown) rentStoreProvider->clearOldData();
    rentStoreProvider->setRentLoading();
    if (fromTop) emit scrollToTop();
    setSelectedTab(position);
    core::spawn(watchedPage(0), "RentStore tab");
}

QCoro::Task<> RentStoreState::watchedPage(qint64 current) {
    co_await m_failure->watch(fetchNewPageData(current),
                              current == 0 ? LoadFailure::Kind::FirstPage : LoadFailure::Kind::FurtherPage);
}

void RentStoreState::setSelectedTab(int position) {
    if (!PageGuard(this)) return;
    rentStoreProvider->setSelectedTab(position);
    WebRouter::instance().keep(m_entry, kTabKey, position);
}

QCoro::Task<> RentStoreState::fetchNewPageData(qint64 current) {
    QPointer<RentStoreState> guard(this);
    const auto &tabs = rentStoreProvider->sectionTypeList();
    const int selected = rentStoreProvider->selectedIndex();
    const qint64 type = selected >= 0 && selected < tabs.size() ? tabs.at(selected).type.value_or(0) : 0;
    TRACE("RentStore page", current + 1);
    co_await rentStoreProvider->getRentContentList(rec::Json(type), current + 1);
    if (guard) emit changed();
}

// ---- taps and scrolling -----------------------------------------------------------------------

void RentStoreState::chooseTab(int position) {
    QPointer<RentStoreState> guard(this);
    try {
        AdHelper::showAdOnPostClick([guard, position] {
            if (guard) core::spawn(guard->getTabData(position), "RentStore getTabData");
        });
    } catch (const std::exception &e) {
        TRACE("RentStore chooseTab", QString::fromUtf8(e.what()));
    }
}

void RentStoreState::endReached() {
    // Until page 1 is in, the paging fields are those of the tab shown before.
    if (rentStoreProvider->loading() && !rentStoreProvider->loadMore()) return;
    if (rentStoreProvider->morePage() != std::optional<bool>(true)) return;
    if (m_paging.inFlight()) return;
    rentStoreProvider->setLoadMore(true);
    const qint64 current = rentStoreProvider->currentPage().value_or(0);
    QPointer<RentStoreState> guard(this);
    m_paging.fire([guard, current]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->watchedPage(current);
    }, "RentStore page");
}

void RentStoreState::refresh() {
    QPointer<RentStoreState> guard(this);
    m_refresh->pull([guard]() -> QCoro::Task<> {
        if (!guard) return nothing();
        // The same tab again: its titles stay until the new ones are in.
        guard->loadTab(guard->rentStoreProvider->selectedIndex(), true, true);
        return nothing();
    }, "RentStore refresh");
}

void RentStoreState::retry() {
    if (m_paging.inFlight() || (rentStoreProvider->loading() && !rentStoreProvider->loadMore())) return;
    if (m_failure->kind() == LoadFailure::Kind::FurtherPage && !rentStoreProvider->rentDataList().isEmpty()) {
        endReached();
        return;
    }
    loadTab(rentStoreProvider->selectedIndex(), true, true);
}

void RentStoreState::open(int row) {
    const auto &items = rentStoreProvider->rentDataList();
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    core::spawn(Utils::openDetails(this, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                   item.id.value_or(0), item.videoType.value_or(0)),
                "RentStore openDetails");
}
