/*
 * Describes one avatar entry and its list reply as records, with a table tying each reply key to a
 * member.
 */
#pragma once
// Reply of "get_avatar": the built-in avatars.
#include "model/envelope.h"

namespace avatarmodel {

struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    // A new member needs its own entry here, as with "created_at" and createdAt; the defaulted
    // comparison picks it up by itself.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("image", &Result::image),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace avatarmodel

using AvatarModel = ListEnvelope<avatarmodel::Result>;

REC_EXTERN(avatarmodel::Result);
REC_EXTERN(AvatarModel);
