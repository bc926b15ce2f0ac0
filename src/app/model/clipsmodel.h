/*
 * Describes a feed clip and places the clips in a PagedEnvelope, so one reply holds both the items
 * and the page counters. The clips are a plain list, while the counters and morePage are optional.
 * A reader checks the envelope's status with isOk, walks the list, and then looks at morePage,
 * which may be empty as well as true or false.
 */
#pragma once
// Reply of "get_shorts_list": one page of the short-clips feed.
#include "model/envelope.h"

namespace clipsmodel {

// A short clip; the feed plays its "trailer_url".
struct Result {
    std::optional<qint64> id;
    std::optional<qint64> typeId;
    std::optional<qint64> videoType;
    std::optional<qint64> producerId;
    // The next three ids are text, although typeId and producerId are numbers, so comparing one
    // with a qint64 id needs a conversion first.
    std::optional<QString> categoryId;
    std::optional<QString> languageId;
    std::optional<QString> castId;
    std::optional<QString> name;
    std::optional<qint64> storageType;
    std::optional<QString> thumbnail;
    std::optional<qint64> trailerStorageType;
    std::optional<QString> trailerType;
    // May be empty, so test it before using it as a source; the record has no other video address
    // to fall back on.
    std::optional<QString> trailerUrl;
    std::optional<QString> description;
    std::optional<qint64> isTitle;
    std::optional<qint64> isComment;
    // Easy to mix up with isUserLike, which has its own key, is_user_like; assigning one leaves
    // the other as it was.
    std::optional<qint64> isLike;
    std::optional<qint64> totalView;
    std::optional<qint64> totalLike;
    std::optional<qint64> totalComment;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> isBuy;
    std::optional<qint64> isBookmark;
    std::optional<qint64> isUserLike;
    std::optional<QString> categoryName;

    // Covers the counters too, so the same clip with totalView 10 and then 11 compares as
    // different. Match on id to find a clip again.
    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("type_id", &Result::typeId),
        rec::field("video_type", &Result::videoType),
        rec::field("producer_id", &Result::producerId),
        rec::field("category_id", &Result::categoryId),
        rec::field("language_id", &Result::languageId),
        rec::field("cast_id", &Result::castId),
        rec::field("name", &Result::name),
        rec::field("storage_type", &Result::storageType),
        rec::field("thumbnail", &Result::thumbnail),
        rec::field("trailer_storage_type", &Result::trailerStorageType),
        rec::field("trailer_type", &Result::trailerType),
        rec::field("trailer_url", &Result::trailerUrl),
        rec::field("description", &Result::description),
        rec::field("is_title", &Result::isTitle),
        rec::field("is_comment", &Result::isComment),
        rec::field("is_like", &Result::isLike),
        rec::field("total_view", &Result::totalView),
        rec::field("total_like", &Result::totalLike),
        rec::field("total_comment", &Result::totalComment),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
        rec::field("is_bookmark", &Result::isBookmark),
        rec::field("is_user_like", &Result::isUserLike),
        rec::field("category_name", &Result::categoryName),
    };
};

}  // namespace clipsmodel

using ClipsModel = PagedEnvelope<clipsmodel::Result>;

REC_EXTERN(clipsmodel::Result);
REC_EXTERN(ClipsModel);
