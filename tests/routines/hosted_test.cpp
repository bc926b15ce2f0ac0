// The stand-in's titles of every hosting kind and its web player page, as the players meet them.
#include <nlohmann/json.hpp>
#include <set>

#include "support.h"
#include "webservice/httpclient.h"

namespace routinestest {
namespace {

using Json = nlohmann::json;

class HostedTitlesTest : public ::testing::Test {
protected:
    void SetUp() override { server().reset(); }
    static QUrl at(const std::string &path) { return QUrl(QString::fromStdString(server().baseUrl() + path)); }
    static Json post(const std::string &word, const Json &body) {
        const HttpReply reply = core::runTask(HttpClient::post(
            QUrl(QString::fromStdString(server().apiRoot() + word)), QByteArray::fromStdString(body.dump()),
            "application/json"));
        return Json::parse(reply.body.toStdString());
    }
};

TEST_F(HostedTitlesTest, EachHostingKindHasATitleWithItsAddresses) {
    const std::string base = server().baseUrl();
    struct Case {
        int id;
        const char *uploadType;
        std::string video320;
        std::string video1080;
    };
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
        const Json reply = post("content_detail", Json{{"user_id", "1"}, {"device_id", "desk-1"}, {"is_kids_profile", 0},
                                                       {"type_id", 1}, {"video_type", 1}, {"video_id", c.id},
                                                       {"sub_video_type", 0}});
        ASSERT_FALSE(reply["result"].empty());
        const Json &detail = reply["result"][0];
        EXPECT_EQ(detail["video_upload_type"], c.uploadType);
        EXPECT_EQ(detail["video_320"], c.video320);
        EXPECT_EQ(detail["video_1080"], c.video1080);
        EXPECT_EQ(detail["is_premium"], 0);
        EXPECT_EQ(detail["is_rent"], 0);
    }
}

TEST_F(HostedTitlesTest, TheWebPlayerAndEmbedPagesPlayASeededVideo) {
    for (const char *path : {"/admin_panel/player/42", "/admin_panel/player/1001", "/embed/177"}) {
        SCOPED_TRACE(path);
        const HttpReply page = core::runTask(HttpClient::get(at(path)));
        EXPECT_EQ(page.status, 200);
        EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
        EXPECT_TRUE(page.body.contains("<video"));
        EXPECT_TRUE(page.body.contains("/media/video/480.mp4"));
    }
    EXPECT_EQ(core::runTask(HttpClient::get(at("/admin_panel/player/x1"))).status, 404);
}

TEST_F(HostedTitlesTest, TheHomeTabLeavesThemOut) {
    std::set<int> shown;
    for (int page = 1;; ++page) {
        const Json reply = post("section_list", Json{{"user_id", 0}, {"type_id", "0"}, {"is_home_screen", "1"},
                                                     {"device_id", nullptr}, {"is_kids_profile", 0}, {"page_no", page}});
        ASSERT_EQ(reply["status"], 200);
        for (const Json &section : reply["result"])
            for (const Json &item : section["data"]) shown.insert(item["id"].get<int>());
        if (!reply["more_page"].get<bool>()) break;
        ASSERT_LT(page, 50);
    }
    ASSERT_FALSE(shown.empty());
    for (int id = 171; id <= 178; ++id) EXPECT_FALSE(shown.count(id)) << id;
}

}  // namespace
}  // namespace routinestest
