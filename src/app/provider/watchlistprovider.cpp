/*
 * Loads the watchlist page by page and shows a bookmark toggle before the backend has answered it.
 * setBookMark changes the row and notifies, then sends the request through bookmarkReply;
 * optimistic::confirm gets a closure that undoes the change if the backend does not confirm. The
 * generation ties loading and toggling together: once a reload or clear has replaced it, an older
 * undo does nothing. getAddBookMark sends the same request without touching the rows.
 */
#include "provider/watchlistprovider.h"

#include <QPointer>
#include <algorithm>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/keepshown.h"
#include "provider/optimisticchange.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"
#include "utils/translations.h"

namespace {
// Page 1 empties the list before its request goes out, so the keepShown wrapper in getWatchlist is
// what brings the old rows back after a failure.
const paging::Rules kRules{.clearFirstPageBeforeRequest = true,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = false,
                           .lowerLoadMoreOnOtherStatus = false};
}  // namespace

WatchlistProvider::WatchlistProvider(QObject *parent) : PagedHolder(RowCount::Kept, parent) {}

WatchlistProvider *WatchlistProvider::create(QQmlEngine *, QJSEngine *) { return Holders::watchlist(); }

QCoro::Task<> WatchlistProvider::getWatchlist(qint64 pageNo) {
    // A page 1 that fails gives back the titles shown (a refresh while the backend is away).
    return paging::keepShown(this, m_watchlistModel, m_watchList, m_generation, pageNo, [&] {
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<WatchlistModel, watchlistmodel::Result>{m_watchlistModel, m_watchList, m_loading,
                                                                      m_loadMore, m_generation},
            pageNo, kRules, "getWatchlist", [pageNo](ApiService &api) { return api.watchlist(pageNo); },
            paging::catalogueKey<watchlistmodel::Result>);
    });
}

QCoro::Task<SuccessModel> WatchlistProvider::bookmarkReply(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    // The provider may be destroyed during the wait. The guard is null then, and the reply is
    // returned without being stored.
    QPointer<WatchlistProvider> guard(this);
    // Lives in the coroutine's frame, so it outlasts the request it starts.
    ApiService api;
    // g++ 12 destroys a temporary with a destructor inside a co_await expression twice: the
    // arguments are made before the wait.
    QCoro::Task<SuccessModel> request = api.addRemoveBookmark(subVideoType, videoType, rec::Json(videoId));
    SuccessModel reply = co_await std::move(request);
    if (guard) m_successModel = reply;
    co_return reply;
}

QCoro::Task<> WatchlistProvider::getAddBookMark(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    // The returned reply is dropped here because bookmarkReply has already stored it in
    // m_successModel.
    co_await bookmarkReply(subVideoType, videoType, videoId);
}

void WatchlistProvider::setBookMark(QObject *context, int index, qint64 subVideoType, qint64 videoType,
                                    qint64 videoId) {
    Q_UNUSED(context);
    // Must come before m_watchList[index], which is undefined for an index outside the list.
    if (index < 0 || index >= m_watchList.size()) {
        TRACE("setBookMark index outside the watchlist", index);
        return;
    }
    m_loading = true;
    watchlistmodel::Result &row = m_watchList[index];
    // Keeps null apart from 0, so an undo restores exactly what was there. Null and 0 both count
    // as not bookmarked and become 1; any other value becomes 0 and the row leaves the list.
    const std::optional<qint64> before = row.isBookmark;
    const bool removing = row.isBookmark.value_or(0) != 0;
    row.isBookmark = removing ? 0 : 1;
    // The row reference is dead after removeAt, so everything the undo needs is copied before it.
    // This copy already carries the new mark.
    const watchlistmodel::Result shown = row;
    const QString key = paging::catalogueKey(shown);
    if (removing) m_watchList.removeAt(index);
    m_loading = false;
    notifyListeners();

    // A reload or a clear since then shows what the backend holds; the row is not put back
    // into that.
    const RequestGeneration::Ticket ticket = m_generation.current();
    // Runs after the wait, when rows may have moved, so it finds its row by key and uses the index
    // only as the place to insert.
    std::function<void()> putBack = [this, shown, key, before, index, removing, ticket] {
        if (!m_generation.isCurrent(ticket)) return;
        const auto held = std::find_if(m_watchList.begin(), m_watchList.end(), [&key](const auto &r) {
            return paging::catalogueKey(r) == key;
        });
        if (removing) {
            if (held != m_watchList.end()) return;  // already back
            // The copy was made after the toggle and holds 0, so the former mark is set before the
            // row goes back.
            watchlistmodel::Result restored = shown;
            restored.isBookmark = before;
            // The list may have become shorter: a row taken from index 5 goes back at 3 when three
            // rows are left, the last position insert accepts.
            m_watchList.insert(std::min<qsizetype>(index, m_watchList.size()), restored);
        } else {
            // A row marked from null to 1 returns to null only while it still shows 1. If a second
            // tap has taken it out meanwhile, it is not found and the later tap stands.
            if (held == m_watchList.end() || held->isBookmark != shown.isBookmark) return;  // tapped again since
            held->isBookmark = before;
        }
        notifyListeners();
    };
    const optimistic::Messages messages{
        .successKey = removing ? TEXT_KEY("removewatchlistmessage") : TEXT_KEY("addwatchlistmessage"),
        .failKey = TEXT_KEY("watchlist_update_failed")};
    // Spawned because this method is called from QML and returns at once; the task carries the
    // request, the messages and the undo to their end.
    core::spawn(optimistic::confirm(this, bookmarkReply(subVideoType, videoType, videoId), messages,
                                    std::move(putBack), "setBookMark"),
                "setBookMark");
}

void WatchlistProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void WatchlistProvider::clearProvider() {
    // Makes pending undos and page replies count as old, so none of them writes into the emptied
    // list.
    m_generation.supersede();
    m_watchlistModel = WatchlistModel();
    m_successModel = SuccessModel();
    m_watchList = QList<watchlistmodel::Result>();
    m_loading = false;
    m_loadMore = false;
}

QVariantMap WatchlistProvider::watchlistModelValue() const { return rec::toVariant(m_watchlistModel); }
QVariantMap WatchlistProvider::successModelValue() const { return rec::toVariant(m_successModel); }

KeyedListModel *WatchlistProvider::watchListModel() {
    // Made once, on first read; the CONSTANT property needs the same pointer from then on.
    if (!m_listModel) {
        m_listModel = new RecordListModel<watchlistmodel::Result>(
            this, [this] { return m_watchList; }, paging::catalogueKey<watchlistmodel::Result>, this);
    }
    return m_listModel;
}
