#pragma once
// Reply of "get_language": the catalogue languages.
#include "model/envelope.h"

namespace langaugemodel {

struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("image", &Result::image),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace langaugemodel

using LangaugeModel = ListEnvelope<langaugemodel::Result>;

REC_EXTERN(langaugemodel::Result);
REC_EXTERN(LangaugeModel);
