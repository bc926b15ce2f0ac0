/*
 * Loads and shows one paged list, related titles or continue watching, as the title selects, and
 * turns taps on its rows into navigation or playback. The pages and loading flags live in a holder
 * got from Holders; this object keeps the request's parameters, the failure flag and the guards,
 * and passes the holder's changes on as its own changed signal. start() loads page 1 once,
 * endReached() asks for the page after the held one, and refresh() and retry() ask for page 1
 * again without emptying the list first. These loads all run through watched(), which turns a
 * request failure into the failed state.
 */
#include "pages/browse/viewallstate.h"

#include <QPointer>

#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/continuewatching.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/viewallprovider.h"
#include "utils/refreshrunner.h"

namespace {
// Finishes at once, so that a function which has to return a task can do so when there is nothing
// to load.
QCoro::Task<> nothing() { co_return; }
}  // namespace

ViewAllState::ViewAllState(QObject *parent)
    : QObject(parent), viewAllProvider(Holders::viewAll()), m_refresh(new RefreshRunner(this)) {
    connect(viewAllProvider, &Holder::changed, this, &ViewAllState::changed);
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &ViewAllState::changed);
}

ViewAllState::~ViewAllState() { viewAllProvider->clearProvider(); }

QString ViewAllState::listKind() const {
    if (m_title == QLatin1String("customer_also_watch")) return QStringLiteral("related");
    if (m_title == QLatin1String("continuewatching")) return QStringLiteral("continue");
    return QString();
}

bool ViewAllState::listEmpty() const {
    const QString kind = listKind();
    if (kind == QLatin1String("related")) return viewAllProvider->relatedList().isEmpty();
    if (kind == QLatin1String("continue")) return viewAllProvider->continueWatchingList().isEmpty();
    return true;
}

QString ViewAllState::listView() const {
    // The order of the tests matters: loading is looked at before emptiness, so a refresh shows
    // the placeholder although the old titles are still held. With loadMore set, the same loading
    // flag leaves the grid in place.
    if (viewAllProvider->loading() && !viewAllProvider->loadMore()) return QStringLiteral("shimmer");
    // A failed or empty further page leaves the pages already shown in place.
    if (listEmpty()) return m_failed ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("grid");
}

bool ViewAllState::loadMore() const { return viewAllProvider->loadMore(); }

bool ViewAllState::refreshing() const { return m_refresh->refreshing(); }

double ViewAllState::progressOf(int row) const {
    const auto &items = viewAllProvider->continueWatchingList();
    // A row outside the list counts as not started.
    if (row < 0 || row >= items.size()) return 0.0;
    return Utils::resumeProgress(Utils::resumeItemOf(items.at(row)));
}

// ---- loads ------------------------------------------------------------------------------------

void ViewAllState::start() {
    if (m_started) return;
    // The flag is not cleared again, so a second call loads nothing; later loads come through
    // refresh(), retry() and endReached().
    m_started = true;
    core::spawn(getData(), "ViewAll getData");
}

QCoro::Task<> ViewAllState::getData(bool keepShown) {
    // This object can be destroyed while the load is awaited. The guard is null then, and no
    // member may be touched after the co_await without checking it.
    QPointer<ViewAllState> guard(this);
    const QString kind = listKind();
    if (kind.isEmpty()) co_return;
    if (!keepShown) {
        if (kind == QLatin1String("related")) viewAllProvider->emptyRelatedList();
        else viewAllProvider->emptyContinueWatchingList();
    }
    // The request raises the holder's flag without telling the screen: the placeholder, not the
    // empty block, shows until the first page is in.
    viewAllProvider->setLoading();
    co_await watched(loadPage(1));
    if (guard) emit changed();
}

// A load that fails is shown, with its retry; the holder keeps the titles it had.
QCoro::Task<> ViewAllState::watched(QCoro::Task<> load) {
    QPointer<ViewAllState> guard(this);
    // The failure of the previous load is withdrawn as soon as a new one is watched; only this
    // load's own failure sets it again.
    m_failed = false;
    try {
        // Only a RequestFailure is handled here; an exception of another type leaves through the
        // caller's co_await.
        co_await std::move(load);
    } catch (const core::RequestFailure &error) {
        TRACE("ViewAll load failed", QString::fromUtf8(error.what()));
        if (!guard) co_return;
        m_failed = true;
        emit changed();
    }
}

void ViewAllState::retry() {
    // While a first load or a further page is running, the retry does nothing, so it starts no
    // second load beside it.
    if (viewAllProvider->loading() || m_paging.inFlight()) return;
    core::spawn(getData(true), "ViewAll retry");
}

QCoro::Task<> ViewAllState::loadPage(qint64 pageNo) {
    const QString kind = listKind();
    if (kind == QLatin1String("related"))
        return viewAllProvider->getRelatedContent(m_typeId, m_videoType, m_videoId, m_subVideoType, pageNo);
    if (kind == QLatin1String("continue")) return viewAllProvider->getContinueWatching(pageNo);
    return nothing();
}

QCoro::Task<> ViewAllState::fetchNewData(qint64 current) {
    QPointer<ViewAllState> guard(this);
    // Pages are numbered from 1: with page 3 held, page 4 is asked for.
    co_await watched(loadPage(current + 1));
    if (guard) emit changed();
}

void ViewAllState::endReached() {
    if (listKind().isEmpty()) return;
    // Only a definite true goes on: a value not set yet and a false both stop here.
    if (viewAllProvider->morePage() != std::optional<bool>(true)) return;
    // Until page 1 is in, the paging fields may be another list's.
    if (viewAllProvider->loading() && !viewAllProvider->loadMore()) return;
    if (m_paging.inFlight()) return;
    // Set before the request starts, because listView() would otherwise take the loading flag for
    // a first load and swap the grid for the placeholder.
    viewAllProvider->setLoadMore(true);
    // The page is read now and copied into the lambda. A missing page number counts as 0, which
    // makes page 1 the next one.
    const qint64 current = viewAllProvider->currentPage().value_or(0);
    QPointer<ViewAllState> guard(this);
    m_paging.fire([guard, current]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->fetchNewData(current);
    }, "ViewAll fetchNewData");
}

void ViewAllState::refresh() {
    QPointer<ViewAllState> guard(this);
    m_refresh->pull([guard]() -> QCoro::Task<> {
        if (!guard) return nothing();
        // Paging starts over from page 1, so the trigger is reset before that page is asked for.
        guard->m_paging.reset();
        // A further page still on its way must not keep the placeholder from showing.
        guard->viewAllProvider->setLoadMore(false);
        guard->viewAllProvider->setLoading();
        return guard->getData(true);
    }, "ViewAll refresh");
}

// ---- taps -------------------------------------------------------------------------------------

void ViewAllState::open(int row) {
    const QString kind = listKind();
    if (kind == QLatin1String("related")) {
        const auto &items = viewAllProvider->relatedList();
        if (row < 0 || row >= items.size()) return;
        const auto &item = items.at(row);
        // Back from the title's page returns to the page that opened this list.
        core::spawn(Utils::openDetailsWithReplace(this, QString(), item.subVideoType.value_or(0),
                                                  item.typeId.value_or(0), item.id.value_or(0),
                                                  item.videoType.value_or(0)),
                    "ViewAll openDetails");
    } else if (kind == QLatin1String("continue")) {
        const auto &items = viewAllProvider->continueWatchingList();
        if (row < 0 || row >= items.size()) return;
        const auto &item = items.at(row);
        core::spawn(Utils::openDetails(this, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                       item.id.value_or(0), item.videoType.value_or(0)),
                    "ViewAll openDetails");
    }
}

void ViewAllState::play(int row) {
    if (listKind() != QLatin1String("continue")) return;
    core::spawn(openPlayer(row), "ViewAll openPlayer");
}

QCoro::Task<> ViewAllState::openPlayer(int row) {
    QPointer<ViewAllState> guard(this);
    const auto &items = viewAllProvider->continueWatchingList();
    if (row < 0 || row >= items.size()) co_return;
    // The pass lives in the coroutine's frame, so it is held across the co_await until the
    // playback call has returned. A second tap in that time gets no pass and ends below. The row
    // is checked first, so a bad row takes no pass.
    std::optional<InFlightGuard::Pass> pass = m_playGuard.tryEnter();
    if (!pass) {
        TRACE("ViewAll openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    const QVariant result = co_await Utils::resumePlayback(this, Utils::resumeItemOf(items.at(row)));
    // The entry keeps the progress it had: the list is not asked for again.
    if (guard && result.typeId() == QMetaType::Bool && result.toBool()) emit changed();
}
