/*
 * Uses one record type for comments and for replies, inside one PagedEnvelope, so both operations
 * can share the same reading code. The type itself does not show which operation filled a page;
 * the caller has to remember which one it sent.
 */
#pragma once
// Reply of "get_comment" and "get_replay_comment": one page of comments or of replies to a comment.
#include "model/envelope.h"

namespace commentmodel {

struct Result {
    std::optional<qint64> id;
    // A separate key from id, which identifies this record itself; mixing them up still compiles,
    // since both are optional numbers.
    std::optional<qint64> commentId;
    std::optional<qint64> userId;
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    std::optional<qint64> videoId;
    std::optional<QString> comment;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> userName;
    std::optional<QString> userImage;
    std::optional<qint64> isReply;
    // An empty value is not the same as 0; value_or(0) merges the two when only a count is needed.
    std::optional<qint64> totalReply;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("comment_id", &Result::commentId),
        rec::field("user_id", &Result::userId),
        rec::field("video_type", &Result::videoType),
        rec::field("sub_video_type", &Result::subVideoType),
        rec::field("video_id", &Result::videoId),
        rec::field("comment", &Result::comment),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("user_name", &Result::userName),
        rec::field("user_image", &Result::userImage),
        rec::field("is_reply", &Result::isReply),
        rec::field("total_reply", &Result::totalReply),
    };
};

}  // namespace commentmodel

using CommentModel = PagedEnvelope<commentmodel::Result>;

REC_EXTERN(commentmodel::Result);
REC_EXTERN(CommentModel);
