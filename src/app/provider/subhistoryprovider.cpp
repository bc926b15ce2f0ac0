/*
 * Loads the transaction history page by page and serves it to QML. getSubscriptionList lends the
 * held reply, the list, the flags and the generation to the shared page loader. clearProvider
 * supersedes that generation, so a late page cannot refill the emptied list.
 */
#include "provider/subhistoryprovider.h"

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

namespace {
// A transaction is known by its id alone; an absent id counts as 0.
QString transactionKey(const historymodel::Result &record) { return QString::number(record.id.value_or(0)); }

// Page 1 empties the list when its request starts, not when the reply comes. An empty page or
// another status leaves the load-more flag as it is.
const paging::Rules kRules{.clearFirstPageBeforeRequest = true,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = false,
                           .lowerLoadMoreOnOtherStatus = false};
}  // namespace

SubHistoryProvider::SubHistoryProvider(QObject *parent) : PagedHolder(RowCount::Ignored, parent) {}

SubHistoryProvider *SubHistoryProvider::create(QQmlEngine *, QJSEngine *) { return Holders::subHistory(); }

QCoro::Task<> SubHistoryProvider::getSubscriptionList(qint64 pageNo) {
    // The loader and the list model get the same transactionKey, so both agree on which rows are
    // the same.
    return paging::loadPage<ApiService>(
        this, this, paging::PagedList<HistoryModel, historymodel::Result>{m_historyModel, m_historyDataList, m_loading,
                                                                          m_loadMore, m_generation},
        pageNo, kRules, "getSubscriptionList", [pageNo](ApiService &api) { return api.subscriptionList(pageNo); },
        transactionKey);
}

void SubHistoryProvider::setLoadMore(bool value) {
    TRACE("setLoadMore", value);
    notifyListeners();
}

void SubHistoryProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void SubHistoryProvider::clearProvider() {
    // The reply of a load on its way is dropped, so it would never lower its flags.
    if (m_generation.waiting()) {
        // With no load waiting the flags stay: setLoading followed by clearProvider leaves loading
        // true.
        m_loading = false;
        m_loadMore = false;
    }
    // Follows the waiting() test, which has to ask about the load that is dropped here.
    m_generation.supersede();
    m_historyModel = HistoryModel();
    m_historyDataList = QList<historymodel::Result>();
}

QVariantMap SubHistoryProvider::historyModelValue() const { return rec::toVariant(m_historyModel); }

KeyedListModel *SubHistoryProvider::historyDataListModel() {
    if (!m_listModel) {
        // Rows are fetched from the member at each call, so the model follows a list assigned
        // later.
        m_listModel = new RecordListModel<historymodel::Result>(
            this, [this] { return m_historyDataList; }, transactionKey, this);
    }
    return m_listModel;
}
