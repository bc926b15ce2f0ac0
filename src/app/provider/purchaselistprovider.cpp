/*
 * Loads the viewer's rented titles page by page and hands them to QML as keyed rows. A page
 * request runs through keepShown and loadPage, which work on the reply, list, flags and request
 * generation held here. Notifications then make the row model compare the list with the rows it
 * shows.
 */
#include "provider/purchaselistprovider.h"

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/keepshown.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

namespace {
// Page 1 empties the list before it is asked for, which is why getUserRentVideoList runs the load
// inside keepShown.
const paging::Rules kRules{.clearFirstPageBeforeRequest = true,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = true,
                           .lowerLoadMoreOnOtherStatus = true};
}  // namespace

PurchaselistProvider::PurchaselistProvider(QObject *parent) : PagedHolder(RowCount::Ignored, parent) {}

PurchaselistProvider *PurchaselistProvider::create(QQmlEngine *, QJSEngine *) { return Holders::purchaselist(); }

QCoro::Task<> PurchaselistProvider::getUserRentVideoList(qint64 pageNo) {
    // A page 1 that fails gives back the titles shown (a refresh while the backend is away).
    return paging::keepShown(this, m_rentModel, m_rentList, m_generation, pageNo, [&] {
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<RentModel, rentmodel::Result>{m_rentModel, m_rentList, m_loading, m_loadMore,
                                                            m_generation},
            pageNo, kRules, "getUserRentVideoList",
            [pageNo](ApiService &api) { return api.userRentVideoList(pageNo); },
            paging::catalogueKey<rentmodel::Result>);
    });
}

void PurchaselistProvider::setLoadMore(bool value) {
    TRACE("setLoadMore", value);
    notifyListeners();
}

void PurchaselistProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void PurchaselistProvider::clearProvider() {
    m_rentModel = RentModel();
    m_loading = false;
    clearPaging();
}

QVariantMap PurchaselistProvider::rentModelValue() const { return rec::toVariant(m_rentModel); }

// Made on first read and then kept, because the property is CONSTANT. The source returns a copy
// that shares the list's data, so an untouched list is recognised without comparing titles.
KeyedListModel *PurchaselistProvider::rentListModel() {
    if (!m_listModel) {
        m_listModel = new RecordListModel<rentmodel::Result>(
            this, [this] { return m_rentList; }, paging::catalogueKey<rentmodel::Result>, this);
    }
    return m_listModel;
}
