#include "operations.h"

#include "standin_support.h"

namespace standintest {

namespace {

const Json kUser = "1";
const std::string kDevice = "desk-1";

Json common(Json extra = Json::object()) {
    Json j{{"user_id", kUser}, {"device_id", kDevice}, {"is_kids_profile", 0}};
    for (auto &[k, v] : extra.items()) j[k] = v;
    return j;
}

}  // namespace

std::vector<Op> operations() {
    auto ids = [](int type, int videoType, int id) {
        return Json{{"type_id", type}, {"video_type", videoType}, {"video_id", id},
                    {"sub_video_type", 0}};
    };
    using B = Op;
    return {
        // Home.
        {"get_type", "", B::JsonBody, {{"user_id", kUser}, {"device_id", kDevice}}, {}, Shape::List, "type"},
        {"get_banner", "", B::JsonBody,
         {{"user_id", kUser}, {"type_id", "0"}, {"is_home_screen", "1"}, {"device_id", kDevice}, {"is_kids_profile", 0}},
         {}, Shape::List, "banner"},
        {"section_list", "", B::JsonBody,
         {{"user_id", kUser}, {"type_id", "0"}, {"is_home_screen", "1"}, {"device_id", kDevice},
          {"is_kids_profile", 0}, {"page_no", 1}},
         {}, Shape::Paged, "section"},
        // Catalogue and app content.
        {"general_setting", "", B::NoBody, {}, {}, Shape::List, "setting"},
        {"get_onboarding_screen", "", B::NoBody, {}, {}, Shape::List, "intro"},
        {"get_pages", "", B::NoBody, {}, {}, Shape::List, "page"},
        {"get_social_link", "", B::NoBody, {}, {}, Shape::List, "social"},
        {"get_language", "", B::NoBody, {}, {}, Shape::List, "lookup"},
        {"get_channel", "", B::NoBody, {}, {}, Shape::List, "channel"},
        {"get_category", "", B::NoBody, {}, {}, Shape::Genres, "lookup"},
        {"content_detail", "", B::JsonBody, common(ids(2, 2, 101)), {}, Shape::List, "detail"},
        {"get_releted_content", "", B::JsonBody, common([&] { auto j = ids(1, 1, 1); j["page_no"] = 1; return j; }()),
         {}, Shape::Paged, "related"},
        {"search_content", "", B::JsonBody, common({{"name", "the"}, {"page_no", 1}}), {}, Shape::Paged, "search"},
        {"section_detail", "", B::JsonBody, common({{"section_id", 2}, {"page_no", 1}}), {}, Shape::Paged, "sectiondetail"},
        {"content_by_channel", "", B::JsonBody, common({{"channel_id", 1}, {"page_no", 1}}), {}, Shape::Paged, "watchlist"},
        {"content_by_language", "", B::JsonBody, common({{"language_id", 1}, {"page_no", 1}}), {}, Shape::Paged, "watchlist"},
        {"content_by_category", "", B::JsonBody, common({{"category_id", 2}, {"page_no", 1}}), {}, Shape::Paged, "watchlist"},
        {"content_by_cast", "", B::JsonBody, common({{"cast_id", 1}, {"page_no", 1}}), {}, Shape::Paged, "watchlist"},
        {"cast_detail", "", B::JsonBody, {{"cast_id", 3}}, {}, Shape::List, "castdetail"},
        {"rent_content_list", "", B::JsonBody, {{"user_id", kUser}, {"device_id", kDevice}, {"type", "1"}, {"page_no", 1}},
         {}, Shape::Paged, "rent"},
        {"get_shorts_list", "", B::JsonBody, {{"user_id", kUser}, {"shorts_id", 203}, {"page_no", 1}}, {}, Shape::Paged, "clip"},
        {"get_shorts_episode", "", B::JsonBody,
         common({{"season_id", 0}, {"shorts_id", 201}, {"page_no", 1}}), {}, Shape::List, "clipepisode"},
        {"get_video_by_season_id", "", B::JsonBody, common({{"season_id", 11}, {"show_id", 101}, {"page_no", 1}}),
         {}, Shape::Paged, "seasonepisode"},
        // Engagement.
        {"add_video_view", "", B::JsonBody,
         {{"user_id", kUser}, {"video_id", "1"}, {"video_type", "1"}, {"sub_video_type", "0"}, {"episode_id", "0"}},
         {}, Shape::Status, ""},
        {"get_bookmark_video", "", B::JsonBody, common({{"page_no", 1}}), {}, Shape::Paged, "watchlist"},
        {"get_continue_watching", "", B::JsonBody, common({{"page_no", 1}}), {}, Shape::Paged, "continue"},
        {"add_continue_watching", "", B::JsonBody,
         {{"user_id", kUser}, {"video_id", "2"}, {"episode_id", "0"}, {"video_type", "1"},
          {"stop_time", "120000"}, {"sub_video_type", "0"}, {"is_kids_profile", 0}},
         {}, Shape::Status, ""},
        {"get_comment", "", B::JsonBody,
         {{"user_id", kUser}, {"video_id", 201}, {"video_type", 8}, {"sub_video_type", 0}, {"page_no", 1}},
         {}, Shape::Paged, "comment"},
        {"get_replay_comment", "", B::JsonBody, {{"user_id", kUser}, {"comment_id", 1}, {"page_no", 1}},
         {}, Shape::Paged, "comment"},
        {"add_comment", "", B::JsonBody,
         {{"video_id", 201}, {"video_type", 8}, {"sub_video_type", 0}, {"user_id", kUser}, {"comment", "Great clip"}},
         {}, Shape::Status, ""},
        {"edit_comment", "", B::JsonBody, {{"user_id", kUser}, {"comment", "Edited"}, {"comment_id", 0}},
         {}, Shape::Status, ""},
        {"delete_comment", "", B::JsonBody, {{"user_id", kUser}, {"comment_id", 0}}, {}, Shape::Status, ""},
        {"add_remove_like", "/api/add_remove_like", B::JsonBody,
         {{"user_id", kUser}, {"sub_video_type", 0}, {"video_type", 1}, {"video_id", 2}, {"is_kids_profile", 0}},
         {}, Shape::Status, ""},
        {"add_remove_bookmark", "", B::JsonBody,
         {{"user_id", kUser}, {"sub_video_type", 0}, {"video_type", 1}, {"video_id", 2}, {"is_kids_profile", 0}},
         {}, Shape::Status, ""},
        {"add_remove_device_watching", "", B::JsonBody, {{"user_id", kUser}, {"type", 1}, {"device_id", kDevice}},
         {}, Shape::List, "device"},
        {"get_vdocipher_otp", "", B::JsonBody, {{"vdocipher_id", "abc123"}}, {}, Shape::Object, "vdocipher"},
        // Account.
        {"get_profile", "", B::JsonBody, {{"user_id", kUser}}, {}, Shape::List, "profile"},
        {"get_device_sync_list", "", B::JsonBody, {{"user_id", kUser}}, {}, Shape::List, "device"},
        {"logout_device_sync", "", B::JsonBody,
         {{"device_sync_id", 1}, {"device_type", 4}, {"device_token", "push-token-living-room"},
          {"device_id", "tv-demo-living-room"}},
         {}, Shape::Status, ""},
        {"tv_login", "", B::JsonBody, {{"user_id", kUser}, {"unique_code", "123456"}}, {}, Shape::List, "login"},
        {"login", "", B::JsonBody,
         {{"type", "1"}, {"mobile_number", "+15550100"}, {"device_name", ""}, {"device_type", "3"},
          {"device_token", "tok"}, {"device_id", kDevice}},
         {}, Shape::List, "login"},
        {"login", "", B::Multipart, {},
         {{"type", "2", "", ""}, {"email", "free@velmora.example", "", ""}, {"mobile_number", "", "", ""},
          {"full_name", "Free Viewer", "", ""}, {"device_name", "", "", ""}, {"device_type", "2", "", ""},
          {"device_token", "windows_device", "", ""}, {"device_id", kDevice, "", ""}},
         Shape::List, "login"},
        {"update_profile", "", B::Multipart, {},
         {{"user_id", "1", "", ""}, {"full_name", "Demo Viewer", "", ""}, {"email", "demo@velmora.example", "", ""},
          {"image_type", "2", "", ""}, {"image", "3", "", ""}},
         Shape::Status, ""},
        {"update_profile", "", B::Multipart, {},
         {{"user_id", "1", "", ""}, {"parent_control_password", "2468", "", ""}}, Shape::Status, ""},
        {"update_profile", "", B::Multipart, {},
         {{"user_id", "1", "", ""}, {"parent_control_status", "1", "", ""}}, Shape::Status, ""},
        {"update_profile", "", B::Multipart, {},
         {{"user_id", "1", "", ""}, {"full_name", "Demo Viewer", "", ""}, {"email", "demo@velmora.example", "", ""},
          {"mobile_number", "+15550100", "", ""}},
         Shape::Status, ""},
        {"add_remove_kids_mode", "", B::JsonBody, {{"user_id", kUser}, {"kids_mode", "1"}, {"device_id", kDevice}},
         {}, Shape::Status, ""},
        {"parent_control_check_password", "", B::JsonBody, {{"user_id", kUser}, {"password", "2468"}},
         {}, Shape::Status, ""},
        {"get_avatar", "", B::EmptyObject, {}, {}, Shape::List, "avatar"},
        // Plans and payments.
        {"get_package", "", B::JsonBody, {{"user_id", kUser}, {"device_id", kDevice}}, {}, Shape::List, "plan"},
        {"get_transaction_list", "", B::JsonBody, {{"user_id", kUser}, {"device_id", kDevice}, {"page_no", 1}},
         {}, Shape::Paged, "history"},
        {"user_rent_content_list", "", B::JsonBody, {{"user_id", kUser}, {"device_id", kDevice}, {"page_no", 1}},
         {}, Shape::Paged, "rent"},
        {"get_payment_option", "", B::NoBody, {}, {}, Shape::Object, "paymentoption"},
        {"add_transaction", "", B::JsonBody,
         {{"user_id", kUser}, {"package_id", "1"}, {"description", "Basic"}, {"price", "89.1"},
          {"transaction_id", "131741616131234"}, {"unique_id", "WELCOME10"}},
         {}, Shape::Status, ""},
        {"add_rent_transaction", "", B::JsonBody,
         {{"user_id", kUser}, {"producer_id", "1"}, {"video_id", "3"}, {"price", "49"}, {"type_id", "1"},
          {"sub_video_type", "0"}, {"video_type", "1"}, {"transaction_id", "131741616130001"},
          {"description", "Paper Kingdoms"}},
         {}, Shape::Status, ""},
        {"apply_coupon", "", B::JsonBody,
         {{"user_id", kUser}, {"apply_coupon_type", "1"}, {"unique_id", "WELCOME10"}, {"package_id", "2"}},
         {}, Shape::Object, "coupon"},
        {"apply_coupon", "", B::JsonBody,
         {{"user_id", kUser}, {"apply_coupon_type", "2"}, {"unique_id", "HALFRENT"}, {"video_id", "3"},
          {"type_id", "1"}, {"video_type", "1"}, {"price", "99"}},
         {}, Shape::Object, "coupon"},
    };
}


std::string send(Op op) {
    if (op.word == "get_shorts_episode") {
        const Json detail = post("content_detail", common({{"type_id", 1}, {"video_type", 8}, {"video_id", 201},
                                                           {"sub_video_type", 0}}))
                                .json();
        op.json["season_id"] = detail["result"][0]["season"][0]["id"];
    }
    if (op.word == "edit_comment" || op.word == "delete_comment") {
        const Json page = post("get_comment", Json{{"user_id", kUser}, {"video_id", 201}, {"video_type", 8},
                                                   {"sub_video_type", 0}, {"page_no", 1}})
                              .json();
        for (const auto &c : page["result"])
            if (c["user_id"] == 1) op.json["comment_id"] = c["id"];
    }
    const std::string path = op.path.empty() ? "/admin_panel/public/api/" + op.word : op.path;
    httplib::Client c("127.0.0.1", server().port());
    auto r = [&] {
        switch (op.body) {
        case Op::NoBody: return c.Post(path.c_str());
        case Op::EmptyObject: return c.Post(path.c_str(), "{}", "application/json");
        case Op::Multipart: return c.Post(path.c_str(), op.form);
        case Op::JsonBody: break;
        }
        return c.Post(path.c_str(), op.json.dump(), "application/json");
    }();
    return r ? r->body : std::string();
}

}  // namespace standintest
