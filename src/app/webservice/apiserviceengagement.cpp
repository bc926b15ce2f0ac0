// Engagement operations: views, watchlist, continue watching, comments, likes, device slots.
#include <QLoggingCategory>

#include "core/trace.h"
#include "webservice/apiframe.h"
#include "webservice/apiservice.h"
#include "webservice/sessionvalues.h"

// Console lines of the like toggle, kept in release builds.
Q_LOGGING_CATEGORY(lcLike, "velmora.like", QtInfoMsg)

using namespace apiframe;
using Json = rec::Json;

namespace {
// watchlist and getContinueWatching send this same body, so only the operation name tells their
// requests apart. The page number is not checked.
Json pagedBody(qint64 pageNo) {
    return Json::object({{"user_id", userId()},
                         {"device_id", deviceId()},
                         {"is_kids_profile", isKidsProfile()},
                         {"page_no", pageNo}});
}

// The body is the same for switching on and switching off: no field says which one is meant, so a
// caller that repeats a request cannot state the result it wants. videoId is a Json because
// addRemoveBookmark receives one; the integer from addRemoveLike converts.
Json toggleBody(qint64 subVideoType, qint64 videoType, const Json &videoId) {
    return Json::object({{"user_id", userId()},
                         {"sub_video_type", subVideoType},
                         {"video_type", videoType},
                         {"video_id", videoId},
                         {"is_kids_profile", isKidsProfile()}});
}

// A coroutine, unlike the ApiService methods around it, because it has to wait for the reply in
// order to log it. The address and body are taken by value so that they live in the coroutine's
// own frame; references to addRemoveLike's temporaries would dangle once it is suspended.
QCoro::Task<SuccessModel> likeCall(QUrl url, RequestBody body) {
    // If this throws, no reply line is logged and the exception goes on to whoever awaits the
    // like.
    SuccessModel reply = co_await call<SuccessModel>(std::move(url), std::move(body));
    // Both fields are optional, and a missing one is written as null so that it can be told from 0
    // or an empty message. A reply with status 200 and no message logs "status 200 message null".
    qCInfo(lcLike).noquote() << "addRemoveLike reply: status" << (reply.status ? QString::number(*reply.status) : QStringLiteral("null"))
                             << "message" << reply.message.value_or(QStringLiteral("null"));
    // The reply is passed on whatever its status says; judging it is left to the caller.
    co_return reply;
}
}  // namespace

QCoro::Task<SuccessModel> ApiService::videoView(Json videoId, Json videoType, Json subVideoType, Json episodeId) {
    // The four Json values go out as they were given, a null one included. Device id and kids flag
    // are not part of this request.
    return call<SuccessModel>("add_video_view", json(Json::object({{"user_id", userId()},
                                                                  {"video_id", videoId},
                                                                  {"video_type", videoType},
                                                                  {"sub_video_type", subVideoType},
                                                                  {"episode_id", episodeId}})));
}

QCoro::Task<WatchlistModel> ApiService::watchlist(qint64 pageNo) {
    return call<WatchlistModel>("get_bookmark_video", json(pagedBody(pageNo)));
}

QCoro::Task<ContinueWatchingModel> ApiService::getContinueWatching(qint64 pageNo) {
    return call<ContinueWatchingModel>("get_continue_watching", json(pagedBody(pageNo)));
}

// All five parameters are QStrings, so two swapped arguments still compile. Note that stopTime
// comes last here although stop_time stands before sub_video_type in the body.
QCoro::Task<SuccessModel> ApiService::addContinueWatching(QString videoId, QString episodeId, QString videoType,
                                                          QString subVideoType, QString stopTime) {
    return call<SuccessModel>("add_continue_watching", json(Json::object({{"user_id", userId()},
                                                                         {"video_id", text(videoId)},
                                                                         {"episode_id", text(episodeId)},
                                                                         {"video_type", text(videoType)},
                                                                         {"stop_time", text(stopTime)},
                                                                         {"sub_video_type", text(subVideoType)},
                                                                         {"is_kids_profile", isKidsProfile()}})));
}

QCoro::Task<CommentModel> ApiService::getComment(qint64 videoId, qint64 videoType, qint64 pageNo) {
    // sub_video_type is fixed at 0, as in addComment. The two have to agree, or comments would be
    // written under one value and read under another.
    return call<CommentModel>("get_comment", json(Json::object({{"user_id", userId()},
                                                               {"video_id", videoId},
                                                               {"video_type", videoType},
                                                               {"sub_video_type", 0},
                                                               {"page_no", pageNo}})));
}

QCoro::Task<CommentModel> ApiService::getReplyComment(qint64 commentId, qint64 pageNo) {
    // The comment id alone names the thread, so no video fields are sent. The spelling of the
    // operation is part of the request.
    return call<CommentModel>("get_replay_comment", json(Json::object({{"user_id", userId()},
                                                                      {"comment_id", commentId},
                                                                      {"page_no", pageNo}})));
}

QCoro::Task<SuccessModel> ApiService::addComment(QString comment, qint64 commentId, qint64 videoId, qint64 videoType) {
    Json body = Json::object();
    // Zero means that no existing comment is referred to, and the key is left out.
    // addComment("Hi", 0, 12, 1) sends video_id 12 and video_type 1 without comment_id; with 5 as
    // the second argument the body also holds comment_id 5.
    if (commentId != 0) body["comment_id"] = commentId;
    body["video_id"] = videoId;
    body["video_type"] = videoType;
    body["sub_video_type"] = 0;
    body["user_id"] = userId();
    body["comment"] = text(comment);
    return call<SuccessModel>("add_comment", json(body));
}

QCoro::Task<SuccessModel> ApiService::editComment(QString comment, qint64 commentId) {
    // The comment is found by its id and no video is named. An empty text is not held back here.
    return call<SuccessModel>("edit_comment", json(Json::object({{"user_id", userId()},
                                                                {"comment", text(comment)},
                                                                {"comment_id", commentId}})));
}

QCoro::Task<SuccessModel> ApiService::deleteComment(qint64 commentId) {
    return call<SuccessModel>("delete_comment",
                              json(Json::object({{"user_id", userId()}, {"comment_id", commentId}})));
}

// The log lines come before the request, so one that fails still leaves a trace of the video it
// was for. hostUrl replaces the whole path of the root: with a root path of /app/v1/ the request
// goes to /api/add_remove_like, not below /app/v1/.
QCoro::Task<SuccessModel> ApiService::addRemoveLike(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    qCInfo(lcLike).noquote() << "addRemoveLike ====>";
    qCInfo(lcLike).noquote() << "addRemoveLike videoId:" << videoId << "videoType:" << videoType;
    // The user id goes to the developer log only.
    TRACE("addRemoveLike userId", SessionValues::userID.value_or(QStringLiteral("0")));
    // Served at the root of the backend's host, not under the backend root.
    return likeCall(dio->hostUrl(QStringLiteral("/api/add_remove_like")), json(toggleBody(subVideoType, videoType, videoId)));
}

QCoro::Task<SuccessModel> ApiService::addRemoveBookmark(qint64 subVideoType, qint64 videoType, Json videoId) {
    // Shares the body with addRemoveLike but goes out by operation name like the other requests,
    // and its reply is not logged.
    return call<SuccessModel>("add_remove_bookmark", json(toggleBody(subVideoType, videoType, videoId)));
}

QCoro::Task<DeviceSyncModel> ApiService::addRemoveDeviceWatching(qint64 type) {
    // type is passed on without a range check, and device_id tells which device the request is
    // about.
    return call<DeviceSyncModel>("add_remove_device_watching", json(Json::object({{"user_id", userId()},
                                                                                 {"type", type},
                                                                                 {"device_id", deviceId()}})));
}

QCoro::Task<VdoCipherModel> ApiService::generateCipherOTP(QString vdocipherId) {
    // Only the vdocipher_id is sent; the body does not say which user or device asks.
    return call<VdoCipherModel>("get_vdocipher_otp", json(Json::object({{"vdocipher_id", text(vdocipherId)}})));
}
