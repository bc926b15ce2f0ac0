#pragma once
// Look-alikes of the players of outside video hosts, for the client's hosted player pages:
// an embeddable YouTube player, Vimeo's embeddable player and the DRM video service's player
// page. Each plays the stand-in's WebM clip in a video element.
//
//   GET /hosted/youtube/embed/<id>?...   the YouTube look-alike (the query is the player's)
//   GET /hosted/vimeo/video/<digits>     the Vimeo look-alike
//   GET /hosted/drm/player               the DRM page: window.velmoraDrm.start(grant) asks
//                                        POST /hosted/drm/license for the clip, which accepts an
//                                        issued grant once; window.velmoraDrm.progress() gives
//                                        {position, duration} in milliseconds
#include <optional>
#include <string>

namespace standin::hosted {

struct Page {
    int status = 200;
    std::string body;
};

// The page at `path` (a GET under "/hosted/"), or nothing.
std::optional<Page> page(const std::string &path);

// Where the clip the look-alikes play is served.
inline constexpr const char *kClipPath = "/media/webm/clip.webm";

}  // namespace standin::hosted
