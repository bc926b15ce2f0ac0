/*
 * Loads and pages a list of titles chosen by layout type and item id, and opens the title that is
 * tapped. The rows, paging fields and loading flags live in a provider obtained from Holders; this
 * class holds the request, the failure state and the paging trigger, and turns them into view
 * names and texts. Changes in the provider and in the failure object are both forwarded to one
 * changed signal, so every property is read again together. The layout type and id have to be set
 * before start, which runs the first load once; later pages come through endReached, and retry
 * picks between the two paths.
 */
#include "pages/browse/contentbyidstate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/detailsroute.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/videobyidprovider.h"
#include "utils/navigator.h"

namespace {
// An already finished task, for paths that must return one but have no request to make.
QCoro::Task<> nothing() { co_return; }

// A title chosen in a cast list takes the place of the details page the list was opened from:
// the list closes and that page is replaced.
QCoro::Task<> replaceOpener(RouteInfo list, RouteInfo opener, Utils::DetailsRoute details) {
    Navigator &navigator = Navigator::instance();
    // The route data came in by value, so this coroutine does not depend on the list's state
    // object, which may go away once its route closes.
    navigator.closeRoute(list);
    details.raiseHolderLoading();
    co_await navigator.replaceRoute(opener, details.page, details.arguments, Navigator::Transition::None);
}
}  // namespace

ContentByIDState::ContentByIDState(QObject *parent)
    : QObject(parent), videoByIDProvider(Holders::videoByID()), m_failure(new LoadFailure(this)) {
    connect(videoByIDProvider, &Holder::changed, this, &ContentByIDState::changed);
    connect(m_failure, &LoadFailure::changed, this, &ContentByIDState::changed);
}

// The pointer is raw and used without a null check, so the provider has to outlive this object.
ContentByIDState::~ContentByIDState() { videoByIDProvider->clearProvider(); }

QString ContentByIDState::listView() const {
    // Both flags matter: loading alone means a first page and hides the rows, while loading with
    // loadMore set keeps the grid on screen during a further page.
    if (videoByIDProvider->loading() && !videoByIDProvider->loadMore()) return QStringLiteral("shimmer");
    // A list that could not be read is not an empty one.
    if (videoByIDProvider->contentList().isEmpty())
        return m_failure->failed() ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("grid");
}

bool ContentByIDState::loadMore() const { return videoByIDProvider->loadMore(); }

QString ContentByIDState::emptyTitle() const {
    if (m_layoutType == QLatin1String("ByCategory")) return QStringLiteral("no_category_data_title");
    if (m_layoutType == QLatin1String("ByLanguage")) return QStringLiteral("no_language_data_title");
    return QStringLiteral("no_cast_data_title");
}

QString ContentByIDState::emptySubtitle() const {
    if (m_layoutType == QLatin1String("ByCategory")) return QStringLiteral("no_category_data_desc");
    if (m_layoutType == QLatin1String("ByLanguage")) return QStringLiteral("no_language_data_desc");
    return QStringLiteral("no_cast_data_desc");
}

bool ContentByIDState::castHeader() const {
    const auto &model = videoByIDProvider->castDetailModel();
    // The image and information getters call first() on the result relying on this check, so the
    // non-empty test must stay part of it.
    return isCast() && model.status == std::optional<qint64>(200) && !model.result.isEmpty();
}

QString ContentByIDState::castImage() const {
    if (!castHeader()) return QString();
    return videoByIDProvider->castDetailModel().result.first().image.value_or(QString());
}

QString ContentByIDState::castInfo() const {
    if (!castHeader()) return QString();
    const QString info = videoByIDProvider->castDetailModel().result.first().personalInfo.value_or(QString());
    // Trimming is for the test only: a text of three spaces gives "-", while " Actor " is returned
    // with its spaces.
    return info.trimmed().isEmpty() ? QStringLiteral("-") : info;
}

// ---- loads ------------------------------------------------------------------------------------

void ContentByIDState::start() {
    // Only the first call loads. A retry calls getData directly and so is not stopped by this
    // flag.
    if (m_started) return;
    m_started = true;
    core::spawn(getData(), "ContentByID getData");
}

QCoro::Task<> ContentByIDState::getData() {
    // The screen may be closed while a request is pending; the guard is tested after each wait,
    // before any member is used again.
    QPointer<ContentByIDState> guard(this);
    static const QStringList kLayouts{QStringLiteral("ByCategory"), QStringLiteral("ByLanguage"),
                                      QStringLiteral("ByChannel"), QStringLiteral("ByCast")};
    // An unknown layout leaves before the loading flag is raised, since loadList would have no
    // request for it that could lower the flag again.
    if (!kLayouts.contains(m_layoutType)) co_return;
    // The list request raises the holder's flag without telling the screen: the placeholder,
    // not "no titles", shows until the first page is in.
    videoByIDProvider->setLoading();
    if (isCast()) {
        // Without the person's details the titles still show, under no header.
        try {
            co_await videoByIDProvider->getCastDetails(m_itemId);
        } catch (const std::exception &e) {
            TRACE("getCastDetails failed", QString::fromUtf8(e.what()));
        }
        if (!guard) co_return;
        // The details lowered the flag; the titles are still to come.
        videoByIDProvider->setLoading();
    }
    co_await m_failure->watch(loadList(1), LoadFailure::Kind::FirstPage);
    if (guard) emit changed();
}

// Pages count from 1. This is a plain function that hands on the provider's task, so the caller's
// watch sees the outcome of the request itself.
QCoro::Task<> ContentByIDState::loadList(qint64 pageNo) {
    const rec::Json id(m_itemId);
    if (m_layoutType == QLatin1String("ByCategory")) return videoByIDProvider->getVideoByCategory(id, pageNo);
    if (m_layoutType == QLatin1String("ByLanguage")) return videoByIDProvider->getVideoByLanguage(id, pageNo);
    if (m_layoutType == QLatin1String("ByChannel")) return videoByIDProvider->getVideoByChannel(id, pageNo);
    if (isCast()) return videoByIDProvider->getVideoByCast(m_itemId, pageNo);
    return nothing();
}

QCoro::Task<> ContentByIDState::fetchNewData(qint64 current) {
    QPointer<ContentByIDState> guard(this);
    TRACE("ContentByID currentPage", current);
    const bool loaded = co_await m_failure->watch(loadList(current + 1), LoadFailure::Kind::FurtherPage);
    // A failed page emits nothing here; the failure object's own signal, connected in the
    // constructor, updates the view.
    if (!guard || !loaded) co_return;
    TRACE("ContentByID list length", videoByIDProvider->contentList().size());
    emit changed();
}

void ContentByIDState::endReached() {
    // An unset value counts as no further page, just like false.
    if (videoByIDProvider->morePage() != std::optional<bool>(true)) return;
    // Until page 1 is in, the paging fields are not this list's.
    if (videoByIDProvider->loading() && !videoByIDProvider->loadMore()) return;
    // This has to come before loadMore is raised, so that a repeated call during a running fetch
    // changes nothing.
    if (m_paging.inFlight()) return;
    videoByIDProvider->setLoadMore(true);
    // With currentPage at 2, fetchNewData gets 2 and asks for page 3; with no page recorded, 0
    // leads to page 1.
    const qint64 current = videoByIDProvider->currentPage().value_or(0);
    QPointer<ContentByIDState> guard(this);
    m_paging.fire([guard, current]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->fetchNewData(current);
    }, "ContentByID fetchNewData");
}

void ContentByIDState::retry() {
    if (m_paging.inFlight() || (videoByIDProvider->loading() && !videoByIDProvider->loadMore())) return;
    // Only a failed further page with rows still held resumes paging, and endReached applies its
    // own checks again. Anything else starts over from page 1, cast details included.
    if (m_failure->kind() == LoadFailure::Kind::FurtherPage && !videoByIDProvider->contentList().isEmpty()) {
        endReached();
        return;
    }
    core::spawn(getData(), "ContentByID retry");
}

// ---- taps -------------------------------------------------------------------------------------

void ContentByIDState::open(int row) {
    const auto &items = videoByIDProvider->contentList();
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    TRACE("ContentByID open position", row);
    // The four values share one type and the navigation calls below take them in different orders,
    // so a swapped argument would still compile.
    const qint64 id = item.id.value_or(0), sub = item.subVideoType.value_or(0), type = item.typeId.value_or(0),
                 vt = item.videoType.value_or(0);
    if (!isCast()) {
        core::spawn(Utils::openDetails(this, QString(), sub, type, id, vt), "ContentByID openDetails");
        return;
    }
    Navigator &navigator = Navigator::instance();
    const RouteInfo list = navigator.routeOf(this);
    const std::optional<Utils::DetailsRoute> details = Utils::detailsRoute(vt, sub, id, type);
    // Without a route for this list or a details page for the title, the tap does nothing.
    if (list.isNull() || !details) return;
    const QList<RouteInfo> routes = navigator.routes();
    // Routes run from the bottom up: with home, details and list open, at is 2 and the opener is
    // the entry at 1. Both 0 (the list is lowest) and -1 (not found) leave no opener.
    const qsizetype at = routes.indexOf(list);
    if (at <= 0) {
        // Nothing below to replace: the details take this list's place.
        core::spawn(Utils::openDetailsWithReplace(this, QString(), sub, type, id, vt), "ContentByID openDetails");
        return;
    }
    core::spawn(replaceOpener(list, routes.at(at - 1), *details), "ContentByID replaceOpener");
}
