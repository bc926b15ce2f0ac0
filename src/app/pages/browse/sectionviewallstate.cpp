/*
 * Loads one section page by page into a shared holder and tells the screen which view, grid and
 * paging state to show. start() leads to getData(), which fetches the first page; after it,
 * genres, languages and channels go on by a repeating timer until no page is left, while titles
 * take one page after a pause and the rest as the viewer scrolls. Further pages pass through
 * nextPage(), which lets one run at a time, and the loads are watched by m_failure, which retry()
 * consults. Both reload paths stop the timers before getData() runs again, so that two phases
 * never overlap.
 */
#include "pages/browse/sectionviewallstate.h"

#include <QPointer>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/refreshrunner.h"

namespace {
QCoro::Task<> nothing() { co_return; }
}  // namespace

SectionViewAllState::SectionViewAllState(QObject *parent)
    : QObject(parent),
      sectionViewAllProvider(Holders::sectionViewAll()),
      m_refresh(new RefreshRunner(this)),
      m_pageTimer(new core::ClockTimer(this)),
      m_followUp(new core::ClockTimer(this)),
      m_failure(new LoadFailure(this)) {
    connect(sectionViewAllProvider, &Holder::changed, this, &SectionViewAllState::changed);
    // What the screen reads depends on the holder, the failure and the refresh together, so all
    // three feed the one signal.
    connect(m_failure, &LoadFailure::changed, this, &SectionViewAllState::changed);
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &SectionViewAllState::changed);
    m_pageTimer->setInterval(kPageInterval);
    connect(m_pageTimer, &core::ClockTimer::timeout, this, &SectionViewAllState::tick);
    // The same wait as the page timer, but a single shot: titles get one page ahead of the
    // scrolling, not the whole section.
    m_followUp->setInterval(kPageInterval);
    m_followUp->setSingleShot(true);
    connect(m_followUp, &core::ClockTimer::timeout, this, &SectionViewAllState::followUp);
}

SectionViewAllState::~SectionViewAllState() {
    stopTimers();
    // Pages still on their way are dropped by the holder when they arrive.
    sectionViewAllProvider->clearProvider();
}

QString SectionViewAllState::kind() const {
    // The kind decides the grid, the way of paging and where a tap leads. A number not listed
    // here, 0 included, counts as titles.
    switch (m_videoType) {
    case 3: return QStringLiteral("genres");
    case 4: return QStringLiteral("languages");
    case 102: return QStringLiteral("channels");
    default: return QStringLiteral("titles");
    }
}

// A layout with "index" anywhere in its name (case matters) gets neither the follow-up page nor
// pages on scrolling. The page timer does not ask this.
bool SectionViewAllState::pages() const { return !m_screenLayout.contains(QLatin1String("index")); }

QString SectionViewAllState::listView() const {
    // A first-page load hides even items already held, whereas a further page, with loadMore
    // raised, leaves the grid in place.
    if (sectionViewAllProvider->loading() && !sectionViewAllProvider->loadMore()) return QStringLiteral("shimmer");
    // A failure takes over the view only when there is nothing to show; with items held the answer
    // stays "grid".
    if (sectionViewAllProvider->sectionDetailsList().isEmpty())
        return m_failure->failed() ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("grid");
}

bool SectionViewAllState::loadMore() const { return sectionViewAllProvider->loadMore(); }

bool SectionViewAllState::refreshing() const { return m_refresh->refreshing(); }

bool SectionViewAllState::timerRunning() const { return m_pageTimer->isActive() || m_followUp->isActive(); }

QVariantMap SectionViewAllState::gridOf(const QString &kind) {
    struct Grid {
        qreal minWidth;
        int minPerRow, maxPerRow;
        qreal spacing, tileHeight;
        bool round;
        qreal radius;
        const char *picture, *fit;
        int shimmerCount;
        qreal shimmerWidth, shimmerHeight;
        const char *emptyTitle, *emptySubtitle;
    };
    // These are the values for titles and for any unknown kind. Grid is filled by position, so a
    // field added or moved must be matched in all four lists. The round tiles are 102 high with
    // radius 51, half of that, which makes a circle at a width of 102.
    Grid g{125, 3, 8, 3, 175, false, 1, "thumbnail", "cover", 12, 125, 175, "no_data", "no_video_show"};
    if (kind == QLatin1String("channels"))
        g = {84, 4, 8, 7, 45, false, 3, "landscapeImg", "fill", 25, 84, 45, "no_channel_title", "no_channel_desc"};
    else if (kind == QLatin1String("languages"))
        g = {102, 3, 8, 13, 102, true, 51, "image", "fill", 25, 102, 102, "no_language_title", "no_language_desc"};
    else if (kind == QLatin1String("genres"))
        g = {102, 3, 8, 13, 102, true, 51, "image", "fill", 25, 102, 102, "no_category_title", "no_category_desc"};
    return {{QStringLiteral("minWidth"), g.minWidth},
            {QStringLiteral("minPerRow"), g.minPerRow},
            {QStringLiteral("maxPerRow"), g.maxPerRow},
            {QStringLiteral("spacing"), g.spacing},
            {QStringLiteral("tileHeight"), g.tileHeight},
            {QStringLiteral("round"), g.round},
            {QStringLiteral("radius"), g.radius},
            {QStringLiteral("picture"), QString::fromLatin1(g.picture)},
            {QStringLiteral("fit"), QString::fromLatin1(g.fit)},
            {QStringLiteral("shimmerCount"), g.shimmerCount},
            {QStringLiteral("shimmerWidth"), g.shimmerWidth},
            {QStringLiteral("shimmerHeight"), g.shimmerHeight},
            {QStringLiteral("emptyTitle"), QString::fromLatin1(g.emptyTitle)},
            {QStringLiteral("emptySubtitle"), QString::fromLatin1(g.emptySubtitle)}};
}

// ---- loads ------------------------------------------------------------------------------------

void SectionViewAllState::start() {
    // A second call would start a second first-page load beside the running one; reloads go
    // through refresh() or retry() instead.
    if (m_started) return;
    m_started = true;
    core::spawn(getData(), "SectionViewAll getData");
}

QCoro::Task<> SectionViewAllState::getData() {
    // The screen can close while the page is on its way, so members are touched after the wait
    // only if the guard still holds.
    QPointer<SectionViewAllState> guard(this);
    // The request raises the holder's flag without telling the screen: the placeholder, not the
    // empty block, shows until the first page is in.
    sectionViewAllProvider->setLoading();
    // The argument is the page already held, so 0 asks for page 1. When the load fails neither
    // timer starts, and the viewer has to retry.
    const bool loaded = co_await m_failure->watch(fetchSectionDetails(0), LoadFailure::Kind::FirstPage);
    if (!guard || !loaded) co_return;
    const QString k = kind();
    if (k != QLatin1String("titles")) {
        // Genres, languages and channels: every page, one after the other.
        m_pageTimer->start();
    } else if (pages()) {
        // One more page after the pause; from then on endReached() asks for the rest.
        m_followUp->start();
    }
    emit changed();
}

QCoro::Task<> SectionViewAllState::fetchSectionDetails(qint64 current) {
    QPointer<SectionViewAllState> guard(this);
    TRACE("fetchSectionDetails currentPage", current);
    TRACE("fetchSectionDetails morePage", sectionViewAllProvider->morePage().value_or(false));
    // With page 2 held, this asks for page 3.
    co_await sectionViewAllProvider->getSectionDetails(m_sectionId, current + 1);
    if (guard) emit changed();
}

// Differs from scrolledPage() only in ending the timer phase on failure; a scrolled page has no
// running timer to stop.
QCoro::Task<> SectionViewAllState::timerPage(qint64 current) {
    QPointer<SectionViewAllState> guard(this);
    const bool loaded = co_await m_failure->watch(fetchSectionDetails(current), LoadFailure::Kind::FurtherPage);
    // Asking again every 400 ms would only fail again: the viewer retries.
    if (guard && !loaded) m_pageTimer->stop();
}

QCoro::Task<> SectionViewAllState::scrolledPage(qint64 current) {
    co_await m_failure->watch(fetchSectionDetails(current), LoadFailure::Kind::FurtherPage);
}

// Returns false when no page was asked for. An unset morePage is refused just like false, since
// only a definite true equals the optional compared here.
bool SectionViewAllState::nextPage(bool fromTimer) {
    if (sectionViewAllProvider->morePage() != std::optional<bool>(true)) return false;
    if (m_paging.inFlight()) return false;
    // Raised before the request so that listView() keeps the grid on screen instead of going back
    // to the placeholder.
    sectionViewAllProvider->setLoadMore(true);
    // The page is read now and captured, so the request keeps to the page held when it was decided
    // on. An unset page counts as 0 and leads to page 1.
    const qint64 current = sectionViewAllProvider->currentPage().value_or(0);
    QPointer<SectionViewAllState> guard(this);
    return m_paging.fire([guard, current, fromTimer]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return fromTimer ? guard->timerPage(current) : guard->scrolledPage(current);
    }, "SectionViewAll page");
}

void SectionViewAllState::tick() {
    // The normal end of the timer phase: the last page has come in, or the holder does not say
    // that there are more.
    if (sectionViewAllProvider->morePage() != std::optional<bool>(true)) {
        m_pageTimer->stop();
        return;
    }
    // The page asked for at the last tick is still on its way.
    if (m_paging.inFlight()) return;
    nextPage(true);
}

void SectionViewAllState::followUp() { nextPage(false); }

void SectionViewAllState::endReached() {
    if (!pages()) return;
    // Until page 1 is in, the paging fields are those of the section shown before.
    if (sectionViewAllProvider->loading() && !sectionViewAllProvider->loadMore()) return;
    nextPage(false);
}

void SectionViewAllState::stopTimers() {
    m_pageTimer->stop();
    m_followUp->stop();
}

void SectionViewAllState::refresh() {
    if (m_refresh->refreshing()) return;
    // The reload starts a timer phase of its own: the running one ends now.
    stopTimers();
    QPointer<SectionViewAllState> guard(this);
    m_refresh->pull([guard]() -> QCoro::Task<> {
        if (!guard) return nothing();
        // Paging starts over with the list; a page still in flight must not hold back the pages
        // that follow the new first one.
        guard->m_paging.reset();
        guard->sectionViewAllProvider->setLoading();
        return guard->getData();
    }, "SectionViewAll refresh");
}

void SectionViewAllState::retry() {
    // Nothing is retried while a refresh or a page is running, as its outcome may settle the
    // failure.
    if (m_refresh->refreshing() || m_paging.inFlight()) return;
    if (sectionViewAllProvider->loading() && !sectionViewAllProvider->loadMore()) return;
    // With items on screen only the missing page is asked for again. A failed first page, or a
    // list that is empty, takes the full reload below.
    if (m_failure->kind() == LoadFailure::Kind::FurtherPage && !sectionViewAllProvider->sectionDetailsList().isEmpty()) {
        // The timer phase goes on where it stopped.
        if (kind() != QLatin1String("titles")) m_pageTimer->start();
        else nextPage(false);
        return;
    }
    stopTimers();
    m_paging.reset();
    core::spawn(getData(), "SectionViewAll retry");
}

// ---- taps -------------------------------------------------------------------------------------

void SectionViewAllState::open(int row) {
    const auto &items = sectionViewAllProvider->sectionDetailsList();
    // A row that is no longer in the list, for instance after a reload, is ignored.
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    TRACE("SectionViewAll open position", row);
    const QString k = kind();
    if (k == QLatin1String("titles")) {
        core::spawn(Utils::openDetails(this, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                       item.id.value_or(0), item.videoType.value_or(0)),
                    "SectionViewAll openDetails");
        return;
    }
    // Titles have returned above, so the last branch stands for genres.
    const QString layoutType = k == QLatin1String("channels")    ? QStringLiteral("ByChannel")
                             : k == QLatin1String("languages") ? QStringLiteral("ByLanguage")
                                                                : QStringLiteral("ByCategory");
    Holders::videoByID()->setLoading();
    if (!PageGuard(this)) return;
    const QVariantMap args{{QStringLiteral("title"), item.name.value_or(QString())},
                           {QStringLiteral("layoutType"), layoutType},
                           {QStringLiteral("itemId"), item.id.value_or(0)}};
    // Passed as a parameter because captures would die with the temporary lambda while the
    // coroutine is still waiting on the push.
    core::spawn([](QVariantMap args) -> QCoro::Task<> {
        co_await Navigator::instance().push(QStringLiteral("ContentByID"), args, Navigator::Transition::Standard);
    }(args), "SectionViewAll openList");
}
