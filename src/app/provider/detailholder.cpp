/*
 * Loads a title's detail and related titles, and flips the like and watchlist marks of the held
 * detail before the backend has answered. Each load takes a ticket from its own generation, and a
 * reply is stored while that ticket is still current, so a slow answer for an earlier title cannot
 * overwrite a later one. A toggle changes the first record of the detail, notes the earlier value
 * under the record's id, notifies, and then leaves a detached task to confirm the change or put
 * the noted value back.
 */
#include "provider/detailholder.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "provider/optimisticchange.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"
#include "utils/translations.h"
#include "provider/keptplacesover.h"

DetailHolder::DetailHolder(QObject *parent) : Holder(parent) {
    layKeptPlacesOver(this, [this] { return KeptPlaces::instance().applyTo(m_contentDetailModel); });
}

void DetailHolder::setLoading() {
    m_loading = true;
    notifyListeners();
}

QCoro::Task<> DetailHolder::getContentDetails(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType,
                                              bool force) {
    const Ids ids{typeId, videoType, videoId, subVideoType};
    TRACE("getContentDetails videoId", videoId);
    // An empty m_lastIds equals no ids, so after forgetHeldTitle or a failed load this test fails
    // and the request is made.
    if (!force && m_lastIds == ids) {
        // The held detail serves this call. A request on its way for these ids (a refresh after
        // a purchase) still lands; one for other ids must not replace what is served now.
        if (!(m_detailGeneration.waiting() && m_requestedIds == ids)) {
            // With title A held and B on its way, a call for A drops B's reply. That reply would
            // have lowered the loading flag, so it is lowered here.
            m_detailGeneration.supersede();
            m_loading = false;
        }
        notifyListeners();
        co_return;
    }
    const RequestGeneration::Ticket ticket = m_detailGeneration.supersede();
    m_requestedIds = ids;
    m_loading = true;
    notifyListeners();
    const paging::Pending pending{.generation = &m_detailGeneration, .ticket = ticket, .loading = &m_loading};
    // The lambda refers to this coroutine's parameters, which live in its frame until it finishes
    // and so outlast the wait.
    QCoro::Task<std::optional<ContentDetailModel>> request =
        paging::fetchCurrent<ApiService>(this, pending, [&](ApiService &api) {
            return api.contentDetails(typeId, videoType, videoId, subVideoType);
        });
    std::optional<ContentDetailModel> reply = co_await std::move(request);
    // Without a reply to apply, the call ends before it touches a member: the holder may be gone,
    // or a newer call may own the flags.
    if (!reply) co_return;
    paging::traceReply("getContentDetails", *reply);
    // The held detail is replaced whatever status the reply carries; the status decides below
    // whether it may serve a later call.
    m_contentDetailModel = std::move(*reply);
    // Only a detail that arrived whole spares the next call for the same title its request;
    // after a failure or another status the same ids ask again.
    if (isOk(m_contentDetailModel)) m_lastIds = ids;
    else m_lastIds.reset();
    m_loading = false;
    notifyListeners();
}

// Uses a generation separate from the detail's, so loading one does not supersede the other. The
// previous related titles stay held until a current reply replaces them, also when the request
// fails.
QCoro::Task<> DetailHolder::getRelatedContent(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType) {
    QPointer<DetailHolder> guard(this);
    const RequestGeneration::Ticket ticket = m_relatedGeneration.supersede();
    notifyListeners();
    RelatedContentModel reply;
    try {
        ApiService api;
        reply = co_await api.relatedContent(typeId, videoType, videoId, subVideoType, 1);
    } catch (...) {
        // The guard is tested first because the generation is a member and may no longer exist.
        // The failure goes on to the caller even when nobody is notified.
        if (guard && m_relatedGeneration.isCurrent(ticket)) notifyListeners();
        throw;
    }
    if (!guard || !m_relatedGeneration.isCurrent(ticket)) co_return;
    paging::traceReply("getRelatedContent", reply);
    m_relatedContentModel = std::move(reply);
    notifyListeners();
}

QCoro::Task<SuccessModel> DetailHolder::likeReply(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    QPointer<DetailHolder> guard(this);
    ApiService api;
    SuccessModel reply = co_await api.addRemoveLike(subVideoType, videoType, videoId);
    // A holder destroyed during the wait skips the store, but the awaiting caller still gets the
    // reply.
    if (guard) m_successModel = reply;
    co_return reply;
}

QCoro::Task<SuccessModel> DetailHolder::bookmarkReply(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    QPointer<DetailHolder> guard(this);
    ApiService api;
    // g++ 12 destroys a temporary with a destructor inside a co_await expression twice: the
    // arguments are made before the wait.
    QCoro::Task<SuccessModel> request = api.addRemoveBookmark(subVideoType, videoType, rec::Json(videoId));
    SuccessModel reply = co_await std::move(request);
    if (guard) m_successModel = reply;
    co_return reply;
}

QCoro::Task<> DetailHolder::getAddBookMark(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    co_await bookmarkReply(subVideoType, videoType, videoId);
}

// Flips the like and adjusts the count with it: not liked with 10 likes shows liked with 11. If
// the change has to be put back, the pair noted before the tap returns, giving 10 again.
void DetailHolder::toggleLike(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    if (m_contentDetailModel.result.isEmpty()) {
        TRACE("setLikeDislike", QStringLiteral("no detail held"));
        return;
    }
    contentdetailmodel::Result &record = m_contentDetailModel.result.first();
    // Kept as optionals, so a field that was absent becomes absent again on a rollback rather than
    // 0.
    const LikeValue before{record.isUserLike, record.totalLike};
    const qint64 total = record.totalLike.value_or(0);
    if (record.isUserLike.value_or(0) != 0) {
        record.isUserLike = 0;
        // Removing a like from a count of 0 leaves it at 0 instead of going negative.
        record.totalLike = total > 0 ? total - 1 : total;
    } else {
        record.isUserLike = 1;
        record.totalLike = total + 1;
    }
    const LikeValue shown{record.isUserLike, record.totalLike};
    // The id is copied because the rollback runs later, when the model may have been replaced and
    // the reference above no longer holds.
    const std::optional<qint64> recordId = record.id;
    const QString key = QString::number(recordId.value_or(0));
    m_likeTaps.tapped(key, before);
    notifyListeners();
    // QCoro tasks start when called, so likeReply is already under way here, after the tap has
    // been noted and shown.
    QCoro::Task<> confirmation = optimistic::confirm(
        this, unconfirmed::noteReply(likeReply(subVideoType, videoType, videoId), this, &m_likeTaps, key, shown),
        {.successKey = {}, .failKey = TEXT_KEY("like_update_failed")},
        [this, recordId, key] {
            // Puts back the value from before the first unanswered tap, not from before this one:
            // after two quick taps on 10 likes the base is still 10.
            const std::optional<LikeValue> base = m_likeTaps.base(key);
            if (!base || m_contentDetailModel.result.isEmpty()) return;
            auto &now = m_contentDetailModel.result.first();
            // Another title owns the record now.
            if (now.id != recordId) return;
            now.isUserLike = base->first;
            now.totalLike = base->second;
            notifyListeners();
        },
        "setLikeDislike");
    core::spawn(unconfirmed::closeAfter(std::move(confirmation), this, &m_likeTaps, key), "setLikeDislike");
}

void DetailHolder::toggleBookmark(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    if (m_contentDetailModel.result.isEmpty()) {
        TRACE("setBookMark", QStringLiteral("no detail held"));
        return;
    }
    contentdetailmodel::Result &record = m_contentDetailModel.result.first();
    const std::optional<qint64> before = record.isBookmark;
    // Read before the flip below, because it also picks the success message: an absent or 0 mark
    // becomes 1 with the "add" text, a set one becomes 0 with the "remove" text.
    const bool removing = record.isBookmark.value_or(0) != 0;
    record.isBookmark = removing ? 0 : 1;
    const std::optional<qint64> shown = record.isBookmark;
    const std::optional<qint64> recordId = record.id;
    const QString key = QString::number(recordId.value_or(0));
    m_bookmarkTaps.tapped(key, before);
    notifyListeners();
    const optimistic::Messages messages{
        .successKey = removing ? TEXT_KEY("removewatchlistmessage") : TEXT_KEY("addwatchlistmessage"),
        .failKey = TEXT_KEY("watchlist_update_failed")};
    QCoro::Task<> confirmation = optimistic::confirm(
        this, unconfirmed::noteReply(bookmarkReply(subVideoType, videoType, videoId), this, &m_bookmarkTaps, key, shown),
        messages,
        [this, recordId, key] {
            // The outer optional tells whether there is a value to put back; the inner one is that
            // value, which may itself be absent if the record had no mark before the tap.
            const std::optional<std::optional<qint64>> base = m_bookmarkTaps.base(key);
            if (!base || m_contentDetailModel.result.isEmpty()) return;
            auto &now = m_contentDetailModel.result.first();
            if (now.id != recordId) return;
            now.isBookmark = *base;
            notifyListeners();
        },
        "setBookMark");
    core::spawn(unconfirmed::closeAfter(std::move(confirmation), this, &m_bookmarkTaps, key), "setBookMark");
}

QVariantMap DetailHolder::contentDetailModelValue() const { return rec::toVariant(m_contentDetailModel); }
QVariantMap DetailHolder::relatedContentModelValue() const { return rec::toVariant(m_relatedContentModel); }
QVariantMap DetailHolder::successModelValue() const { return rec::toVariant(m_successModel); }
