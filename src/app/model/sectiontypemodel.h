/*
 * Maps each row of the reply to a record whose `fields` table ties a JSON key to a member, and
 * wraps the rows in the shared list envelope. Every member is optional, so a reader has to decide
 * what an absent value means.
 */
#pragma once
// Reply of "get_type": the content types shown as home tabs.
#include "model/envelope.h"

namespace sectiontypemodel {

struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> type;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("type", &Result::type),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace sectiontypemodel

using SectionTypeModel = ListEnvelope<sectiontypemodel::Result>;

REC_EXTERN(sectiontypemodel::Result);
REC_EXTERN(SectionTypeModel);
