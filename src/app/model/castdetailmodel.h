/*
 * Describes a cast member's reply as a list of records, even though it concerns one person, with
 * each field optional.
 */
#pragma once
// Reply of "cast_detail": a cast member.
#include "model/envelope.h"

namespace castdetailmodel {

struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> type;
    std::optional<QString> personalInfo;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    // Keys follow the reply's spelling, such as "personal_info" for personalInfo; a member left
    // out here would still count in the comparison.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("image", &Result::image),
        rec::field("type", &Result::type),
        rec::field("personal_info", &Result::personalInfo),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace castdetailmodel

using CastDetailModel = ListEnvelope<castdetailmodel::Result>;

// Pairs with the REC_INSTANTIATE lines in castdetailmodel.cpp; keep both in step.
REC_EXTERN(castdetailmodel::Result);
REC_EXTERN(CastDetailModel);
