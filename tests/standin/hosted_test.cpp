// The seeded titles of every hosting kind, and the web player page that plays embeds.
#include <gtest/gtest.h>

#include <set>

#include "standin_support.h"

using namespace standintest;

namespace {

// Reads the titles 171 to 178 back through the API, opens the pages that play videos, and walks
// the home sections to see that none of these titles appears there. The tests share one server,
// reached through the post and get helpers. detailOf sends a complete detail request and hands
// back the first result.
Json detailOf(int id) {
    const Json body{{"user_id", "1"},   {"device_id", "desk-1"}, {"is_kids_profile", 0},
                    {"type_id", 1},     {"video_type", 1},       {"video_id", id},
                    {"sub_video_type", 0}};
    const Json reply = post("content_detail", body).json();
    // An empty result list gives a null value instead of an access to a missing element; the
    // caller's is_object check then reports the title as absent.
    return reply["result"].empty() ? Json() : reply["result"][0];
}

TEST(HostedTitles, EachHostingKindHasATitleWithItsAddresses) {
    const std::string base = server().baseUrl();
    struct Case {
        int id;
        const char *uploadType;
        std::string video320;
        std::string video1080;
    };
    // The upload type alone does not tell what the address is: "external" stands for a media file,
    // a player page and a short link. Title 178 has its address in video_1080, as iframe markup
    // with two leading spaces, and the exact comparison requires those spaces to be kept.
    const Case cases[] = {
        {171, "youtube", "https://www.youtube.com/watch?v=aqz-KE-bpKQ", ""},
        {172, "vimeo", "https://vimeo.com/76979871", ""},
        {173, "external", base + "/media/video/320.mp4", base + "/media/video/1080.mp4"},
        {174, "external", "https://player.vimeo.com/video/76979871", ""},
        {175, "external", "https://youtu.be/aqz-KE-bpKQ", ""},
        {176, "vdocipher_id", "standin-drm-0176", ""},
        {177, "embed_url", base + "/embed/177", ""},
        {178, "server_video", "", "  <iframe src=\"" + base + "/embed/178\" allowfullscreen></iframe>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const Json detail = detailOf(c.id);
        ASSERT_TRUE(detail.is_object());
        EXPECT_EQ(detail["video_upload_type"], c.uploadType);
        EXPECT_EQ(detail["video_320"], c.video320);
        EXPECT_EQ(detail["video_1080"], c.video1080);
        EXPECT_EQ(detail["is_premium"], 0);
        EXPECT_EQ(detail["is_rent"], 0);
    }
}

TEST(HostedTitles, TheWebPlayerAndEmbedPagesPlayASeededVideo) {
    for (const char *path : {"/admin_panel/player/42", "/admin_panel/player/1001", "/embed/177"}) {
        SCOPED_TRACE(path);
        const Reply page = get(path);
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);
        EXPECT_NE(page.body.find("<video"), std::string::npos);
        EXPECT_NE(page.body.find("/media/video/480.mp4"), std::string::npos);
        // Finding the address in the page is not enough; the file behind it has to be served too.
        EXPECT_EQ(get("/media/video/480.mp4").status, 200);
    }
    // A missing id and one that is not a number are both refused.
    EXPECT_EQ(get("/admin_panel/player/").status, 404);
    EXPECT_EQ(get("/admin_panel/player/x1").status, 404);
}

TEST(HostedTitles, TheHomeTabLeavesThemOut) {
    std::set<int> shown;
    for (int page = 1;; ++page) {
        const Json reply = post("section_list", Json{{"user_id", 0}, {"type_id", "0"}, {"is_home_screen", "1"},
                                                     {"device_id", nullptr}, {"is_kids_profile", 0}, {"page_no", page}})
                               .json();
        ASSERT_EQ(reply["status"], 200);
        // One title may stand in several sections, so the ids are gathered in a set.
        for (const Json &section : reply["result"])
            for (const Json &item : section["data"]) shown.insert(item["id"].get<int>());
        if (!reply["more_page"].get<bool>()) break;
        // Bounds the walk: if page 50 still announces another page, the test fails instead of
        // looping on.
        ASSERT_LT(page, 50);
    }
    // Without any titles the check below would pass without having tested anything.
    ASSERT_FALSE(shown.empty());
    for (int id = 171; id <= 178; ++id) EXPECT_FALSE(shown.count(id)) << id;
}

}  // namespace
