/*
 * Loads the items of one section page by page and serves them to QML. getSectionDetails lends the
 * held reply, the list, both flags and the generation to the shared page loader, and kRules picks
 * how it treats them. The held section id decides when pages still on their way go stale: asking
 * for another section, or clearing, supersedes the generation.
 */
#include "provider/sectionviewallprovider.h"

#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

namespace {
// Page 1 neither empties the list nor drops the pages of the same section still on their way:
// a pull-to-refresh merges the reloaded rows into those shown.
const paging::Rules kRules{.clearFirstPageBeforeRequest = false,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = true,
                           .lowerLoadMoreOnOtherStatus = true,
                           .firstPageSupersedes = false};
}  // namespace

SectionViewAllProvider::SectionViewAllProvider(QObject *parent) : PagedHolder(RowCount::Kept, parent) {}

SectionViewAllProvider *SectionViewAllProvider::create(QQmlEngine *, QJSEngine *) { return Holders::sectionViewAll(); }

QCoro::Task<> SectionViewAllProvider::getSectionDetails(qint64 sectionId, qint64 pageNo) {
    // An empty id differs from any number, so the first call after construction or clearProvider
    // enters here too. With 5 held, page 2 of section 5 keeps the generation, while a call for
    // section 7 supersedes it. The rows already held are not touched.
    if (m_sectionId != sectionId) {
        m_generation.supersede();
        m_sectionId = sectionId;
    }
    return paging::loadPage<ApiService>(
        this, this,
        paging::PagedList<SectionDetailModel, sectiondetailmodel::Result>{
            m_sectionDetailModel, m_sectionDetailsList, m_loading, m_loadMore, m_generation},
        pageNo, kRules, "getSectionDetails",
        [sectionId, pageNo](ApiService &api) { return api.sectionDetails(rec::Json(sectionId), pageNo); },
        paging::catalogueKey<sectiondetailmodel::Result>);
}

void SectionViewAllProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void SectionViewAllProvider::clearProvider() {
    m_generation.supersede();
    m_sectionId.reset();
    m_sectionDetailModel = SectionDetailModel();
    m_sectionDetailsList = QList<sectiondetailmodel::Result>();
    m_loading = false;
    m_loadMore = false;
    // Sent last, so a listener that reads back finds the reply, the list and both flags already
    // reset.
    emit listsReplaced();
}

QVariantMap SectionViewAllProvider::sectionDetailModelValue() const { return rec::toVariant(m_sectionDetailModel); }

KeyedListModel *SectionViewAllProvider::sectionDetailsListModel() {
    if (!m_listModel) {
        // The callback returns the member as it stands when called, so replacing the list needs no
        // new model.
        m_listModel = new RecordListModel<sectiondetailmodel::Result>(
            this, [this] { return m_sectionDetailsList; }, paging::catalogueKey<sectiondetailmodel::Result>, this);
    }
    return m_listModel;
}
