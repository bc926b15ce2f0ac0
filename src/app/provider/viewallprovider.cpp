/*
 * Loads two paged lists along the same path: paging::keepShown wraps paging::loadPage, which is
 * handed the reply, rows, flags and generation of the list concerned. Each list has its own
 * generation, so dropping the late pages of one leaves the other's alone. The list models are made
 * on first read and fetch their rows through a lambda, so a list can be replaced without a new
 * model.
 */
#include "provider/viewallprovider.h"

#include "provider/holders.h"
#include "provider/keepshown.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"
#include "provider/keptplacesover.h"

namespace {
// Both lists load under these rules. The two switches for clearing page 1 are off because the page
// empties its list itself, through emptyRelatedList or emptyContinueWatchingList.
const paging::Rules kRules{.clearFirstPageBeforeRequest = false,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = true,
                           .lowerLoadMoreOnOtherStatus = true};
}  // namespace

ViewAllProvider::ViewAllProvider(QObject *parent) : PagedHolder(RowCount::Kept, parent) {
    // Only the continue watching list gets kept places. The lambda reads the member whenever it
    // runs, so it works on the current rows after a reload.
    layKeptPlacesOver(this, [this] { return KeptPlaces::instance().applyTo(m_continueWatchingList); });
}

ViewAllProvider *ViewAllProvider::create(QQmlEngine *, QJSEngine *) { return Holders::viewAll(); }

QCoro::Task<> ViewAllProvider::getContinueWatching(qint64 pageNo) {
    // This function is not a coroutine, so its parameters end when it returns the task. The
    // request lambda copies pageNo; the outer lambda captures by reference and relies on being
    // called before that return.
    return paging::keepShown(this, m_continueWatchingModel, m_continueWatchingList, m_continueGeneration, pageNo, [&] {
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<ContinueWatchingModel, continuewatchingmodel::Result>{
                m_continueWatchingModel, m_continueWatchingList, m_loading, m_loadMore, m_continueGeneration},
            pageNo, kRules, "getContinueWatching",
            [pageNo](ApiService &api) { return api.getContinueWatching(pageNo); },
            paging::catalogueKey<continuewatchingmodel::Result>);
    });
}

QCoro::Task<> ViewAllProvider::getRelatedContent(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType,
                                                 qint64 pageNo) {
    // The page number is not part of the key, so paging through one title keeps its generation.
    // Going from video 30 to video 31 with the other values equal changes the key, and pages of
    // video 30 still on their way are dropped, even if the first request for 31 is not for page 1.
    const QString title = paging::key(std::optional(typeId), std::optional(videoType), std::optional(videoId),
                                      std::optional(subVideoType));
    if (title != m_relatedTitle) {
        m_relatedGeneration.supersede();
        m_relatedTitle = title;
    }
    return paging::keepShown(this, m_relatedContentModel, m_relatedList, m_relatedGeneration, pageNo, [&] {
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<RelatedContentModel, relatedcontentmodel::Result>{
                m_relatedContentModel, m_relatedList, m_loading, m_loadMore, m_relatedGeneration},
            pageNo, kRules, "getRelatedContent",
            [typeId, videoType, videoId, subVideoType, pageNo](ApiService &api) {
                return api.relatedContent(typeId, videoType, videoId, subVideoType, pageNo);
            },
            paging::catalogueKey<relatedcontentmodel::Result>);
    });
}

// The generation is left as it is; the request for page 1 that follows replaces it.
void ViewAllProvider::emptyRelatedList() { m_relatedList = QList<relatedcontentmodel::Result>(); }

void ViewAllProvider::emptyContinueWatchingList() {
    m_continueWatchingList = QList<continuewatchingmodel::Result>();
}

void ViewAllProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void ViewAllProvider::clearProvider() {
    // Both generations are replaced so that replies still on their way count as old and cannot
    // refill the emptied lists.
    m_relatedGeneration.supersede();
    m_continueGeneration.supersede();
    // With no title remembered, the next related request starts a new generation even for the same
    // title.
    m_relatedTitle.clear();
    m_relatedContentModel = RelatedContentModel();
    m_continueWatchingModel = ContinueWatchingModel();
    m_relatedList = QList<relatedcontentmodel::Result>();
    m_continueWatchingList = QList<continuewatchingmodel::Result>();
    m_loading = false;
    m_loadMore = false;
    // Emitted last, so a slot that reads the lists at once finds them already empty.
    emit listsReplaced();
}

QVariantMap ViewAllProvider::relatedContentModelValue() const { return rec::toVariant(m_relatedContentModel); }
QVariantMap ViewAllProvider::continueWatchingModelValue() const { return rec::toVariant(m_continueWatchingModel); }

KeyedListModel *ViewAllProvider::relatedListModel() {
    // The property is CONSTANT, so QML may keep the first pointer it reads: the model is made once
    // and must not be replaced afterwards.
    if (!m_relatedModel) {
        m_relatedModel = new RecordListModel<relatedcontentmodel::Result>(
            this, [this] { return m_relatedList; }, paging::catalogueKey<relatedcontentmodel::Result>, this);
    }
    return m_relatedModel;
}

KeyedListModel *ViewAllProvider::continueWatchingListModel() {
    if (!m_continueModel) {
        m_continueModel = new RecordListModel<continuewatchingmodel::Result>(
            this, [this] { return m_continueWatchingList; }, paging::catalogueKey<continuewatchingmodel::Result>,
            this);
    }
    return m_continueModel;
}
