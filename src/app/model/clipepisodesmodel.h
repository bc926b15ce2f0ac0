/*
 * Pairs the keys of a short-series episode with typed optional members, then puts the episodes in
 * a ListEnvelope beside the reply's own status and message. The record and the envelope each have
 * a key table of their own. The envelope has no page members, so nothing in the reply says whether
 * more episodes exist.
 */
#pragma once
// Reply of "get_shorts_episode": the episodes of one season of a short series.
#include "model/envelope.h"

namespace clipepisodesmodel {

struct Result {
    std::optional<qint64> id;
    std::optional<qint64> showId;
    std::optional<qint64> seasonId;
    std::optional<QString> name;
    std::optional<qint64> storageType;
    std::optional<QString> thumbnail;
    std::optional<QString> description;
    std::optional<qint64> videoStorageType;
    std::optional<QString> videoUploadType;
    // The only sized video key in this record; the episodes in episodebyseasonmodel.h also have
    // 480, 720 and 1080.
    std::optional<QString> video320;
    std::optional<qint64> videoDuration;
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    std::optional<qint64> isComment;
    std::optional<qint64> isLike;
    std::optional<qint64> totalView;
    std::optional<qint64> totalLike;
    std::optional<qint64> sortOrder;
    // The episode's own status, not the reply's. isOk accepts any type with a status member, so
    // passing it an episode compiles but tests this value against 200.
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> isBuy;
    std::optional<qint64> isUserLike;

    // An empty member differs from one holding 0: two episodes with id 7 are unequal if one has
    // isBuy 0 and the other has no isBuy.
    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("show_id", &Result::showId),
        rec::field("season_id", &Result::seasonId),
        rec::field("name", &Result::name),
        rec::field("storage_type", &Result::storageType),
        rec::field("thumbnail", &Result::thumbnail),
        rec::field("description", &Result::description),
        rec::field("video_storage_type", &Result::videoStorageType),
        rec::field("video_upload_type", &Result::videoUploadType),
        rec::field("video_320", &Result::video320),
        rec::field("video_duration", &Result::videoDuration),
        rec::field("is_premium", &Result::isPremium),
        rec::field("is_title", &Result::isTitle),
        rec::field("is_comment", &Result::isComment),
        rec::field("is_like", &Result::isLike),
        rec::field("total_view", &Result::totalView),
        rec::field("total_like", &Result::totalLike),
        rec::field("sort_order", &Result::sortOrder),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
        rec::field("is_user_like", &Result::isUserLike),
    };
};

}  // namespace clipepisodesmodel

using ClipEpisodesModel = ListEnvelope<clipepisodesmodel::Result>;

REC_EXTERN(clipepisodesmodel::Result);
REC_EXTERN(ClipEpisodesModel);
