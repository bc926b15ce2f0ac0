/*
 * Holds the clip feed, one short series with its episodes, and the comment sheet, and keeps them
 * in step with the backend. A paged read takes a ticket from its list's generation, raises a
 * loading flag, waits for the reply through paging::fetchCurrent and then merges the records; a
 * first page supersedes the reads before it, later pages join the current generation. Likes,
 * bookmarks and deletions change the held records first, and a callback puts the old state back
 * when the confirmation fails. After a wait, records are looked up again by key or id, because an
 * index or reference may no longer fit.
 */
#include "provider/clipsprovider.h"

#include <QMetaEnum>
#include <QPointer>

#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/optimisticchange.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"
#include "utils/translations.h"

namespace {
// An unset value becomes an invalid QVariant, which QML sees as undefined. A page that was never
// reported thus stays distinct from page 0, which resetCommentData stores.
template <class T>
QVariant orUndefined(const std::optional<T> &value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A page of comments or replies with status 200: page 1 becomes the list (also when it is
// empty, so the comments of another clip or the replies of another comment do not stay on
// screen); a later page with records is appended. Returns whether records arrived.
bool mergeComments(QList<commentmodel::Result> &list, const CommentModel &page, qint64 pageNo) {
    // The bound matches the one in getComments and getReplyComments, so a page that replaces the
    // list is also one that superseded the earlier reads.
    if (pageNo <= 1) list = QList<commentmodel::Result>();
    if (page.result.isEmpty()) return false;
    list.append(page.result);
    // Runs over the joined list, not just the new page: addComments fetches a page that may
    // already be held, and its records would otherwise show twice.
    paging::dedupe(list, ClipsProvider::commentKey);
    return true;
}
}  // namespace

ClipsProvider::ClipsProvider(QObject *parent) : Holder(parent) {}

// The constructor has no default argument, so the QML engine cannot build the singleton itself and
// comes through here. It is handed the provider that Holders::clips() returns.
ClipsProvider *ClipsProvider::create(QQmlEngine *, QJSEngine *) { return Holders::clips(); }

// Relies on Q_ENUM for the names: `replies` gives "CommentDialogEnum.replies". A value outside the
// enum has no key and gives just the prefix.
QString ClipsProvider::toText(CommentDialogEnum value) {
    return QStringLiteral("CommentDialogEnum.") +
           QString::fromLatin1(QMetaEnum::fromType<CommentDialogEnum>().valueToKey(int(value)));
}

// The identity of a clip for removing duplicates, for the tap records, for readViewerFlags and for
// the QML list model. All of them must use the same key, so a change here reaches each one.
QString ClipsProvider::clipKey(const clipsmodel::Result &clip) {
    return paging::key(clip.id, clip.typeId, clip.videoType);
}

// Serves comments and replies alike. deleteComments also uses it to see whether a removed comment
// has come back by itself.
QString ClipsProvider::commentKey(const commentmodel::Result &comment) {
    return paging::key(comment.id, comment.commentId);
}

// ---- feed --------------------------------------------------------------------------------

QCoro::Task<> ClipsProvider::getAllShorts(qint64 shortsId, qint64 pageNo) {
    TRACE("getAllShorts pageNo", pageNo);
    // Only page 1 supersedes, because it replaces the list and replies to older requests no longer
    // fit. A later page takes the current ticket and stays valid until the next page 1.
    const RequestGeneration::Ticket ticket = pageNo == 1 ? m_feedGeneration.supersede() : m_feedGeneration.current();
    // Kept so that readViewerFlags can ask for the first page in the same way later.
    if (pageNo == 1) m_feedShortsId = shortsId;
    m_loading = true;
    if (pageNo == 1) notifyListeners();
    const paging::Pending pending{.generation = &m_feedGeneration, .ticket = ticket, .loading = &m_loading};
    // The task is a named local, moved into the co_await afterwards, for the g++ 12 reason given
    // in deleteComments. The lambda may capture by reference because the parameters live in this
    // coroutine's frame while it waits.
    QCoro::Task<std::optional<ClipsModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.getShortsList(pageNo == 1 ? shortsId : 0, pageNo);
        });
    std::optional<ClipsModel> reply = co_await std::move(request);
    // Without a value the method leaves before it touches a member: the model, the list and the
    // pagination stay as they are.
    if (!reply) co_return;
    m_clipsModel = std::move(*reply);
    paging::traceReply("getAllShorts", m_clipsModel);
    if (isOk(m_clipsModel)) {
        setPagination(m_clipsModel.totalRows, m_clipsModel.totalPage, m_clipsModel.currentPage,
                      m_clipsModel.morePage);
        // Reached only for an ok reply, so a refused first page keeps the clips already held,
        // while an empty one leaves an empty feed.
        if (pageNo == 1) m_shortsList = QList<clipsmodel::Result>();
        if (!m_clipsModel.result.isEmpty()) {
            m_shortsList.append(m_clipsModel.result);
            paging::dedupe(m_shortsList, clipKey);
            // 0 stands for no particular clip. Later pages never reorder, so the clip being
            // watched is not moved by loading more.
            if (pageNo == 1 && shortsId != 0) {
                // The clip that was opened plays first.
                const auto opened = std::find_if(m_shortsList.cbegin(), m_shortsList.cend(),
                                                 [shortsId](const clipsmodel::Result &c) { return c.id == shortsId; });
                // The clip is moved, not swapped, so the others keep their order: when it is found
                // at index 3, the clips at 0, 1 and 2 go to 1, 2 and 3. If the page does not
                // contain it, the order stays as sent.
                if (opened != m_shortsList.cend()) m_shortsList.move(opened - m_shortsList.cbegin(), 0);
            }
            setLoadMore();
        }
    }
    m_loading = false;
    notifyListeners();
}

// A field the reply leaves out clears the one held. An unset current page makes readViewerFlags
// read page 1 only.
void ClipsProvider::setPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                                  std::optional<qint64> currentPage, std::optional<bool> morePage) {
    Q_UNUSED(totalRows);
    m_totalPage = totalPage;
    m_currentPage = currentPage;
    m_morePage = morePage;
    notifyListeners();
}

void ClipsProvider::setLoadMore() {
    m_loadMore = false;
    notifyListeners();
}

void ClipsProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

// Callers use the index on m_shortsList directly, so they must ask here first; an index taken
// before a new page 1 may lie past the end. An empty feed rejects every index.
bool ClipsProvider::feedIndexValid(int index, const char *operation) const {
    if (index >= 0 && index < m_shortsList.size()) return true;
    TRACE(QString::fromLatin1(operation) + QStringLiteral(" index outside the feed"), index);
    return false;
}

// The ApiService lives in the coroutine frame until the reply is in. If the provider is destroyed
// during the wait, the guard is null and only the member write is skipped; the caller still gets
// the reply. An exception passes to the caller and leaves m_successModel as it was.
QCoro::Task<SuccessModel> ClipsProvider::likeReply(qint64 videoType, qint64 videoId) {
    QPointer<ClipsProvider> guard(this);
    ApiService api;
    SuccessModel reply = co_await api.addRemoveLike(0, videoType, videoId);
    if (guard) m_successModel = reply;
    co_return reply;
}

QCoro::Task<SuccessModel> ClipsProvider::bookmarkReply(qint64 videoType, qint64 videoId) {
    QPointer<ClipsProvider> guard(this);
    ApiService api;
    // The call builds a rec::Json temporary. Making the task in its own statement keeps that
    // temporary out of the co_await expression; likeReply passes plain integers and needs no such
    // step.
    QCoro::Task<SuccessModel> request = api.addRemoveBookmark(0, videoType, rec::Json(videoId));
    SuccessModel reply = co_await std::move(request);
    if (guard) m_successModel = reply;
    co_return reply;
}

// Sends the toggle and keeps the reply without changing the clip held; setLikeDislike is the one
// that also updates the feed.
QCoro::Task<> ClipsProvider::addRemoveLike(qint64 videoType, qint64 videoId) { co_await likeReply(videoType, videoId); }

QCoro::Task<> ClipsProvider::getAddBookMark(qint64 videoType, qint64 videoId) {
    co_await bookmarkReply(videoType, videoId);
}

// Shows the toggle at once, then sends it. m_likeTaps holds the value from before the first
// unanswered tap, so quick taps share one base: from not liked with 10 likes, two taps show 1/11
// and then 0/10, and the base is still not liked with 10.
void ClipsProvider::setLikeDislike(int index, qint64 videoId, qint64 videoType) {
    if (!feedIndexValid(index, "setLikeDislike")) return;
    clipsmodel::Result &clip = m_shortsList[index];
    // Must be copied before the toggle below, since it may become the base that a failure
    // restores.
    const LikeValue before{clip.isUserLike, clip.totalLike};
    const qint64 total = clip.totalLike.value_or(0);
    // A missing flag counts as not liked, and a missing total counts as 0. The total does not go
    // below 0 when a like is taken away.
    if (clip.isUserLike.value_or(0) != 0) {
        clip.isUserLike = 0;
        clip.totalLike = total > 0 ? total - 1 : total;
    } else {
        clip.isUserLike = 1;
        clip.totalLike = total + 1;
    }
    // Key and shown value are copies because `clip` refers into m_shortsList, which may be
    // replaced or grow before the reply comes.
    const QString key = clipKey(clip);
    const LikeValue shown{clip.isUserLike, clip.totalLike};
    // Recorded before the request starts, so the base is there when the reply arrives or
    // readViewerFlags runs.
    m_likeTaps.tapped(key, before);
    notifyListeners();
    QCoro::Task<> confirmation = optimistic::confirm(
        this, unconfirmed::noteReply(likeReply(videoType, videoId), this, &m_likeTaps, key, shown),
        {.successKey = {}, .failKey = TEXT_KEY("like_update_failed")},
        [this, key] {
            // The base is looked up when the failure happens, not captured at the tap, since other
            // taps on the same clip may have been answered meanwhile. Without a base there is
            // nothing to put back.
            const std::optional<LikeValue> base = m_likeTaps.base(key);
            if (!base) return;
            // Searched by key because the index of the tap may now belong to another clip. Keys
            // are unique after the dedupe, so the first match ends the search; a clip no longer in
            // the feed is left alone.
            for (clipsmodel::Result &now : m_shortsList) {
                if (clipKey(now) != key) continue;
                now.isUserLike = base->first;
                now.totalLike = base->second;
                notifyListeners();
                return;
            }
        },
        "setLikeDislike");
    // The tap is closed only after the confirmation has ended, because the callback above still
    // reads the base from m_likeTaps. Spawning lets the tap return without waiting for the
    // backend.
    core::spawn(unconfirmed::closeAfter(std::move(confirmation), this, &m_likeTaps, key), "setLikeDislike");
}

// Follows the path of setLikeDislike with tap records of its own, so an unanswered like does not
// hold back a bookmark on the same clip, nor the other way round.
void ClipsProvider::setBookmark(int index, qint64 videoId, qint64 videoType) {
    if (!feedIndexValid(index, "setBookmark")) return;
    clipsmodel::Result &clip = m_shortsList[index];
    const std::optional<qint64> before = clip.isBookmark;
    clip.isBookmark = clip.isBookmark.value_or(0) == 0 ? 1 : 0;
    const QString key = clipKey(clip);
    const std::optional<qint64> shown = clip.isBookmark;
    m_bookmarkTaps.tapped(key, before);
    notifyListeners();
    QCoro::Task<> confirmation = optimistic::confirm(
        this, unconfirmed::noteReply(bookmarkReply(videoType, videoId), this, &m_bookmarkTaps, key, shown),
        {.successKey = {}, .failKey = TEXT_KEY("watchlist_update_failed")},
        [this, key] {
            // The outer optional says whether a base is recorded, the inner one is the flag
            // itself, which may have been missing. `*base` can therefore put back an unset
            // isBookmark.
            const std::optional<std::optional<qint64>> base = m_bookmarkTaps.base(key);
            if (!base) return;
            for (clipsmodel::Result &now : m_shortsList) {
                if (clipKey(now) != key) continue;
                now.isBookmark = *base;
                notifyListeners();
                return;
            }
        },
        "setBookmark");
    core::spawn(unconfirmed::closeAfter(std::move(confirmation), this, &m_bookmarkTaps, key), "setBookmark");
}

QCoro::Task<> ClipsProvider::readViewerFlags() {
    QPointer<ClipsProvider> guard(this);
    // With currentPage 3 the pages 1 to 3 are read; an unset or 0 page still gives one read.
    const qint64 pages = std::max<qint64>(1, m_currentPage.value_or(1));
    // Every page at once: a backend that hangs costs one time-out, not one per page.
    std::vector<QCoro::Task<ClipsModel>> reads;
    for (qint64 page = 1; page <= pages; ++page) {
        ApiService api;
        // Page 1 names the same clip as getAllShorts did, so that the backend is asked for the
        // feed that is held and not for another one.
        reads.push_back(api.getShortsList(page == 1 ? m_feedShortsId : 0, page));
    }
    std::exception_ptr failure;
    // Collected here and applied only after the last wait. Walking m_shortsList across a co_await
    // would break if a page arrived in between and changed the list.
    QHash<QString, clipsmodel::Result> read;
    for (QCoro::Task<ClipsModel> &reply : reads) {
        try {
            const ClipsModel model = co_await std::move(reply);
            // A refused page is skipped; its clips keep the flags they have unless another page
            // brings them.
            if (!isOk(model)) continue;
            for (const clipsmodel::Result &clip : model.result) read.insert(clipKey(clip), clip);
        } catch (...) {
            // Only the first failure is kept. The remaining replies are still awaited and used,
            // and the failure is thrown again once the feed has been updated.
            if (!failure) failure = std::current_exception();
        }
    }
    // The first use of a member after the waits comes below. When the provider is gone, a failure
    // that was kept is dropped as well.
    if (!guard) co_return;
    bool changed = false;
    for (clipsmodel::Result &clip : m_shortsList) {
        const QString key = clipKey(clip);
        const auto fresh = read.constFind(key);
        if (fresh == read.constEnd()) continue;
        // A recorded base means a tap is not answered yet, and the reply just read may be older
        // than that tap. Like and bookmark are checked apart, so one open tap does not block the
        // other value.
        if (!m_likeTaps.base(key)) {
            clip.isUserLike = fresh->isUserLike;
            clip.totalLike = fresh->totalLike;
        }
        if (!m_bookmarkTaps.base(key)) clip.isBookmark = fresh->isBookmark;
        changed = true;
    }
    if (changed) notifyListeners();
    if (failure) std::rethrow_exception(failure);
}

void ClipsProvider::updateCommentCount(int index, qint64 count) {
    if (!feedIndexValid(index, "updateCommentCount")) return;
    m_shortsList[index].totalComment = count;
    notifyListeners();
}

// ---- the series of the episode pages -------------------------------------------------------

namespace {
// The series the episode pages show, when it is the one of (videoId, videoType).
contentdetailmodel::Result *seriesOf(ContentDetailModel &model, qint64 videoId, qint64 videoType) {
    // The pointer goes into the model and is good only until the model is replaced, so callbacks
    // call this again instead of keeping it. A missing id or type counts as 0, just as in
    // setSeriesLike and setSeriesBookmark.
    if (model.result.isEmpty()) return nullptr;
    contentdetailmodel::Result &s = model.result.first();
    return s.id.value_or(0) == videoId && s.videoType.value_or(0) == videoType ? &s : nullptr;
}
}  // namespace

// Uses no tap records: the callback remembers what this tap showed and restores the old value only
// if the same series still shows it. Tapping 0 to 1 and then 1 to 0 leaves 0 on screen, so a
// failure of the first request finds 0 instead of its 1 and changes nothing.
void ClipsProvider::setSeriesLike() {
    if (m_contentDetailModel.result.isEmpty()) return;
    contentdetailmodel::Result &s = m_contentDetailModel.result.first();
    // Id and type are copied because `s` refers into m_contentDetailModel, which getShortsDetails
    // may replace while the request is under way.
    const qint64 videoId = s.id.value_or(0);
    const qint64 videoType = s.videoType.value_or(0);
    const std::optional<qint64> before = s.isUserLike;
    const std::optional<qint64> totalBefore = s.totalLike;
    const qint64 total = s.totalLike.value_or(0);
    if (s.isUserLike.value_or(0) == 1) {
        s.isUserLike = 0;
        s.totalLike = total > 0 ? total - 1 : total;
    } else {
        s.isUserLike = 1;
        s.totalLike = total + 1;
    }
    const std::optional<qint64> shown = s.isUserLike;
    notifyListeners();
    core::spawn(optimistic::confirm(this, likeReply(videoType, videoId),
                                    {.successKey = {}, .failKey = TEXT_KEY("like_update_failed")},
                                    [this, videoId, videoType, shown, before, totalBefore] {
                                        contentdetailmodel::Result *now =
                                            seriesOf(m_contentDetailModel, videoId, videoType);
                                        if (!now || now->isUserLike != shown) return;  // another series, or tapped again
                                        now->isUserLike = before;
                                        now->totalLike = totalBefore;
                                        notifyListeners();
                                    },
                                    "setSeriesLike"),
                "setSeriesLike");
}

// Works like setSeriesLike, but has no total to keep in step. A missing flag counts as not
// bookmarked.
void ClipsProvider::setSeriesBookmark() {
    if (m_contentDetailModel.result.isEmpty()) return;
    contentdetailmodel::Result &s = m_contentDetailModel.result.first();
    const qint64 videoId = s.id.value_or(0);
    const qint64 videoType = s.videoType.value_or(0);
    const std::optional<qint64> before = s.isBookmark;
    s.isBookmark = s.isBookmark.value_or(0) != 0 ? 0 : 1;
    const std::optional<qint64> shown = s.isBookmark;
    notifyListeners();
    core::spawn(optimistic::confirm(this, bookmarkReply(videoType, videoId),
                                    {.successKey = {}, .failKey = TEXT_KEY("watchlist_update_failed")},
                                    [this, videoId, videoType, shown, before] {
                                        contentdetailmodel::Result *now =
                                            seriesOf(m_contentDetailModel, videoId, videoType);
                                        if (!now || now->isBookmark != shown) return;
                                        now->isBookmark = before;
                                        notifyListeners();
                                    },
                                    "setSeriesBookmark"),
                "setSeriesBookmark");
}

// ---- short series --------------------------------------------------------------------------

QCoro::Task<> ClipsProvider::getShortsDetails(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType) {
    // There are no pages here, so each call supersedes the one before and the series asked for
    // last is the one kept. Seasons have their own generation: fetching episodes does not discard
    // details still on their way.
    const RequestGeneration::Ticket ticket = m_seriesGeneration.supersede();
    m_epiLoading = true;
    notifyListeners();
    const paging::Pending pending{.generation = &m_seriesGeneration, .ticket = ticket, .loading = &m_epiLoading};
    QCoro::Task<std::optional<ContentDetailModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.contentDetails(typeId, videoType, videoId, subVideoType);
        });
    std::optional<ContentDetailModel> reply = co_await std::move(request);
    if (!reply) co_return;
    // Stored whatever its status. The result may therefore be empty, which is why the series
    // methods test for that before calling first().
    m_contentDetailModel = std::move(*reply);
    paging::traceReply("getShortsDetails", m_contentDetailModel);
    m_epiLoading = false;
    notifyListeners();
}

QCoro::Task<> ClipsProvider::getEpisodesBySeason(qint64 shortsId, qint64 seasonId) {
    const RequestGeneration::Ticket ticket = m_seasonGeneration.supersede();
    m_epiLoading = true;
    notifyListeners();
    const paging::Pending pending{.generation = &m_seasonGeneration, .ticket = ticket, .loading = &m_epiLoading};
    QCoro::Task<std::optional<ClipEpisodesModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            // The season comes first here but second in this method's parameters. Both are qint64,
            // so the compiler would not notice a swap.
            return api.shortsEpisodeBySeason(seasonId, shortsId);
        });
    std::optional<ClipEpisodesModel> reply = co_await std::move(request);
    if (!reply) co_return;
    m_clipEpisodesModel = std::move(*reply);
    paging::traceReply("getEpisodesBySeason", m_clipEpisodesModel);
    m_epiLoading = false;
    notifyListeners();
}

// Only records the position; the episodes come from a separate call of getEpisodesBySeason.
void ClipsProvider::setSeason(int position) {
    m_season = position;
    notifyListeners();
}

void ClipsProvider::setEpiLoading() {
    m_epiLoading = true;
    notifyListeners();
}

QCoro::Task<> ClipsProvider::addViewCount(qint64 videoId, qint64 videoType, qint64 episodeId) {
    QPointer<ClipsProvider> guard(this);
    // Cleared first, so that the reply of an earlier action is not taken for this one while the
    // request runs or after it has thrown.
    m_successModel = SuccessModel();
    ApiService api;
    QCoro::Task<SuccessModel> request =
        api.videoView(rec::Json(videoId), rec::Json(videoType), rec::Json(3), rec::Json(episodeId));
    SuccessModel reply = co_await std::move(request);
    if (!guard) co_return;
    m_successModel = std::move(reply);
    notifyListeners();
}

// ---- comment sheet ---------------------------------------------------------------------------

QCoro::Task<> ClipsProvider::getComments(qint64 videoId, qint64 videoType, qint64 pageNo) {
    TRACE("getComments pageNo", pageNo);
    const RequestGeneration::Ticket ticket =
        pageNo <= 1 ? m_commentGeneration.supersede() : m_commentGeneration.current();
    m_commentLoading = true;
    // A failed page also ends the sheet's "more" spinner: nothing else would.
    const paging::Pending pending{.generation = &m_commentGeneration, .ticket = ticket, .loading = &m_commentLoading,
                                  .loadMore = &m_commentLoadMore};
    QCoro::Task<std::optional<CommentModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.getComment(videoId, videoType, pageNo);
        });
    std::optional<CommentModel> reply = co_await std::move(request);
    if (!reply) co_return;
    m_commentModel = std::move(*reply);
    paging::traceReply("getComments", m_commentModel);
    // A refused page skips the merge, so the comments and page numbers already held stay, even
    // when page 1 was asked for.
    if (isOk(m_commentModel)) {
        setCommentPagination(m_commentModel.totalRows, m_commentModel.totalPage, m_commentModel.currentPage,
                             m_commentModel.morePage);
        // An empty page ends the "more" spinner too: nothing would lower it later.
        mergeComments(m_commentList, m_commentModel, pageNo);
        m_commentLoadMore = false;
    } else {
        m_commentLoadMore = false;  // a refused page brings nothing more
    }
    m_commentLoading = false;
    notifyListeners();
}

QCoro::Task<> ClipsProvider::getReplyComments(qint64 commentId, qint64 pageNo) {
    TRACE("getReplyComments pageNo", pageNo);
    // Replies have a generation apart from the comments, so opening the replies of another comment
    // drops old reply pages but no comment page.
    const RequestGeneration::Ticket ticket = pageNo <= 1 ? m_replyGeneration.supersede() : m_replyGeneration.current();
    m_replyLoading = true;
    const paging::Pending pending{.generation = &m_replyGeneration, .ticket = ticket, .loading = &m_replyLoading,
                                  .loadMore = &m_replyLoadMore};
    QCoro::Task<std::optional<CommentModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.getReplyComment(commentId, pageNo);
        });
    std::optional<CommentModel> reply = co_await std::move(request);
    if (!reply) co_return;
    m_replyModel = std::move(*reply);
    paging::traceReply("getReplyComments", m_replyModel);
    if (isOk(m_replyModel)) {
        setReplyPagination(m_replyModel.totalRows, m_replyModel.totalPage, m_replyModel.currentPage,
                           m_replyModel.morePage);
        mergeComments(m_replyList, m_replyModel, pageNo);
        // The backend's total overwrites the count on the parent comment, whatever it was; the
        // lambda ignores the held value. When the total is missing, the count stays.
        if (const std::optional<qint64> total = m_replyModel.totalRows)
            setReplyCount(commentId, [n = *total](qint64) { return n; });
        m_replyLoadMore = false;
    } else {
        m_replyLoadMore = false;
    }
    m_replyLoading = false;
    notifyListeners();
}

// The stored page is also what addComments and editComments use to choose the page to fetch again.
void ClipsProvider::setCommentPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                                         std::optional<qint64> currentPage, std::optional<bool> morePage) {
    Q_UNUSED(totalRows);
    Q_UNUSED(totalPage);
    m_commentPage = currentPage;
    m_commentMorePage = morePage;
    notifyListeners();
}

void ClipsProvider::setReplyPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                                       std::optional<qint64> currentPage, std::optional<bool> morePage) {
    Q_UNUSED(totalRows);
    Q_UNUSED(totalPage);
    m_replyPage = currentPage;
    m_replyMorePage = morePage;
    notifyListeners();
}

void ClipsProvider::setCommentLoadMore(bool value) {
    m_commentLoadMore = value;
    notifyListeners();
}

void ClipsProvider::setReplyLoadMore(bool value) {
    m_replyLoadMore = value;
    notifyListeners();
}

// `comment` is taken by value because a reference could dangle once the coroutine is suspended.
// The sending flag stays up through the post and the read after it, and falls on success and on an
// exception alike.
QCoro::Task<> ClipsProvider::addComments(QString comment, qint64 mainCommentId, qint64 videoId, qint64 videoType) {
    QPointer<ClipsProvider> guard(this);
    setSendingComment(true);
    try {
        SuccessModel reply;
        {
            // The inner scope ends the service and its task before the page is read again.
            ApiService api;
            QCoro::Task<SuccessModel> request = api.addComment(comment, mainCommentId, videoId, videoType);
            reply = co_await std::move(request);
        }
        if (!guard) co_return;
        m_successModel = std::move(reply);
        if (isOk(m_successModel)) {
            // A reply counts as a comment of the clip too, so the clip's count goes up by 1 in
            // both cases, and the parent's reply count as well for a reply.
            adjustCommentCount(videoId, videoType, 1);
            if (mainCommentId != 0) setReplyCount(mainCommentId, [](qint64 held) { return held + 1; });
        }
        // The page the new entry belongs to is fetched again; pages count from 1 (after a reset
        // no page is held yet). Once the entry is taken, a read that fails leaves the list as it
        // was (the counts have the entry) rather than making the post look failed, which would
        // keep the viewer's text to be sent a second time.
        const bool taken = isOk(m_successModel);
        try {
            // If page 1 is held, the read replaces the list; if page 3 is held, that page is
            // appended and the duplicates are removed.
            if (mainCommentId != 0) {
                co_await getReplyComments(mainCommentId, std::max<qint64>(1, m_replyPage.value_or(0)));
            } else {
                co_await getComments(videoId, videoType, std::max<qint64>(1, m_commentPage.value_or(0)));
            }
        } catch (const core::RequestFailure &error) {
            // When the post itself was refused, a failed read is passed on to the caller like any
            // other failure.
            if (!taken) throw;
            TRACE("addComments read again failed", QString::fromUtf8(error.what()));
        }
    } catch (...) {
        if (guard) setSendingComment(false);
        throw;
    }
    // Checked again because the provider may have been destroyed during the read.
    if (guard) setSendingComment(false);
}

QCoro::Task<> ClipsProvider::editComments(int index, qint64 videoId, qint64 videoType, QString comment,
                                          qint64 commentId) {
    QPointer<ClipsProvider> guard(this);
    setSendingEditedComment(true);
    try {
        SuccessModel reply;
        {
            ApiService api;
            QCoro::Task<SuccessModel> request = api.editComment(comment, commentId);
            reply = co_await std::move(request);
        }
        if (!guard) co_return;
        m_successModel = std::move(reply);
        co_await getComments(videoId, videoType, std::max<qint64>(1, m_commentPage.value_or(0)));
    } catch (...) {
        // An exception skips wantToEditedComment below, so only the sending flag falls and the
        // edit mode stays as it was.
        if (guard) setSendingEditedComment(false);
        throw;
    }
    if (!guard) co_return;
    setSendingEditedComment(false);
    wantToEditedComment(false, index);
}

QCoro::Task<SuccessModel> ClipsProvider::deleteReply(qint64 commentId) {
    QPointer<ClipsProvider> guard(this);
    ApiService api;
    SuccessModel reply = co_await api.deleteComment(commentId);
    if (guard) m_successModel = reply;
    co_return reply;
}

QCoro::Task<> ClipsProvider::deleteComments(int index, qint64 videoId, qint64 videoType, qint64 commentId,
                                            qint64 toUserId) {
    TRACE("deleteComments videoId", videoId);
    TRACE("deleteComments videoType", videoType);
    TRACE("deleteComments toUserId", toUserId);
    // takeAt needs a valid index, and the check comes before anything is changed or sent.
    if (index < 0 || index >= m_commentList.size()) {
        TRACE("deleteComments index outside the comments", index);
        co_return;
    }
    QPointer<ClipsProvider> guard(this);
    // The row is removed by `index` while the backend is told `commentId`, so the caller must pass
    // both for the same comment. The copy serves the put-back and the count of replies at the end.
    const commentmodel::Result removed = m_commentList.takeAt(index);
    notifyListeners();
    // Taken without superseding: the removal does not discard pages on their way, and the put-back
    // can tell whether a new first page or a reset came since.
    const RequestGeneration::Ticket ticket = m_commentGeneration.current();
    // Shared, because the callback is moved into the confirmation while this coroutine reads the
    // result after the wait.
    auto refused = std::make_shared<bool>(false);
    // Built before the wait: g++ 12 destroys a temporary with a destructor that sits inside a
    // co_await expression twice, so every such object is a named local here.
    std::function<void()> putBack = [this, removed, index, ticket, refused] {
        *refused = true;
        // Comments fetched or reset since then already show the truth.
        if (!m_commentGeneration.isCurrent(ticket)) return;
        const QString key = commentKey(removed);
        // Later pages do not change the generation, so one of them may have brought the comment
        // back already; inserting it again would show it twice.
        for (const commentmodel::Result &c : std::as_const(m_commentList))
            if (commentKey(c) == key) return;
        // The list may be shorter by now: a comment removed at index 5 goes to the end, index 3,
        // if only three are left.
        m_commentList.insert(std::min<qsizetype>(index, m_commentList.size()), removed);
        notifyListeners();
    };
    QCoro::Task<> confirmation =
        optimistic::confirm(this, deleteReply(commentId),
                            {.successKey = {}, .failKey = TEXT_KEY("comment_delete_failed")},
                            std::move(putBack), "deleteComments");
    // The counts are touched only after the confirmation, so a refused deletion leaves them alone.
    // A confirmed deletion of a comment with 4 replies gives -1 - 4 = -5.
    co_await std::move(confirmation);
    // Its replies went with it.
    if (guard && !*refused) adjustCommentCount(videoId, videoType, -1 - removed.totalReply.value_or(0));
}

// Matches on id and video type only, whereas clipKey also has the type id. Several clips may
// match, so the loop does not stop at the first, and the open series is adjusted too if it is the
// same video.
void ClipsProvider::adjustCommentCount(qint64 videoId, qint64 videoType, qint64 delta) {
    bool touched = false;
    for (clipsmodel::Result &clip : m_shortsList) {
        if (clip.id.value_or(0) != videoId || clip.videoType.value_or(0) != videoType) continue;
        // Held at 0 from below: a count of 3 with a delta of -5 becomes 0.
        clip.totalComment = std::max<qint64>(0, clip.totalComment.value_or(0) + delta);
        touched = true;
    }
    if (contentdetailmodel::Result *s = seriesOf(m_contentDetailModel, videoId, videoType)) {
        s->totalComment = std::max<qint64>(0, s->totalComment.value_or(0) + delta);
        touched = true;
    }
    if (touched) notifyListeners();
}

// Takes a function so that callers can either add to the held count, as addComments does, or set
// it outright, as getReplyComments does. A comment not in the list changes nothing.
void ClipsProvider::setReplyCount(qint64 commentId, const std::function<qint64(qint64)> &count) {
    for (commentmodel::Result &c : m_commentList) {
        if (c.id.value_or(0) != commentId) continue;
        const qint64 n = std::max<qint64>(0, count(c.totalReply.value_or(0)));
        // An unchanged count causes no notification. A missing count is not equal to 0, so it is
        // still written as 0.
        if (c.totalReply == n) return;
        c.totalReply = n;
        notifyListeners();
        return;
    }
}

void ClipsProvider::setSendingComment(bool value) {
    m_sendingComment = value;
    notifyListeners();
}

void ClipsProvider::setSendingEditedComment(bool value) {
    m_sendingEdited = value;
    notifyListeners();
}

void ClipsProvider::wantToEditedComment(bool editing, int index) {
    m_isEditing = editing;
    m_editIndex = index;
    notifyListeners();
}

void ClipsProvider::setDialogType(CommentDialogEnum type, int index) {
    m_replyCommentIndex = index;
    m_dialogType = type;
    notifyListeners();
}

void ClipsProvider::setDialogState(bool open) {
    m_dialogOpen = open;
    notifyListeners();
}

void ClipsProvider::resetCommentData() {
    // Pages still on their way belong to the sheet that was open before.
    m_commentGeneration.supersede();
    m_replyGeneration.supersede();
    m_commentList = QList<commentmodel::Result>();
    m_replyList = QList<commentmodel::Result>();
    // Lowered here because the superseded reads no longer reach the lines that would lower them.
    m_commentLoading = false;
    m_replyLoading = false;
    // 0 means that no page is held; addComments and editComments raise it to 1 before they fetch.
    m_commentPage = 0;
    m_replyPage = 0;
    m_sendingComment = false;
    m_sendingEdited = false;
    m_isEditing = false;
    notifyListeners();
}

void ClipsProvider::notifyProvider() { notifyListeners(); }

QVariant ClipsProvider::replyCommentIndexValue() const { return orUndefined(m_replyCommentIndex); }
QVariant ClipsProvider::currentPageValue() const { return orUndefined(m_currentPage); }
QVariant ClipsProvider::morePageValue() const { return orUndefined(m_morePage); }
QVariant ClipsProvider::commentPageValue() const { return orUndefined(m_commentPage); }
QVariant ClipsProvider::commentMorePageValue() const { return orUndefined(m_commentMorePage); }
QVariant ClipsProvider::replyPageValue() const { return orUndefined(m_replyPage); }
QVariant ClipsProvider::replyMorePageValue() const { return orUndefined(m_replyMorePage); }
QVariantMap ClipsProvider::contentDetailModelValue() const { return rec::toVariant(m_contentDetailModel); }
QVariantMap ClipsProvider::clipEpisodesModelValue() const { return rec::toVariant(m_clipEpisodesModel); }

// Built at the first read and then kept, with the provider as its parent, so the pointer never
// changes, as the CONSTANT property promises. The lambda returns the list as it is at each call,
// so the model also follows a list that was replaced.
KeyedListModel *ClipsProvider::shortsListModel() {
    if (!m_shortsModel)
        m_shortsModel = new RecordListModel<clipsmodel::Result>(this, [this] { return m_shortsList; }, clipKey, this);
    return m_shortsModel;
}

KeyedListModel *ClipsProvider::commentListModel() {
    if (!m_commentsModel)
        m_commentsModel =
            new RecordListModel<commentmodel::Result>(this, [this] { return m_commentList; }, commentKey, this);
    return m_commentsModel;
}

// Shares commentKey with the comment model but reads m_replyList, so the two lists can be shown
// and updated apart.
KeyedListModel *ClipsProvider::replyListModel() {
    if (!m_repliesModel)
        m_repliesModel =
            new RecordListModel<commentmodel::Result>(this, [this] { return m_replyList; }, commentKey, this);
    return m_repliesModel;
}
