/*
 * Builds complete HTML documents for a fixed set of GET paths and keeps no state between requests.
 * page() matches the path and picks a builder, and the builders pass their markup and script
 * through document(). The embed pages name the clip in their markup, while the DRM page starts
 * with an empty video element and gets its source only after its script has posted a grant.
 */
#include "hostedpages.h"

#include <regex>

namespace standin::hosted {

namespace {

// Arguments go in unescaped, so callers must pass valid HTML and script. The script follows the
// body, so it finds the elements already parsed.
std::string document(const std::string &title, const std::string &body, const std::string &script) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>html,body{margin:0;height:100%;background:#000;overflow:hidden}"
           "video{width:100%;height:100%;background:#000}"
           "#note{position:absolute;left:0;right:0;top:45%;color:#ccc;font:16px sans-serif;"
           "text-align:center}</style></head><body>" +
           body + "<script>" + script + "</script></body></html>";
}

// A player that starts by itself; `ready` tells a script that the page has its player.
std::string lookAlike(const std::string &title) {
    return document(title,
                    std::string("<video id=\"player\" src=\"") + kClipPath +
                        "\" controls autoplay playsinline loop></video>",
                    "window.player = { ready: true,"
                    " play: function () { return document.getElementById('player').play(); },"
                    " currentTime: function () { return document.getElementById('player').currentTime; } };");
}

// start() returns true once the request is under way; a refusal shows up later in the note.
// `started` is never reset, so a second call returns false even after a refusal. The seek waits
// for the metadata: startMs 90000 becomes 90 seconds. Before that the duration is NaN, which
// progress() reports as 0.
std::string drmPage() {
    return document(
        "Protected player", "<video id=\"player\" controls playsinline></video><div id=\"note\"></div>",
        "(function () {"
        " var video = document.getElementById('player');"
        " var note = document.getElementById('note');"
        " var started = false;"
        " window.velmoraDrm = {"
        "  start: function (grant) {"
        "   if (started || !grant || typeof grant.otp !== 'string' || !grant.otp) return false;"
        "   started = true;"
        "   fetch('/hosted/drm/license', { method: 'POST', headers: { 'Content-Type': 'application/json' },"
        "     body: JSON.stringify({ otp: grant.otp, playbackInfo: grant.playbackInfo }) })"
        "    .then(function (r) { return r.json(); })"
        "    .then(function (answer) {"
        "      if (answer.status !== 200) { note.textContent = answer.message || 'Refused'; return; }"
        "      video.src = answer.src;"
        "      video.addEventListener('loadedmetadata', function () {"
        "        video.currentTime = (grant.startMs || 0) / 1000; }, { once: true });"
        "      if (grant.autoplay) video.play(); })"
        "    .catch(function () { note.textContent = 'Refused'; });"
        "   return true; },"
        "  progress: function () {"
        "   return { position: Math.floor(video.currentTime * 1000),"
        "            duration: isFinite(video.duration) ? Math.floor(video.duration * 1000) : 0 }; } };"
        "})();");
}

}  // namespace

// The whole path must match, so a query string has to be cut off before the call. The patterns
// also keep HTML characters out of the title.
std::optional<Page> page(const std::string &path) {
    static const std::regex youtube(R"(^/hosted/youtube/embed/([A-Za-z0-9_-]{11})$)");
    static const std::regex vimeo(R"(^/hosted/vimeo/video/(\d{1,12})$)");
    std::smatch m;
    if (std::regex_match(path, m, youtube)) return Page{200, lookAlike("YouTube look-alike " + m[1].str())};
    if (std::regex_match(path, m, vimeo)) return Page{200, lookAlike("Vimeo look-alike " + m[1].str())};
    if (path == "/hosted/drm/player") return Page{200, drmPage()};
    return std::nullopt;
}

}  // namespace standin::hosted
