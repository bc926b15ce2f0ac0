/*
 * Describes one intro page and wraps it in ListEnvelope to form the reply. A new JSON key needs
 * both a member and an entry in the tuple.
 */
#pragma once
// Reply of "get_onboarding_screen": the intro pages.
#include "model/envelope.h"

namespace introscreenmodel {

// No member gives a page's position, so the order of the list is the order to show the pages in
// unless a caller sorts them by some other member.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> image;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("title", &Result::title),
        rec::field("image", &Result::image),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace introscreenmodel

using IntroScreenModel = ListEnvelope<introscreenmodel::Result>;

REC_EXTERN(introscreenmodel::Result);
REC_EXTERN(IntroScreenModel);
