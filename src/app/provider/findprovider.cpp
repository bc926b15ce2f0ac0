/*
 * Runs the paged search and holds its hits together with the text and viewer they were asked for,
 * next to the state of speech input. getSearchContent records viewer and text before it loads, and
 * heldForViewer compares that record with the current viewer to tell whether the held search
 * belongs to them. A change of text or clearProvider supersedes pages on their way, so hits of an
 * earlier search do not mix into the current list.
 */
#include "provider/findprovider.h"

#include "core/trace.h"
#include "provider/heldviewer.h"
#include "provider/holders.h"
#include "provider/keepshown.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

namespace {
// Page 1 replaces the hits when it arrives, not before it is asked for: the same text asked again
// (the page shown again, a retry) keeps its hits on screen while the backend is slow or away. A
// new text is emptied by the page itself.
const paging::Rules kRules{.clearFirstPageBeforeRequest = false,
                           .clearFirstPageOnReply = true,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = true,
                           .lowerLoadMoreOnOtherStatus = true};
}  // namespace

FindProvider::FindProvider(QObject *parent) : PagedHolder(RowCount::Kept, parent) {}

FindProvider *FindProvider::create(QQmlEngine *, QJSEngine *) { return Holders::find(); }

QCoro::Task<> FindProvider::getSearchContent(QString searchText, qint64 pageNo) {
    m_viewer = paging::currentViewer();
    // Going from "ab" to "abc" drops pages of "ab" still on their way, even if the call is not for
    // page 1. Before the first search the held text is absent and differs from every text, an
    // empty one included.
    if (m_searchText != searchText) {
        m_generation.supersede();
        m_searchText = searchText;
    }
    return paging::keepShown(this, m_searchModel, m_searchDataList, m_generation, pageNo, [&] {
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<SearchModel, searchmodel::Result>{m_searchModel, m_searchDataList, m_loading,
                                                                m_loadMore, m_generation},
            pageNo, kRules, "getSearchContent",
            [searchText, pageNo](ApiService &api) { return api.searchContent(searchText, pageNo); },
            paging::catalogueKey<searchmodel::Result>);
    });
}

// Empties the hits but keeps the text, so heldForViewer gives the same answer as before.
void FindProvider::clearSearchData() {
    m_searchDataList = QList<searchmodel::Result>();
    notifyListeners();
}

void FindProvider::setSpeechListening(bool value) {
    m_isListening = value;
    notifyListeners();
}

void FindProvider::setSpeechLastWord(const QString &words) {
    m_lastWords = words;
    notifyListeners();
}

void FindProvider::setSpeechEnabled(bool value) {
    TRACE("setSpeechEnabled", value);
    notifyListeners();
}

void FindProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

bool FindProvider::heldForViewer() const { return m_searchText && m_viewer == paging::currentViewer(); }

// Resets the speech state without notifying, unlike the setters above.
void FindProvider::stopSpeech() {
    m_isListening = false;
    m_lastWords.clear();
}

void FindProvider::clearProvider() {
    // Superseding keeps a late reply from refilling the lists emptied below. The loading flags are
    // lowered by hand because a dropped reply will not do it. With the text reset, heldForViewer
    // is false until the next search.
    m_generation.supersede();
    m_searchText.reset();
    m_loading = false;
    m_isListening = false;
    m_loadMore = false;
    m_lastWords.clear();
    m_searchModel = SearchModel();
    m_searchDataList = QList<searchmodel::Result>();
    emit listsReplaced();
}

QVariantMap FindProvider::searchModelValue() const { return rec::toVariant(m_searchModel); }

KeyedListModel *FindProvider::searchDataListModel() {
    if (!m_listModel) {
        m_listModel = new RecordListModel<searchmodel::Result>(
            this, [this] { return m_searchDataList; }, paging::catalogueKey<searchmodel::Result>, this);
    }
    return m_listModel;
}
