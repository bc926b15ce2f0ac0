/*
 * Describes one settings row and, through ListEnvelope, the reply that carries a list of them. The
 * tuple ties each JSON key to its member.
 */
#pragma once
// Reply of "general_setting": the server settings as key/value rows.
#include "model/envelope.h"

namespace generalsettingmodel {

// A setting is found by its key text and has no member of its own, so a setting new to the server
// needs no change here. The value is text for every setting; a caller that needs a number has to
// convert it.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> key;
    std::optional<QString> value;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("key", &Result::key),
        rec::field("value", &Result::value),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace generalsettingmodel

using GeneralSettingModel = ListEnvelope<generalsettingmodel::Result>;

REC_EXTERN(generalsettingmodel::Result);
REC_EXTERN(GeneralSettingModel);
