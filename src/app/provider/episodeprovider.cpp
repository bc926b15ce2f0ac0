/*
 * Gathers a season's episodes page by page into one list and shows it to QML through a keyed list
 * model. getEpisodeBySeason empties the list for page 1, waits for the reply and lets the shared
 * paging rules merge it by episode id. Page 1 and clearOldData start a new generation, while later
 * pages join the current one, so pages of an abandoned list are dropped on arrival.
 */
#include "provider/episodeprovider.h"

#include <QPointer>

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"
#include "provider/keptplacesover.h"

namespace {
// An episode without an id gets the key "0".
QString episodeKey(const episodebyseasonmodel::Result &e) { return QString::number(e.id.value_or(0)); }

// The episode reply keeps an absent "result" absent; the paging rule reads it as no records.
struct PageView {
    std::optional<qint64> status;
    std::optional<qint64> totalRows;
    std::optional<qint64> totalPage;
    std::optional<qint64> currentPage;
    std::optional<bool> morePage;
    QList<episodebyseasonmodel::Result> result;
};

PageView viewOf(const EpisodeBySeasonModel &reply) {
    return {reply.status, reply.totalRows, reply.totalPage, reply.currentPage, reply.morePage,
            reply.result.value_or(QList<episodebyseasonmodel::Result>())};
}

// getEpisodeBySeason has already emptied the list for page 1 before asking, so the reply does not
// have to clear it again.
const paging::Rules kRules{.clearFirstPageBeforeRequest = true,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = true,
                           .lowerLoadMoreOnOtherStatus = true};
}  // namespace

EpisodeProvider::EpisodeProvider(QObject *parent) : PagedHolder(RowCount::Ignored, parent) {
    layKeptPlacesOver(this, [this] { return KeptPlaces::instance().applyTo(m_episodeList); });
}

EpisodeProvider *EpisodeProvider::create(QQmlEngine *, QJSEngine *) { return Holders::episode(); }

QCoro::Task<> EpisodeProvider::getEpisodeBySeason(qint64 seasonId, qint64 showId, qint64 pageNo) {
    TRACE("getEpisodeBySeason pageNo", pageNo);
    if (pageNo == 1) m_episodeList = QList<episodebyseasonmodel::Result>();
    // Page 2 shares the ticket of page 1, so both may land. If another season's page 1 is asked
    // for while page 2 is on its way, page 2 belongs to the old generation and is not added to the
    // new list.
    const RequestGeneration::Ticket ticket = pageNo == 1 ? m_generation.supersede() : m_generation.current();
    m_loading = true;
    // The held reply is emptied for later pages too, while the episodes gathered so far stay in
    // the list. This method notifies after the page is applied; setLoading is the call that
    // announces the wait at once.
    m_episodeBySeasonModel = EpisodeBySeasonModel();
    const paging::Pending pending{.generation = &m_generation, .ticket = ticket,
                                  .loading = &m_loading, .loadMore = &m_loadMore};
    QCoro::Task<std::optional<EpisodeBySeasonModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.episodeBySeason(seasonId, showId, pageNo);
        });
    std::optional<EpisodeBySeasonModel> reply = co_await std::move(request);
    if (!reply) co_return;
    m_episodeBySeasonModel = std::move(*reply);
    paging::traceReply("getEpisodeBySeason", m_episodeBySeasonModel);
    paging::applyPage(*this, viewOf(m_episodeBySeasonModel), pageNo, m_episodeList, kRules, episodeKey);
    m_loading = false;
    notifyListeners();
}

void EpisodeProvider::setPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                                    std::optional<qint64> currentPage, std::optional<bool> morePage) {
    Q_UNUSED(totalRows);
    Q_UNUSED(totalPage);
    // The totals are passed on as absent, in line with RowCount::Ignored in the constructor.
    PagedHolder::setPagination(std::nullopt, std::nullopt, currentPage, morePage);
}

void EpisodeProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void EpisodeProvider::clearOldData() {
    // The reply of a load on its way is dropped, so it would never lower its flags.
    if (m_generation.waiting()) {
        m_loading = false;
        m_loadMore = false;
    }
    m_generation.supersede();
    m_episodeList = QList<episodebyseasonmodel::Result>();
    notifyListeners();
}

void EpisodeProvider::clearProvider() {
    m_episodeBySeasonModel = EpisodeBySeasonModel();
    m_loadMore = false;
    clearPaging();
}

QVariantMap EpisodeProvider::episodeBySeasonModelValue() const { return rec::toVariant(m_episodeBySeasonModel); }

KeyedListModel *EpisodeProvider::episodeListModel() {
    // Created on first read and then kept, because the property is CONSTANT and QML has to see the
    // same pointer each time. The model reads the list through the lambda, so it follows later
    // assignments to m_episodeList.
    if (!m_listModel) {
        m_listModel = new RecordListModel<episodebyseasonmodel::Result>(
            this, [this] { return m_episodeList; }, episodeKey, this);
    }
    return m_listModel;
}
