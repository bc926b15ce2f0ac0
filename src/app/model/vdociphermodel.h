#pragma once
// Reply of "get_vdocipher_otp": the DRM playback grant.
#include "model/envelope.h"

namespace vdociphermodel {

// The DRM playback grant for one video.
struct Result {
    std::optional<QString> otp;  // a one-time playback password: never log it
    std::optional<QString> playbackInfo;
    std::optional<QString> message;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("otp", &Result::otp),
        rec::field("playbackInfo", &Result::playbackInfo),
        rec::field("message", &Result::message),
    };
};

}  // namespace vdociphermodel

// A missing grant reads as absent and is written as {}.
using VdoCipherModel = ObjectEnvelope<vdociphermodel::Result, rec::EmptyObjectWhenAbsent>;

REC_EXTERN(vdociphermodel::Result);
REC_EXTERN(VdoCipherModel);
