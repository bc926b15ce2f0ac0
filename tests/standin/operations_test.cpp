// Every backend operation, posted with the body its client sends, answers 200 with the envelope
// shape of its reply and every record key in its JSON kind.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "common/testsupport.h"
#include "operations.h"
#include "standin_support.h"

using namespace standintest;

namespace {

// Kinds: i integer, s text, b boolean, o object, l list of objects, d real number written with a
// fraction, n any number, a anything. A value may also be null (absent).
using Schema = std::vector<std::pair<std::string, char>>;

Schema parse(const std::string &spec) {
    Schema out;
    std::istringstream in(spec);
    std::string item;
    while (in >> item) {
        const auto colon = item.rfind(':');
        out.emplace_back(item.substr(0, colon), item[colon + 1]);
    }
    return out;
}

const std::string kCore =
    "id:i type_id:i video_type:i sub_video_type:i channel_id:i producer_id:i category_id:s "
    "language_id:s cast_id:s name:s thumbnail:s landscape:s description:s release_date:s "
    "trailer_type:s trailer_url:s video_upload_type:s video_320:s video_480:s video_720:s "
    "video_1080:s video_extension:s video_duration:i subtitle_type:s subtitle_lang_1:s "
    "subtitle_1:s subtitle_lang_2:s subtitle_2:s subtitle_lang_3:s subtitle_3:s is_premium:i "
    "is_title:i is_download:i is_rent:i total_view:i price:i rent_day:i rent_price_id:i "
    "android_product_package:s ios_product_package:s web_price_id:s status:i created_at:s "
    "updated_at:s ";
const std::string kEpisode =
    "id:i show_id:i season_id:i name:s storage_type:i thumbnail:s landscape:s description:s "
    "video_storage_type:i video_upload_type:s video_320:s video_480:s video_720:s video_1080:s "
    "video_extension:s video_duration:i subtitle_storage_type:i subtitle_type:s "
    "subtitle_lang_1:s subtitle_1:s subtitle_lang_2:s subtitle_2:s subtitle_lang_3:s "
    "subtitle_3:s is_premium:i is_title:i is_download:i total_view:i sortable:i status:i "
    "created_at:s updated_at:s";

// The record classes, with the nested records their object and list keys hold.
const std::map<std::string, std::string> &schemas() {
    static const std::map<std::string, std::string> s = {
        {"type", "id:i name:s type:i created_at:s updated_at:s"},
        {"banner", kCore + "trailer_storage_type:i is_comment:i is_like:i total_like:i is_buy:i "
                           "rent_buy:i is_bookmark:i total_language:i category_name:s storage_type:i"},
        {"section",
         "id:i section_type:i is_home_screen:i video_type:i sub_video_type:i type_id:i title:s "
         "short_title:s screen_layout:s category_id:i language_id:i channel_id:i content_ids:s "
         "order_by_upload:i order_by_like:i order_by_view:i premium_video:i rent_video:i "
         "no_of_content:i view_all:i is_title:i sortable:i status:i created_at:s updated_at:s "
         "data:l"},
        {"section.data", kCore + "is_buy:i rent_buy:i is_bookmark:i stop_time:i category_name:s "
                                 "image:s portrait_img:s landscape_img:s episode:o storage_type:i "
                                 "sort_order:i trailer_storage_type:i video_storage_type:i "
                                 "subtitle_storage_type:i"},
        {"episode", kEpisode},
        {"detail", kCore + "storage_type:i trailer_storage_type:i is_like:i is_comment:i "
                           "total_like:i total_comment:i rent_expiry_date:s is_buy:i rent_buy:i "
                           "is_bookmark:i is_user_like:i stop_time:i category_name:s "
                           "language_name:s video_storage_type:i subtitle_storage_type:i cast:l "
                           "season:l"},
        {"detail.cast",
         "id:i name:s image:s type:s personal_info:s status:i storage_type:i created_at:s "
         "updated_at:s"},
        {"detail.season", "id:i name:s status:i sort_order:i created_at:s updated_at:s"},
        {"related", kCore},
        {"watchlist", kCore + "is_buy:i rent_buy:i is_bookmark:i stop_time:i"},
        {"continue", kCore + "is_buy:i rent_buy:i is_bookmark:i stop_time:i category_name:s "
                             "episode:o"},
        {"sectiondetail",
         kCore + "storage_type:i trailer_storage_type:i is_comment:i is_like:i total_like:i "
                 "is_buy:i rent_buy:i rent_expiry_date:s is_bookmark:i stop_time:i "
                 "video_storage_type:i subtitle_storage_type:i portrait_img:s landscape_img:s "
                 "image:s sort_order:i"},
        {"search", kCore + "image:s portrait_img:s landscape_img:s"},
        {"rent", kCore + "rent_expiry_date:s"},
        {"clip",
         "id:i type_id:i video_type:i producer_id:i category_id:s language_id:s cast_id:s name:s "
         "storage_type:i thumbnail:s trailer_storage_type:i trailer_type:s trailer_url:s "
         "description:s is_title:i is_comment:i is_like:i total_view:i total_like:i "
         "total_comment:i status:i created_at:s updated_at:s is_buy:i is_bookmark:i "
         "is_user_like:i category_name:s"},
        {"clipepisode",
         "id:i show_id:i season_id:i name:s storage_type:i thumbnail:s description:s "
         "video_storage_type:i video_upload_type:s video_320:s video_duration:i is_premium:i "
         "is_title:i is_comment:i is_like:i total_view:i total_like:i sort_order:i status:i "
         "created_at:s updated_at:s is_buy:i is_user_like:i"},
        {"seasonepisode",
         "id:i show_id:i season_id:i name:s thumbnail:s landscape:s description:s "
         "video_upload_type:s video_320:s video_480:s video_720:s video_1080:s video_extension:s "
         "video_duration:i stop_time:i subtitle_type:s subtitle_lang_1:s subtitle_1:s "
         "subtitle_lang_2:s subtitle_2:s subtitle_lang_3:s subtitle_3:s is_premium:i is_title:i "
         "is_download:i total_view:i sortable:i status:i created_at:s updated_at:s is_buy:i "
         "is_rent:i rent_buy:i"},
        {"comment",
         "id:i comment_id:i user_id:i video_type:i sub_video_type:i video_id:i comment:s "
         "status:i created_at:s updated_at:s user_name:s user_image:s is_reply:i total_reply:i"},
        {"vdocipher", "otp:s playbackInfo:s message:s"},
        {"profile",
         "id:i user_name:s full_name:s email:s mobile_number:s storage_type:i image_type:i "
         "image:s type:i parent_control_status:i parent_control_password:s status:i "
         "created_at:s updated_at:s is_buy:i package_name:s expiry_date:s upcoming_package:l"},
        {"profile.upcoming_package",
         "id:i name:s price:i type:s time:s watch_on_laptop_tv:s ads_free_content:i "
         "no_of_device_sync:i android_product_package:s ios_product_package:s "
         "web_product_package:s status:i created_at:s updated_at:s"},
        {"device",
         "id:i user_id:i device_name:s device_type:i device_id:s device_token:s kids_mode:i "
         "status:i created_at:s updated_at:s"},
        {"login",
         "id:i user_name:s full_name:s mobile_number:s email:s image:s type:i status:i "
         "expiry_date:s device_type:a device_id:s device_token:s parent_control_status:i "
         "parent_control_password:s created_at:s updated_at:s is_buy:i"},
        {"avatar", "id:i name:s image:s created_at:s updated_at:s"},
        {"setting", "id:i key:s value:s created_at:s updated_at:s"},
        {"intro", "id:i title:s image:s status:i created_at:s updated_at:s"},
        {"page", "title:s page_name:s url:s icon:s page_subtitle:s"},
        {"social", "id:i name:s image:s url:s status:i created_at:s updated_at:s"},
        {"channel",
         "id:i name:s portrait_img:s landscape_img:s producer_id:i is_title:i status:i "
         "created_at:s updated_at:s"},
        {"lookup", "id:i name:s image:s status:i created_at:s updated_at:s"},
        {"castdetail",
         "id:i name:s image:s type:s personal_info:s status:i created_at:s updated_at:s"},
        {"plan",
         "id:i name:s price:a time:s type:s type_id:s android_product_package:s "
         "ios_product_package:s web_price_id:s data:l is_buy:i is_active_plan:i"},
        {"plan.data", "id:i package_id:i package_key:s package_value:s created_at:s updated_at:s"},
        {"history",
         "id:i user_id:i unique_id:s package_id:i description:s price:s transaction_id:s "
         "expiry_date:s status:i date:s created_at:s updated_at:s is_delete:i is_upcoming:i "
         "package_name:s package_price:d"},
        {"coupon", "id:i unique_id:s total_amount:n discount_amount:n"},
        {"paymentoption",
         "inapppurchage:o paypal:o razorpay:o flutterwave:o payumoney:o paytm:o stripe:o "
         "paystack:o instamojo:o cash:o"},
        {"gateway",
         "id:i name:s visibility:s is_live:s key_1:s key_2:s key_3:s key_4:s created_at:s "
         "updated_at:s"},
    };
    return s;
}

// The schema of a nested key: "<record>.<key>", or a record of its own name.
std::string nestedSchema(const std::string &record, const std::string &key) {
    if (schemas().count(record + "." + key)) return record + "." + key;
    if (key == "episode") return "episode";
    if (record == "paymentoption") return "gateway";
    return {};
}

bool kindMatches(const Json &v, char kind) {
    if (v.is_null() || kind == 'a') return true;
    switch (kind) {
    case 'i': return v.is_number_integer();
    case 's': return v.is_string();
    case 'b': return v.is_boolean();
    case 'o': return v.is_object();
    case 'l': return v.is_array();
    case 'd': return v.is_number_float();
    case 'n': return v.is_number();
    }
    return false;
}

void checkRecord(const Json &record, const std::string &schemaName, const std::string &where,
                 int depth = 0) {
    ASSERT_TRUE(record.is_object()) << where;
    const Schema schema = parse(schemas().at(schemaName));
    std::set<std::string> expected;
    for (const auto &[key, kind] : schema) {
        expected.insert(key);
        ASSERT_TRUE(record.contains(key)) << where << " lacks \"" << key << "\"";
        const Json &v = record[key];
        EXPECT_TRUE(kindMatches(v, kind)) << where << " \"" << key << "\" is " << v.type_name();
        const std::string nested = nestedSchema(schemaName, key);
        if (nested.empty() || depth > 2 || v.is_null()) continue;
        if (kind == 'o') checkRecord(v, nested, where + "." + key, depth + 1);
        if (kind == 'l')
            for (const auto &element : v) checkRecord(element, nested, where + "." + key, depth + 1);
    }
    for (const auto &[key, value] : record.items())
        EXPECT_TRUE(expected.count(key)) << where << " has an unexpected key \"" << key << "\"";
}

void checkEnvelope(const Json &j, Shape shape, const std::string &schema, const std::string &op) {
    std::string spec = "status:i message:s";
    if (shape == Shape::Genres) spec = "code:i " + spec;
    if (shape != Shape::Status) spec += shape == Shape::Object ? " result:o" : " result:l";
    if (shape == Shape::Paged) spec += " total_rows:i total_page:i current_page:i more_page:b";
    std::set<std::string> keys;
    for (const auto &[key, kind] : parse(spec)) {
        keys.insert(key);
        ASSERT_TRUE(j.contains(key)) << op << " lacks \"" << key << "\"";
        EXPECT_TRUE(kindMatches(j[key], kind)) << op << " \"" << key << "\"";
    }
    for (const auto &[key, value] : j.items()) EXPECT_TRUE(keys.count(key)) << op << " has \"" << key << "\"";
    EXPECT_EQ(j["status"], 200) << op << ": " << j["message"];
    if (shape == Shape::Object) checkRecord(j["result"], schema, op);
    if (shape == Shape::List || shape == Shape::Paged || shape == Shape::Genres) {
        EXPECT_FALSE(j["result"].empty()) << op << " answered an empty list";
        for (const auto &r : j["result"]) checkRecord(r, schema, op);
    }
}

TEST(Operations, EveryOperationAnswersItsEnvelopeWithKeysOfTheirKinds) {
    server().reset();
    std::set<std::string> paths;
    const auto ops = operations();
    for (const Op &op : ops) {
        paths.insert(op.path.empty() ? "/admin_panel/public/api/" + op.word : op.path);
        Reply reply;
        reply.body = send(op);
        const Json j = Json::parse(reply.body, nullptr, false);
        ASSERT_TRUE(j.is_object()) << op.word << ": " << reply.body;
        SCOPED_TRACE(op.word);
        checkEnvelope(j, op.shape, op.schema, op.word);
    }
    // Every address the backend client posts to (as its request-body tests record them) is posted here.
    std::set<std::string> clientPaths;
    std::istringstream recorded(testsupport::fixture(QStringLiteral("webservice/bodies_signed_in.txt")).toStdString());
    for (std::string method, path, rest; recorded >> method >> path && std::getline(recorded, rest);)
        clientPaths.insert(path);
    ASSERT_FALSE(clientPaths.empty());
    EXPECT_EQ(paths, clientPaths);
}

TEST(Operations, HistoryPackagePriceIsWrittenWithAFraction) {
    server().reset();
    auto r = post("get_transaction_list", Json{{"user_id", "1"}, {"device_id", "d"}, {"page_no", 1}});
    EXPECT_NE(r.body.find("\"package_price\":199.0"), std::string::npos);
}

}  // namespace
