// The look-alike players of outside hosts and the DRM page's one-time grants.
#include <gtest/gtest.h>

#include "standin_support.h"

using namespace standintest;

namespace {

// Fetches the player pages and the clip, then takes a playback grant from the API to the license
// route. The shared server is reset before each test. The license helper posts with its own client
// and turns a failed connection into a default Reply, so callers can compare the status without a
// null check.
class HostedPages : public ::testing::Test {
protected:
    void SetUp() override { server().reset(); }
    static Reply license(const Json &body) {
        httplib::Client c("127.0.0.1", server().port());
        auto r = c.Post("/hosted/drm/license", body.dump(), "application/json");
        return r ? Reply{r->status, r->body, r->headers} : Reply{};
    }
};

TEST_F(HostedPages, LookAlikePlayersServeTheirPagesAndTheClip) {
    for (const char *path : {"/hosted/youtube/embed/aqz-KE-bpKQ", "/hosted/vimeo/video/76979871", "/hosted/drm/player"}) {
        const Reply page = get(path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_NE(page.body.find("<video id=\"player\""), std::string::npos) << path;
    }
    // An id of the wrong length, one made of letters and an unknown host.
    for (const char *path : {"/hosted/youtube/embed/short", "/hosted/vimeo/video/abc", "/hosted/elsewhere"})
        EXPECT_EQ(get(path).status, 404) << path;
    const Reply clip = get("/media/webm/clip.webm");
    ASSERT_EQ(clip.status, 200);
    EXPECT_EQ(clip.body.substr(0, 4), std::string("\x1A\x45\xDF\xA3", 4)) << "a WebM (Matroska) file";
}

TEST_F(HostedPages, AnIssuedGrantIsLicensedOnceAndNothingElseIs) {
    const Json grant = post("get_vdocipher_otp", {{"vdocipher_id", "standin-drm-0176"}}).json()["result"];
    // Each of the two wrong attempts has one correct half, so both values must match. They come
    // before the valid request, which therefore also shows that a refused attempt does not use up
    // the grant.
    EXPECT_EQ(license({{"otp", "otp-made-up"}, {"playbackInfo", grant["playbackInfo"]}}).status, 403);
    EXPECT_EQ(license({{"otp", grant["otp"]}, {"playbackInfo", "other"}}).status, 403);
    const Reply first = license({{"otp", grant["otp"]}, {"playbackInfo", grant["playbackInfo"]}});
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.json()["src"], "/media/webm/clip.webm");
    // The same pair that has just succeeded is refused the second time.
    EXPECT_EQ(license({{"otp", grant["otp"]}, {"playbackInfo", grant["playbackInfo"]}}).status, 403);
}

}  // namespace
