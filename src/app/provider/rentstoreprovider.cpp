/*
 * Holds the rent store's two fixed tabs and the titles of the selected one, loaded page by page.
 * On a tab change, clearOldData retires the old tab's requests and empties the titles, and
 * getRentContentList then fills them again for the new type. The request generation ties these
 * together: a reply whose ticket is no longer current is dropped. The viewer is noted with each
 * load so that heldForViewer can tell whether the titles still belong to whoever is signed in.
 */
#include "provider/rentstoreprovider.h"

#include "core/trace.h"
#include "provider/heldviewer.h"
#include "provider/holders.h"
#include "provider/keepshown.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

namespace {
// Page 1 replaces the titles when its reply arrives, not before it is asked for: the same tab read
// again (the store shown again, a refresh, a retry) keeps its titles on screen while the backend
// is slow or away. A tab change empties them itself (clearOldData).
const paging::Rules kRules{.clearFirstPageBeforeRequest = false,
                           .clearFirstPageOnReply = true,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = false,
                           .lowerLoadMoreOnOtherStatus = false};

// Ids count from 1 while positions count from 0: tab(1, "Show", 2) gets id 2 and type 2.
typemodel::Result tab(qint64 position, const char *name, qint64 type) {
    typemodel::Result result;
    result.id = position + 1;
    result.name = QString::fromLatin1(name);
    result.type = type;
    result.isHome = 0;
    return result;
}
}  // namespace

RentStoreProvider::RentStoreProvider(QObject *parent) : PagedHolder(RowCount::Kept, parent) {}

RentStoreProvider *RentStoreProvider::create(QQmlEngine *, QJSEngine *) { return Holders::rentStore(); }

// Appends both tabs on each call and then drops repeats by id, so a second call goes from ids 1,
// 2, 1, 2 back to 1, 2.
void RentStoreProvider::getSectionType() {
    m_sectionTypeList.push_back(tab(0, "Video", 1));
    m_sectionTypeList.push_back(tab(1, "Show", 2));
    paging::dedupe(m_sectionTypeList, [](const typemodel::Result &t) { return QString::number(t.id); });
    notifyListeners();
}

QCoro::Task<> RentStoreProvider::getRentContentList(rec::Json type, qint64 pageNo) {
    m_viewer = paging::currentViewer();
    return paging::keepShown(this, m_rentModel, m_rentDataList, m_generation, pageNo, [&] {
        // The request closure owns type and pageNo, because this function returns the task without
        // awaiting it and its parameters end there. Moving type out makes the outer closure good
        // for a single call.
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<RentModel, rentmodel::Result>{m_rentModel, m_rentDataList, m_loading, m_loadMore,
                                                            m_generation},
            pageNo, kRules, "getRentContentList",
            [type = std::move(type), pageNo](ApiService &api) { return api.rentContentList(type, pageNo); },
            paging::catalogueKey<rentmodel::Result>);
    });
}

bool RentStoreProvider::heldForViewer() const { return !m_viewer || *m_viewer == paging::currentViewer(); }

void RentStoreProvider::setSelectedTab(int index) {
    m_selectedIndex = index;
    notifyListeners();
}

void RentStoreProvider::setTabPosition(int position) {
    m_lastTabPosition = position;
    notifyListeners();
}

void RentStoreProvider::clearOldData() {
    // The reply of a load on its way is dropped, so it would never lower its flags.
    if (m_generation.waiting()) {
        m_loading = false;
        m_loadMore = false;
    }
    // Has to follow the check above: superseding sets the waiting count to 0, so waiting() would
    // then be false and the flags would stay raised. With no request waiting, a flag raised by
    // setRentLoading is left alone.
    m_generation.supersede();
    m_rentDataList = QList<rentmodel::Result>();
    notifyListeners();
}

void RentStoreProvider::setRentLoading() {
    m_loading = true;
    notifyListeners();
}

void RentStoreProvider::setAppbarVisibility(bool visible) {
    TRACE("setAppbarVisibility", visible);
    notifyListeners();
}

void RentStoreProvider::clearProvider() {
    m_generation.supersede();
    m_rentModel = RentModel();
    m_rentDataList = QList<rentmodel::Result>();
    m_selectedIndex = 0;
    m_loading = false;
    m_loadMore = false;
}

// Until setTabPosition is first called this is an invalid QVariant, which QML sees as undefined,
// distinct from position 0.
QVariant RentStoreProvider::lastTabPositionValue() const {
    return m_lastTabPosition ? QVariant(*m_lastTabPosition) : QVariant();
}

QVariantList RentStoreProvider::sectionTypeListValue() const {
    QVariantList out;
    for (const typemodel::Result &t : m_sectionTypeList) {
        out.push_back(QVariantMap{{QStringLiteral("id"), t.id},
                                  {QStringLiteral("name"), t.name ? QVariant(*t.name) : QVariant()},
                                  {QStringLiteral("type"), t.type ? QVariant(*t.type) : QVariant()},
                                  {QStringLiteral("isHome"), t.isHome}});
    }
    return out;
}

QVariantMap RentStoreProvider::rentModelValue() const { return rec::toVariant(m_rentModel); }

KeyedListModel *RentStoreProvider::rentDataListModel() {
    if (!m_listModel) {
        m_listModel = new RecordListModel<rentmodel::Result>(
            this, [this] { return m_rentDataList; }, paging::catalogueKey<rentmodel::Result>, this);
    }
    return m_listModel;
}
