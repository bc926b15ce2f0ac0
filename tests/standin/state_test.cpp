// Per-user state behind the operations: sign-in, watchlist, continue watching, likes, views,
// comments, device slots, parental PIN, plans, rentals, coupons and the kids profile.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "standin_support.h"

using namespace standintest;

namespace {

class StateTest : public ::testing::Test {
protected:
    void SetUp() override { server().reset(); }

    // Builds the fields that most viewer requests share and lets extra add to them or replace
    // them: passing is_kids_profile 1 overrides the 0 set here. The user is a Json because tests
    // send it both as text, "2", and as the number 0 for a signed-out viewer.
    static Json as(const Json &user, Json extra = Json::object()) {
        Json j{{"user_id", user}, {"device_id", "desk-1"}, {"is_kids_profile", 0}};
        for (auto &[k, v] : extra.items()) j[k] = v;
        return j;
    }
    // Returns the first entry of the detail reply, seen by the given user. Tests call it before
    // and after an action to see what changed in that user's flags and counts.
    static Json detail(const Json &user, int id, int videoType = 1) {
        return post("content_detail", as(user, {{"type_id", 1}, {"video_type", videoType},
                                                {"video_id", id}, {"sub_video_type", 0}}))
            .json()["result"][0];
    }
    // Sends the same body to either toggle. Likes have their address under /api/ and not under the
    // admin root, so they cannot go through post(), which always puts that root in front.
    static Json toggle(const std::string &word, const Json &user, int id) {
        const Json body{{"user_id", user}, {"sub_video_type", 0}, {"video_type", 1},
                        {"video_id", id}, {"is_kids_profile", 0}};
        if (word == "add_remove_like") {
            httplib::Client c("127.0.0.1", server().port());
            return Json::parse(c.Post("/api/add_remove_like", body.dump(), "application/json")->body);
        }
        return post(word, body).json();
    }
    static Json state() { return Json::parse(server().stateJson()); }
};

TEST_F(StateTest, PhoneSignInFindsOrCreatesTheUserAndRegistersTheDevice) {
    // All sign-ins here name the same device, pc-9, which matters for the device list checked
    // below.
    auto login = [](const std::string &mobile) {
        return post("login", Json{{"type", "1"}, {"mobile_number", mobile}, {"device_name", ""},
                                  {"device_type", "3"}, {"device_token", "tok"}, {"device_id", "pc-9"}})
            .json();
    };
    auto demo = login("+15550100");
    EXPECT_EQ(demo["result"][0]["id"], 1);
    EXPECT_EQ(demo["result"][0]["is_buy"], 1);
    auto fresh = login("+4479460000");
    const int id = fresh["result"][0]["id"];
    // Ids 1 and 2 belong to the seeded viewers, so a larger one shows that a new user was made.
    EXPECT_GT(id, 2);
    EXPECT_EQ(fresh["result"][0]["is_buy"], 0);
    // The second sign-in with this number must find the user made by the first and not create
    // another.
    EXPECT_EQ(login("+4479460000")["result"][0]["id"], id);
    auto devices = post("get_device_sync_list", Json{{"user_id", std::to_string(id)}}).json();
    // The user has signed in twice from pc-9, and the device is still listed once.
    ASSERT_EQ(devices["result"].size(), 1u);
    EXPECT_EQ(devices["result"][0]["device_id"], "pc-9");
    // The type was sent as the text "3" and comes back as a number.
    EXPECT_EQ(devices["result"][0]["device_type"], 3);
    // Neither a phone nor a Google sign-in.
    auto bad = post("login", Json{{"type", "7"}, {"mobile_number", "1"}}).json();
    EXPECT_EQ(bad["status"], 400);
    EXPECT_TRUE(bad["result"].empty());
}

TEST_F(StateTest, SignedOutViewerSeesNoPersonalFlagsAndCannotWrite) {
    auto item = detail(0, 9);  // rented by the demo viewer
    EXPECT_EQ(item["rent_buy"], 0);
    EXPECT_EQ(item["is_buy"], 0);
    // The same title does show as rented to viewer 1, so the zeros above come from being signed
    // out and not from the title.
    EXPECT_EQ(detail("1", 9)["rent_buy"], 1);
    // The refusal is in the status field of the reply body, which is what toggle() hands back.
    for (const char *word : {"add_remove_bookmark", "add_remove_like"})
        EXPECT_EQ(toggle(word, 0, 9)["status"], 400) << word;
    // Even reading the watchlist needs a signed-in user.
    EXPECT_EQ(post("get_bookmark_video", as(0, {{"page_no", 1}})).json()["status"], 400);
}

TEST_F(StateTest, BookmarkAndLikeTogglesFlipTheirFlagsAndCounts) {
    // The likes in the seed are not assumed: the count is read first, and later values are
    // compared with it.
    const Json before = detail("2", 5);
    ASSERT_EQ(before["is_bookmark"], 0);
    ASSERT_EQ(before["is_user_like"], 0);
    // The same call adds and removes. The first pair sets both flags, and the identical pair
    // further down clears them again.
    toggle("add_remove_bookmark", "2", 5);
    toggle("add_remove_like", "2", 5);
    const Json after = detail("2", 5);
    EXPECT_EQ(after["is_bookmark"], 1);
    EXPECT_EQ(after["is_user_like"], 1);
    EXPECT_EQ(after["total_like"], before["total_like"].get<int>() + 1);
    auto list = post("get_bookmark_video", as("2", {{"page_no", 1}})).json();
    // A single entry also shows that this viewer's watchlist was empty before the test.
    ASSERT_EQ(list["result"].size(), 1u);
    EXPECT_EQ(list["result"][0]["id"], 5);
    toggle("add_remove_bookmark", "2", 5);
    toggle("add_remove_like", "2", 5);
    const Json again = detail("2", 5);
    EXPECT_EQ(again["is_bookmark"], 0);
    EXPECT_EQ(again["total_like"], before["total_like"]);
    // A bookmark of a banner without id.
    auto none = post("add_remove_bookmark", Json{{"user_id", "2"}, {"sub_video_type", 0}, {"video_type", 1},
                                                 {"video_id", nullptr}, {"is_kids_profile", 0}})
                    .json();
    EXPECT_EQ(none["status"], 400);
}

TEST_F(StateTest, ContinueWatchingKeepsTheLatestPositionFirstWithItsEpisode) {
    // All values are passed as text, numbers included, while the list below is expected to return
    // the ids and stop_time as numbers.
    auto add = [](const char *video, const char *episode, const char *type, const char *stop) {
        return post("add_continue_watching",
                    Json{{"user_id", "2"}, {"video_id", video}, {"episode_id", episode},
                         {"video_type", type}, {"stop_time", stop}, {"sub_video_type", "0"},
                         {"is_kids_profile", 0}})
            .json();
    };
    // Title 4 is stored at 60000, then a show with its episode, then title 4 again at 75000. The
    // list must hold two entries and not three: the repeat replaces the old position and moves the
    // title to the front. The unknown title 999 is refused and adds nothing.
    EXPECT_EQ(add("4", "0", "1", "60000")["status"], 200);
    EXPECT_EQ(add("102", "1008", "2", "90000")["status"], 200);
    EXPECT_EQ(add("4", "0", "1", "75000")["status"], 200);
    EXPECT_EQ(add("999", "0", "1", "1")["status"], 400);
    auto list = post("get_continue_watching", as("2", {{"page_no", 1}})).json();
    ASSERT_EQ(list["result"].size(), 2u);
    EXPECT_EQ(list["result"][0]["id"], 4);
    EXPECT_EQ(list["result"][0]["stop_time"], 75000);
    // Episode "0" stands for no episode and comes back as null, whereas the show's entry carries
    // its episode as an object.
    EXPECT_TRUE(list["result"][0]["episode"].is_null());
    EXPECT_EQ(list["result"][1]["episode"]["id"], 1008);
    // The home tab opens with the row for this viewer and without it for a guest.
    auto home = [](const Json &user) {
        // Only the first row of the first page is returned, because that is where the
        // continue-watching row has to be.
        return post("section_list", Json{{"user_id", user}, {"type_id", "0"}, {"is_home_screen", "1"},
                                         {"device_id", nullptr}, {"is_kids_profile", 0}, {"page_no", 1}})
            .json()["result"][0];
    };
    EXPECT_EQ(home("2")["title"], "Continue Watching");
    // The kind the client draws a continue-watching row by (its tiles' progress bars).
    EXPECT_EQ(home("2")["video_type"], 8);
    EXPECT_NE(home(0)["title"], "Continue Watching");
}

// The client draws a row and its full list by the row's kind: 102 is a row of channels (45-high
// strips), 3 of genres, 4 of languages, 8 of clips, 2 of shows, 1 of titles.
TEST_F(StateTest, EveryRowHasTheKindOfWhatItHolds) {
    // The tabs to walk: the home tab first, then one for each type the server lists. The home tab
    // has is_home_screen "1", the others "2".
    std::vector<Json> tabs{Json{{"type_id", "0"}, {"is_home_screen", "1"}}};
    // Kept in a variable because the loop refers into it; looping over the result of a temporary
    // reply would read memory already released.
    const Json types = post("get_type", Json::object()).json();
    for (const auto &t : types["result"])
        tabs.push_back(Json{{"type_id", std::to_string(t["id"].get<int>())}, {"is_home_screen", "2"}});
    // For these three layouts the kind follows from the layout alone, so their entries are not
    // looked at.
    const std::map<std::string, int> lookupKinds{{"category", 3}, {"language", 4}, {"channel", 102}};
    int rows = 0;
    for (const Json &tab : tabs) {
        // The loop has no upper limit and ends when a page says there are no more. It therefore
        // relies on more_page becoming false on the last page.
        for (int p = 1;; ++p) {
            const Json page = post("section_list", as("2", {{"type_id", tab["type_id"]},
                                                            {"is_home_screen", tab["is_home_screen"]},
                                                            {"page_no", p}}))
                                  .json();
            for (const auto &s : page["result"]) {
                // Counted so that the check at the end can tell whether the loops had anything to
                // examine.
                ++rows;
                const std::string title = s["title"];
                const int kind = s["video_type"];
                const auto lookup = lookupKinds.find(s["screen_layout"].get<std::string>());
                if (lookup != lookupKinds.end()) {
                    EXPECT_EQ(kind, lookup->second) << title;
                    continue;
                }
                // This row has kind 8 for the way it is drawn, although it can hold titles and
                // shows. The comparison of each entry with the row's kind would fail for it, so it
                // is left out.
                if (title == "Continue Watching") {
                    EXPECT_EQ(kind, 8) << title;
                    continue;
                }
                // Whatever is neither a lookup layout nor the continue-watching row must be a row
                // of titles, shows or clips.
                EXPECT_TRUE(kind == 1 || kind == 2 || kind == 8) << title << " has kind " << kind;
                for (const auto &item : s["data"]) {
                    const int itemKind = item["video_type"];
                    // A row of kind 1 may hold shows beside titles, but no clips. Rows of kind 2
                    // or 8 must hold nothing but their own kind.
                    if (kind == 1) EXPECT_NE(itemKind, 8) << title << ": " << item["name"];
                    else EXPECT_EQ(itemKind, kind) << title << ": " << item["name"];
                }
            }
            if (!page["more_page"].get<bool>()) break;
        }
    }
    // Without this, empty replies would let the test pass with nothing checked.
    EXPECT_GT(rows, 20);
}

TEST_F(StateTest, ViewsAreCounted) {
    // The view count is read as a signed-out viewer, and the views are added as one too: counting
    // needs no sign-in.
    const long long before = detail(0, 6)["total_view"];
    // The same view is sent once with its numbers as text and once as numbers, the second time
    // also with another sub_video_type. Both forms must count, which makes two.
    post("add_video_view", Json{{"user_id", 0}, {"video_id", "6"}, {"video_type", "1"},
                                {"sub_video_type", "0"}, {"episode_id", "0"}});
    post("add_video_view", Json{{"user_id", 0}, {"video_id", 6}, {"video_type", 1},
                                {"sub_video_type", 3}, {"episode_id", 0}});
    EXPECT_EQ(detail(0, 6)["total_view"], before + 2);
}

TEST_F(StateTest, ClipCommentsThreadAndOnlyTheirAuthorsChangeThem) {
    auto add = [](const Json &body) { return post("add_comment", body).json(); };
    ASSERT_EQ(add({{"video_id", 204}, {"video_type", 8}, {"sub_video_type", 0}, {"user_id", "2"},
                   {"comment", "First!"}})["status"],
              200);
    auto page = post("get_comment", Json{{"user_id", "2"}, {"video_id", 204}, {"video_type", 8},
                                         {"sub_video_type", 0}, {"page_no", 1}})
                    .json();
    ASSERT_EQ(page["result"].size(), 1u);
    const int top = page["result"][0]["id"];
    // The request carried only the user id, so the server looked the name up itself.
    EXPECT_EQ(page["result"][0]["user_name"], "Free Viewer");
    // A comment_id in the request makes the new comment a reply to that one; without it, it starts
    // a thread.
    ASSERT_EQ(add({{"comment_id", top}, {"video_id", 204}, {"video_type", 8}, {"sub_video_type", 0},
                   {"user_id", "1"}, {"comment", "Welcome"}})["status"],
              200);
    // A comment made only of spaces counts as empty and is refused.
    EXPECT_EQ(add({{"video_id", 204}, {"video_type", 8}, {"sub_video_type", 0}, {"user_id", "1"},
                   {"comment", "   "}})["status"],
              400);
    auto replies = post("get_replay_comment", Json{{"user_id", "1"}, {"comment_id", top}, {"page_no", 1}}).json();
    ASSERT_EQ(replies["result"].size(), 1u);
    EXPECT_EQ(replies["result"][0]["is_reply"], 1);
    const int reply = replies["result"][0]["id"];
    // The reply belongs to viewer 1 and the comment above it to viewer 2. Each of them first tries
    // to change the other's and gets 400, and then the author deletes the top comment. The refused
    // deletion has to come first, since afterwards there would be nothing left to refuse.
    EXPECT_EQ(post("edit_comment", Json{{"user_id", "2"}, {"comment", "Hijack"}, {"comment_id", reply}})
                  .json()["status"],
              400);
    EXPECT_EQ(post("delete_comment", Json{{"user_id", "1"}, {"comment_id", top}}).json()["status"], 400);
    EXPECT_EQ(post("delete_comment", Json{{"user_id", "2"}, {"comment_id", top}}).json()["status"], 200);
    // The thread went with its comment.
    auto after = post("get_replay_comment", Json{{"user_id", "1"}, {"comment_id", top}, {"page_no", 1}}).json();
    EXPECT_TRUE(after["result"].empty());
}

TEST_F(StateTest, DetailCommentEndpointsListAddLikeAndDelete) {
    // These addresses work differently from the other operations: they use GET, POST and DELETE on
    // paths with ids, and report the outcome by the HTTP status. So the test calls them with its
    // own client.
    httplib::Client c("127.0.0.1", server().port());
    const std::string root = "/admin_panel/public/api";
    // The user in the query decides only whose view is returned, for example which comments have
    // is_my_comment set.
    auto list = [&](const std::string &user) {
        return Json::parse(c.Get((root + "/videos/2/comments?user_id=" + user).c_str())->body)["data"];
    };
    // The number of comments in the seed is the starting point; the test must return to it at the
    // end.
    const size_t seeded = list("1").size();
    ASSERT_GT(seeded, 0u);
    auto added = c.Post((root + "/videos/2/comments").c_str(),
                        Json{{"text", "Nice"}, {"avatar", nullptr}, {"user_id", "1"},
                             {"name", "Demo Viewer"}, {"video_id", 2}}.dump(),
                        "application/json");
    ASSERT_EQ(added->status, 201);
    const Json comment = Json::parse(added->body);
    EXPECT_EQ(comment["text"], "Nice");
    EXPECT_EQ(comment["is_my_comment"], true);
    const int id = comment["id"];
    // Answering a reply lands under the same top-level comment.
    auto reply = Json::parse(c.Post((root + "/videos/2/comments").c_str(),
                                    Json{{"text", "Re"}, {"avatar", nullptr}, {"user_id", "2"}, {"video_id", 2},
                                         {"parent_id", id}}.dump(),
                                    "application/json")->body);
    // The parent named here is itself a reply. The result must not nest deeper: both answers end
    // up in the replies of the first comment, and the top level grows by one only.
    c.Post((root + "/videos/2/comments").c_str(),
           Json{{"text", "Re re"}, {"avatar", nullptr}, {"user_id", "1"}, {"video_id", 2},
                {"parent_id", reply["id"]}}.dump(),
           "application/json");
    const Json mine = list("1");
    ASSERT_EQ(mine.size(), seeded + 1);
    // The new comment is expected at the front, ahead of the seeded ones. Later checks read [0]
    // and depend on this order.
    EXPECT_EQ(mine[0]["id"], id);
    EXPECT_EQ(mine[0]["replies"].size(), 2u);
    EXPECT_EQ(list("2")[0]["is_my_comment"], false);
    // Each call flips the like of the given user, so two calls in a row leave the comment as it
    // was.
    auto like = [&](const std::string &user) {
        return Json::parse(c.Post((root + "/comments/" + std::to_string(id) + "/like").c_str(),
                                  Json{{"comment_id", id}, {"user_id", user}}.dump(), "application/json")
                               ->body);
    };
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(like("2"), (Json{{"liked", true}, {"likes", 1}}));
    EXPECT_EQ(like("2"), (Json{{"liked", false}, {"likes", 0}}));
    // Signed out: no comment, no like.
    EXPECT_EQ(c.Post((root + "/videos/2/comments").c_str(),
                     Json{{"text", "x"}, {"avatar", nullptr}, {"user_id", ""}, {"video_id", 2}}.dump(),
                     "application/json")->status,
              401);
    auto edit = c.Post((root + "/edit_comment").c_str(), Json{{"comment_id", id}, {"text", "Nicer"}}.dump(),
                       "application/json");
    EXPECT_EQ(edit->status, 200);
    EXPECT_EQ(list("1")[0]["text"], "Nicer");
    // Deleting takes the author's name.
    const std::string one = root + "/comments/" + std::to_string(id);
    EXPECT_EQ(c.Delete(one.c_str(), Json{{"name", "Someone Else"}}.dump(), "application/json")->status, 403);
    // A null name is refused like a wrong one; it must not pass as "no name to compare".
    EXPECT_EQ(c.Delete(one.c_str(), Json{{"name", nullptr}}.dump(), "application/json")->status, 403);
    EXPECT_EQ(c.Delete(one.c_str(), Json{{"name", "Demo Viewer"}}.dump(), "application/json")->status, 200);
    // Back to the seeded number: the comment left the list together with the two replies stored
    // under it.
    EXPECT_EQ(list("1").size(), seeded);
}

TEST_F(StateTest, WatchingSlotsStopAtTheDeviceLimit) {
    // Type 1 takes a watching slot for the device and type 2 gives it back.
    auto slot = [](const char *device, int type) {
        return post("add_remove_device_watching", Json{{"user_id", "2"}, {"type", type}, {"device_id", device}})
            .json();
    };
    EXPECT_EQ(slot("a", 1)["status"], 200);
    EXPECT_EQ(slot("a", 1)["status"], 200);  // the same device again
    // The viewer's limit is one device here. As "a" holds the slot, "b" is refused until "a" has
    // given it back; asking again from "a" uses no second slot.
    const Json refused = slot("b", 1);
    EXPECT_EQ(refused["status"], 400);
    // Even a refusal carries its result as an array, so a client can read the field in the same
    // way.
    EXPECT_TRUE(refused["result"].is_array());
    EXPECT_EQ(slot("a", 2)["status"], 200);
    EXPECT_EQ(slot("b", 1)["status"], 200);
    // With two slots, "b" still holds the one taken above and "c" takes the other. That leaves
    // none for "d".
    server().setDeviceLimit(2);
    EXPECT_EQ(slot("c", 1)["status"], 200);
    EXPECT_EQ(slot("d", 1)["status"], 400);
}

TEST_F(StateTest, ParentalPinIsCheckedButNeverSentBack) {
    // The PIN is set through the profile form, which is multipart, while checking it is an
    // ordinary JSON call.
    auto update = [](const char *pin) {
        return postMultipart("/admin_panel/public/api/update_profile",
                             {{"user_id", "2", "", ""}, {"parent_control_password", pin, "", ""}})
            .json();
    };
    auto check = [](const char *pin) {
        return post("parent_control_check_password", Json{{"user_id", "2"}, {"password", pin}}).json()["status"];
    };
    EXPECT_EQ(check("2580"), 400);  // none set yet
    // A PIN with letters in it is refused.
    EXPECT_EQ(update("12ab")["status"], 400);
    EXPECT_EQ(update("2580")["status"], 200);
    EXPECT_EQ(check("2580"), 200);
    EXPECT_EQ(check("0000"), 400);
    // The reply is searched as text and not field by field, so the PIN would be found wherever it
    // appeared. The same is done with the server's state dump below.
    const std::string profile = post("get_profile", Json{{"user_id", "2"}}).body;
    EXPECT_EQ(profile.find("2580"), std::string::npos);
    EXPECT_EQ(server().stateJson().find("2580"), std::string::npos);
    // The field must still not be empty: that tells a client that a PIN exists without revealing
    // it.
    EXPECT_NE(Json::parse(profile)["result"][0]["parent_control_password"], "");
}

TEST_F(StateTest, ProfileUpdateTakesAnAvatarOrAnUploadedPicture) {
    auto update = [](httplib::MultipartFormDataItems items) {
        return postMultipart("/admin_panel/public/api/update_profile", items).json();
    };
    // With image_type 2 and plain text in the image field, the picture is chosen by avatar number.
    // Number 99 does not exist and is refused, while 3 below is accepted.
    EXPECT_EQ(update({{"user_id", "2", "", ""}, {"full_name", "Fran", "", ""}, {"image_type", "2", "", ""},
                      {"image", "99", "", ""}})["status"],
              400);
    EXPECT_EQ(update({{"user_id", "2", "", ""}, {"full_name", "Fran", "", ""}, {"image_type", "2", "", ""},
                      {"image", "3", "", ""}})["status"],
              200);
    Json p = post("get_profile", Json{{"user_id", "2"}}).json()["result"][0];
    EXPECT_EQ(p["full_name"], "Fran");
    EXPECT_EQ(p["image_type"], 2);
    // The bytes begin with the eight-byte PNG signature, and the rest is no real picture. The file
    // must come back byte for byte, so no decoding is expected of the server.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + "fake picture bytes";
    // image_type is still 2, yet this image field has a file name and is therefore an upload. The
    // upload wins: the profile then reports image_type 1 and the address of the stored file.
    EXPECT_EQ(update({{"user_id", "2", "", ""}, {"full_name", "Fran", "", ""}, {"image_type", "2", "", ""},
                      {"image", picture, "me.png", "image/png"}})["status"],
              200);
    p = post("get_profile", Json{{"user_id", "2"}}).json()["result"][0];
    EXPECT_EQ(p["image_type"], 1);
    const std::string url = p["image"];
    EXPECT_EQ(get(url.substr(server().baseUrl().size())).body, picture);
    // An encoded path that climbs out of the upload folder is answered like a file that does not
    // exist.
    EXPECT_EQ(get("/media/upload/..%2F..%2Fetc%2Fpasswd").status, 404);
}

TEST_F(StateTest, PlanPurchaseRentalAndCouponsChangeWhatTheViewerHolds) {
    // The body is taken by value so that the user can be added to it without changing what the
    // caller passed.
    auto coupon = [](Json body) {
        body["user_id"] = "2";
        return post("apply_coupon", body).json();
    };
    // discount_amount is the price left to pay and not the amount taken off: ten percent off 199
    // gives 179.1. That number has no exact binary form, hence the comparison with a tolerance,
    // whereas the 49.5 of the rental below is exact.
    auto plan = coupon({{"apply_coupon_type", "1"}, {"unique_id", "WELCOME10"}, {"package_id", "2"}});
    EXPECT_EQ(plan["result"]["total_amount"], 199.0);
    EXPECT_DOUBLE_EQ(plan["result"]["discount_amount"].get<double>(), 179.1);
    EXPECT_EQ(plan["result"]["unique_id"], "WELCOME10");
    // An unknown code is refused, and so is a known one of the wrong sort: HALFRENT works for a
    // rental below but not for a plan.
    EXPECT_EQ(coupon({{"apply_coupon_type", "1"}, {"unique_id", "NOPE"}, {"package_id", "2"}})["status"], 400);
    EXPECT_EQ(coupon({{"apply_coupon_type", "1"}, {"unique_id", "HALFRENT"}, {"package_id", "2"}})["status"], 400);
    auto rent = coupon({{"apply_coupon_type", "2"}, {"unique_id", "HALFRENT"}, {"video_id", "15"}, {"type_id", "1"},
                        {"video_type", "1"}, {"price", "99"}});
    EXPECT_EQ(rent["result"]["discount_amount"], 49.5);

    ASSERT_EQ(post("add_transaction", Json{{"user_id", "2"}, {"package_id", "2"}, {"description", "Standard"},
                                           {"price", "179.1"}, {"transaction_id", "1317216161300001"},
                                           {"unique_id", "WELCOME10"}})
                  .json()["status"],
              200);
    // The purchase shows in three places, checked in turn: the profile names the plan, the history
    // holds the transaction, and the details of a title report is_buy.
    auto profile = post("get_profile", Json{{"user_id", "2"}}).json()["result"][0];
    EXPECT_EQ(profile["is_buy"], 1);
    EXPECT_EQ(profile["package_name"], "Standard");
    auto history = post("get_transaction_list", Json{{"user_id", "2"}, {"device_id", "d"}, {"page_no", 1}}).json();
    ASSERT_EQ(history["result"].size(), 1u);
    // The price is returned as the text that was sent.
    EXPECT_EQ(history["result"][0]["price"], "179.1");
    EXPECT_EQ(history["result"][0]["unique_id"], "WELCOME10");
    EXPECT_EQ(detail("2", 2)["is_buy"], 1);
    // A package that does not exist is refused, even though the viewer already has a plan.
    EXPECT_EQ(post("add_transaction", Json{{"user_id", "2"}, {"package_id", "9"}, {"description", "x"},
                                           {"price", "1"}, {"transaction_id", "1"}})
                  .json()["status"],
              400);

    EXPECT_EQ(post("add_rent_transaction", Json{{"user_id", "2"}, {"producer_id", "1"}, {"video_id", "1"},
                                                {"price", "10"}, {"type_id", "1"}, {"sub_video_type", "0"},
                                                {"video_type", "1"}, {"transaction_id", "1"}, {"description", "x"}})
                  .json()["status"],
              400);  // not for rent
    ASSERT_EQ(post("add_rent_transaction", Json{{"user_id", "2"}, {"producer_id", "1"}, {"video_id", "15"},
                                                {"price", "49.5"}, {"type_id", "1"}, {"sub_video_type", "0"},
                                                {"video_type", "1"}, {"transaction_id", "1317"},
                                                {"description", "Blue Hour Heist"}})
                  .json()["status"],
              200);
    auto rented = post("user_rent_content_list", Json{{"user_id", "2"}, {"device_id", "d"}, {"page_no", 1}}).json();
    // Only the second attempt is listed, so the refused rental of title 1 left no record.
    ASSERT_EQ(rented["result"].size(), 1u);
    EXPECT_EQ(rented["result"][0]["id"], 15);
    EXPECT_FALSE(rented["result"][0]["rent_expiry_date"].get<std::string>().empty());
    EXPECT_EQ(detail("2", 15)["rent_buy"], 1);
}

TEST_F(StateTest, ATitleRentedAgainAfterAnEndedRentalIsAnsweredWithTheNewRental) {
    // The demo viewer's rental of title 15 ended yesterday and is still listed as rented.
    const std::string ended = detail("1", 15)["rent_expiry_date"];
    // The old date must be present, since any text compares greater than an empty one and the
    // check at the end would then prove nothing.
    ASSERT_FALSE(ended.empty());
    ASSERT_EQ(post("add_rent_transaction", Json{{"user_id", "1"}, {"producer_id", "1"}, {"video_id", "15"},
                                                {"price", "124"}, {"type_id", "1"}, {"sub_video_type", "0"},
                                                {"video_type", "1"}, {"transaction_id", "1318"},
                                                {"description", "Blue Hour Heist"}})
                  .json()["status"],
              200);
    // The viewer now has two rentals of this title, an ended one and a running one. The details
    // must be filled from the newer.
    const Json again = detail("1", 15);
    EXPECT_EQ(again["rent_buy"], 1);
    // The dates are compared as text, which is meaningful only as long as their text order is also
    // their order in time.
    EXPECT_GT(again["rent_expiry_date"].get<std::string>(), ended);
}

TEST_F(StateTest, KidsProfileSeesOnlyKidsContent) {
    const Json body{{"user_id", "1"}, {"type_id", "0"}, {"is_home_screen", "1"}, {"device_id", "d"},
                    {"is_kids_profile", 1}, {"page_no", 1}};
    auto banners = post("get_banner", body).json()["result"];
    ASSERT_FALSE(banners.empty());
    // A banner does not have to state its type, so each one is looked up by id and kind. The
    // lookup is made outside the kids profile, so it is not limited by the rule under test. Type 4
    // is the one expected for kids content.
    for (const auto &b : banners) EXPECT_EQ(detail(0, b["id"], b["video_type"])["type_id"], 4) << b["name"];
    const Json page = post("section_list", body).json();
    ASSERT_FALSE(page["result"].empty());
    for (const auto &s : page["result"]) {
        // Rows of clips are not held to the type rule.
        if (s["screen_layout"] == "shorts") continue;
        for (const auto &item : s["data"]) {
            if (item["video_type"].is_null()) continue;  // a genre, language or channel entry
            EXPECT_EQ(item["type_id"], 4) << s["title"] << ": " << item["name"];
        }
    }
    // The is_kids_profile given here replaces the 0 that as() puts in. The title is asked for
    // directly, so the rule must hold for details and not only for lists.
    EXPECT_EQ(post("content_detail", as("1", {{"type_id", 1}, {"video_type", 1}, {"video_id", 1},
                                              {"sub_video_type", 0}, {"is_kids_profile", 1}}))
                  .json()["status"],
              400);
}

TEST_F(StateTest, DeviceSignOutMustNameTheRecordItSignsOut) {
    // The record number is right, but the token and the device id belong to no such record.
    // Knowing the number alone is not enough to sign a device out.
    const Json wrong{{"device_sync_id", 1}, {"device_type", 4}, {"device_token", ""}, {"device_id", "other"}};
    EXPECT_EQ(post("logout_device_sync", wrong).json()["status"], 400);
    const Json right{{"device_sync_id", 1}, {"device_type", 4}, {"device_token", "push-token-living-room"},
                     {"device_id", "tv-demo-living-room"}};
    EXPECT_EQ(post("logout_device_sync", right).json()["status"], 200);
    // That was the viewer's only device, so the list is empty afterwards.
    EXPECT_TRUE(post("get_device_sync_list", Json{{"user_id", "1"}}).json()["result"].empty());
}

TEST_F(StateTest, ShortsFeedStartsWithTheAskedClipAndPages) {
    auto page = [](Json body) { return post("get_shorts_list", body).json(); };
    // Naming a clip in shorts_id puts it at the head of the first page; the rest of the feed
    // follows in further pages.
    auto first = page({{"user_id", "1"}, {"shorts_id", 210}, {"page_no", 1}});
    EXPECT_EQ(first["result"][0]["id"], 210);
    EXPECT_EQ(first["more_page"], true);
    // Without shorts_id the feed is simply paged, and the second page is its last.
    auto plain = page({{"user_id", "1"}, {"page_no", 2}});
    EXPECT_EQ(plain["current_page"], 2);
    EXPECT_EQ(plain["more_page"], false);
    for (const auto &clip : first["result"]) EXPECT_EQ(clip["video_type"], 8);
}

TEST_F(StateTest, SearchFindsTitlesByName) {
    // The search text is in lower case and matches at the end of one title and at the start of the
    // other, so neither case nor position may matter.
    auto hits = post("search_content", Json{{"name", "harbor"}, {"user_id", 0}, {"device_id", nullptr},
                                            {"is_kids_profile", 0}, {"page_no", 1}})
                    .json()["result"];
    // Gathering the names in a set makes the comparison independent of the order of the hits,
    // while an extra or missing title still fails it.
    std::set<std::string> names;
    for (const auto &h : hits) names.insert(h["name"]);
    EXPECT_EQ(names, (std::set<std::string>{"Glass Harbor", "Harbor Lights"}));
}

}  // namespace
