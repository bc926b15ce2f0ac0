/*
 * Describes one social link row as a record of optional members and wraps the rows in the shared
 * list envelope.
 */
#pragma once
// Reply of "get_social_link": the service's social links.
#include "model/envelope.h"

namespace sociallinkmodel {

struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> url;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    // Ties each JSON key to its member. A member added to the struct takes part in == at once, but
    // has a JSON key only when it also gets a row here.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("image", &Result::image),
        rec::field("url", &Result::url),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace sociallinkmodel

using SocialLinkModel = ListEnvelope<sociallinkmodel::Result>;

REC_EXTERN(sociallinkmodel::Result);
REC_EXTERN(SocialLinkModel);
