/*
 * Ties the keys of a channel record to optional members and wraps the records in a ListEnvelope,
 * which has no page counters. A member that was never set stays empty, which is different from
 * holding 0 or an empty text.
 */
#pragma once
// Reply of "get_channel": the channels.
#include "model/envelope.h"

namespace channelmodel {

struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> portraitImg;
    std::optional<QString> landscapeImg;
    std::optional<qint64> producerId;
    std::optional<qint64> isTitle;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    // Each entry reaches its member through a pointer, so the members must be declared above this
    // tuple.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("portrait_img", &Result::portraitImg),
        rec::field("landscape_img", &Result::landscapeImg),
        rec::field("producer_id", &Result::producerId),
        rec::field("is_title", &Result::isTitle),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace channelmodel

using ChannelModel = ListEnvelope<channelmodel::Result>;

REC_EXTERN(channelmodel::Result);
REC_EXTERN(ChannelModel);
