// Every key lands in the member it names. Reading and writing back is symmetric, so a key wired to the
// wrong member reads and writes back unchanged; here each record reads an object whose every value is
// distinct and each member is checked against the value of its own key, spelled out below.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/avatarmodel.h"
#include "model/castdetailmodel.h"
#include "model/channelmodel.h"
#include "model/clipepisodesmodel.h"
#include "model/clipsmodel.h"
#include "model/commentmodel.h"
#include "model/contentbyidmodel.h"
#include "model/contentdetailmodel.h"
#include "model/continuewatchingmodel.h"
#include "model/couponmodel.h"
#include "model/devicesyncmodel.h"
#include "model/episodebyseasonmodel.h"
#include "model/generalsettingmodel.h"
#include "model/genresmodel.h"
#include "model/historymodel.h"
#include "model/introscreenmodel.h"
#include "model/langaugemodel.h"
#include "model/loginregistermodel.h"
#include "model/pagesmodel.h"
#include "model/paymentoptionmodel.h"
#include "model/profilemodel.h"
#include "model/relatedcontentmodel.h"
#include "model/rentmodel.h"
#include "model/searchmodel.h"
#include "model/sectionbannermodel.h"
#include "model/sectiondetailmodel.h"
#include "model/sectionlistmodel.h"
#include "model/sectiontypemodel.h"
#include "model/sociallinkmodel.h"
#include "model/subscriptionmodel.h"
#include "model/successmodel.h"
#include "model/vdociphermodel.h"
#include "model/watchlistmodel.h"

namespace {

using rec::Json;

// One key of a record: how to make a value of its member's kind that no other key of the sample
// shares, and the check that the member holds what its key sent (down
// through nested records, whose writer would give a swapped pair back unchanged).
template <class R>
struct Row {
    // The key as it stands in the JSON; it also becomes part of the path shown when a check fails.
    std::string key;
    // Takes the running counter by reference and advances it, so that values made for later keys
    // differ from this one.
    std::function<Json(int &)> sample;
    // Receives the whole record, the value sent under this key, and the path to name in a failure.
    std::function<void(const R &, const Json &, const std::string &)> check;
};

// Declared ahead of its definition because building and checking a nested record both need the
// rows of that record's own type.
template <class R>
std::vector<Row<R>> rowsOf();

// Left undefined for the general case: a member of a kind with no specialisation below stops the
// build instead of going untested.
template <class M>
struct Sample;
template <>
struct Sample<std::optional<qint64>> {
    static Json make(int &n) { return ++n; }
};
template <>
struct Sample<std::optional<double>> {
    // Adding 0.25 keeps the value from being a whole number, and since a quarter is exact in
    // binary it comes back from JSON text unchanged: a counter at 100 gives 101.25.
    static Json make(int &n) { return ++n + 0.25; }
};
template <>
struct Sample<std::optional<bool>> {
    static Json make(int &) { return true; }  // the default reads false: true shows where it went
};
template <>
struct Sample<std::optional<QString>> {
    static Json make(int &n) { return "text " + std::to_string(++n); }
};
template <>
struct Sample<std::optional<Json>> {
    // A member that keeps any JSON gets an object, a kind that the number and text members could
    // not hold.
    static Json make(int &n) { return {{"any", ++n}}; }
};
template <rec::Record T>
Json sampleRecord(int &n) {
    Json out = Json::object();
    // The same counter goes through all rows, and through nested records by way of their own
    // samples, so numbers and texts do not repeat at any depth.
    for (const Row<T> &row : rowsOf<T>()) out[row.key] = row.sample(n);
    return out;
}
template <rec::Record T>
struct Sample<std::optional<T>> {
    static Json make(int &n) { return sampleRecord<T>(n); }
};
template <rec::Record T>
struct Sample<QList<T>> {
    // Two elements with different values let the check notice lost or reordered elements. A braced
    // list is evaluated left to right, so the first element gets the lower numbers.
    static Json make(int &n) { return Json::array({sampleRecord<T>(n), sampleRecord<T>(n)}); }
};
// An optional list is sampled like a plain one; the two kinds differ in the check, which also
// tests presence.
template <rec::Record T>
struct Sample<std::optional<QList<T>>> : Sample<QList<T>> {};

// Key order carries no meaning here.
nlohmann::json unordered(const Json &j) { return nlohmann::json::parse(j.dump()); }

template <rec::Record T>
void checkRecord(const T &held, const Json &sent, const std::string &path) {
    // Calls itself through the row checks for nested records, extending the path on the way, for
    // example to "record.result[1].id". The lookup with at() throws if a row's key was not sent,
    // so the sample has to come from the same rows.
    for (const Row<T> &row : rowsOf<T>()) row.check(held, sent.at(row.key), path + "." + row.key);
}

// A member against the value its key sent: a plain value as the writer gives it back, a nested
// record member by member.
template <class M>
struct Check {
    // Writes this one member through its codec instead of writing the whole record, so the result
    // depends on the member and not on the key the record's writer would pair it with. A member
    // left absent does not match, because no sample is null.
    static void run(const M &held, const Json &sent, const std::string &path) {
        Json out;
        rec::Codec<M>::write(out, held, rec::None);
        EXPECT_EQ(unordered(out), unordered(sent)) << path;
    }
};
template <rec::Record T>
struct Check<std::optional<T>> {
    static void run(const std::optional<T> &held, const Json &sent, const std::string &path) {
        // Ends this check before the dereference below. GoogleTest's ASSERT macros return from the
        // current function, which therefore has to return void.
        ASSERT_TRUE(held.has_value()) << path;
        checkRecord(*held, sent, path);
    }
};
template <rec::Record T>
struct Check<QList<T>> {
    static void run(const QList<T> &held, const Json &sent, const std::string &path) {
        // The sizes must agree before the loop, which uses one index for both the held list and
        // the sent array.
        ASSERT_EQ(std::size_t(held.size()), sent.size()) << path;
        for (qsizetype i = 0; i < held.size(); ++i)
            checkRecord(held[i], sent.at(std::size_t(i)), path + "[" + std::to_string(i) + "]");
    }
};
template <rec::Record T>
struct Check<std::optional<QList<T>>> {
    static void run(const std::optional<QList<T>> &held, const Json &sent, const std::string &path) {
        ASSERT_TRUE(held.has_value()) << path;
        // Once presence is settled, the check for a plain list does the rest, so both kinds of
        // list follow the same rules.
        Check<QList<T>>::run(*held, sent, path);
    }
};

// The kind M is deduced from the member pointer, and it selects both the sample and the check.
// Changing a member's type therefore changes how it is tested without touching the row.
template <class R, class M>
Row<R> row(const char *key, M R::*member) {
    return {key, &Sample<M>::make,
            [member](const R &r, const Json &sent, const std::string &path) {
                // The member pointer is captured by value because the lambda is stored in the row
                // and runs after this function has returned.
                Check<M>::run(r.*member, sent, path);
            }};
}

// Every key a record may have, with the member it names; a record takes the rows whose member it has.
template <class R>
std::vector<Row<R>> rowsOf() {
    std::vector<Row<R>> rows;
// The requires expression tests whether R has a member of this name, and the discarded branch of
// if constexpr is not compiled for a record without it. A misspelt member name is thus skipped
// silently here, and shows up later as a key that the writer gives but the sample lacks.
#define KEY(key, member) \
    if constexpr (requires { &R::member; }) rows.push_back(row(key, &R::member));
    // The list serves all records at once, so a key can be tied to a member name just once, and
    // two records that name the member for one key differently would not fit. Similar keys such as
    // sortable and sort_order keep separate rows, and a record takes the one whose member it has.
    // The order affects which sample number a key gets and nothing else. A new key in a model
    // needs a row here.
    KEY("ads_free_content", adsFreeContent) KEY("android_product_package", androidProductPackage) KEY("cash", cash)
    KEY("cast", cast) KEY("cast_id", castId) KEY("category_id", categoryId) KEY("category_name", categoryName)
    KEY("channel_id", channelId) KEY("code", code) KEY("comment", comment) KEY("comment_id", commentId)
    KEY("content_ids", contentIds) KEY("created_at", createdAt) KEY("current_page", currentPage) KEY("data", data)
    KEY("date", date) KEY("description", description) KEY("device_id", deviceId) KEY("device_name", deviceName)
    KEY("device_token", deviceToken) KEY("device_type", deviceType) KEY("discount_amount", discountAmount)
    KEY("email", email) KEY("episode", episode) KEY("expiry_date", expiryDate) KEY("flutterwave", flutterwave)
    KEY("full_name", fullName) KEY("icon", icon) KEY("id", id) KEY("image", image) KEY("image_type", imageType)
    KEY("inapppurchage", inapppurchage) KEY("instamojo", instamojo) KEY("ios_product_package", iosProductPackage)
    KEY("is_active_plan", isActivePlan) KEY("is_bookmark", isBookmark) KEY("is_buy", isBuy)
    KEY("is_comment", isComment) KEY("is_delete", isDelete) KEY("is_download", isDownload)
    KEY("is_home_screen", isHomeScreen) KEY("is_like", isLike) KEY("is_live", isLive) KEY("is_premium", isPremium)
    KEY("is_rent", isRent) KEY("is_reply", isReply) KEY("is_title", isTitle) KEY("is_upcoming", isUpcoming)
    KEY("is_user_like", isUserLike) KEY("key", key) KEY("key_1", key1) KEY("key_2", key2) KEY("key_3", key3)
    KEY("key_4", key4) KEY("kids_mode", kidsMode) KEY("landscape", landscape) KEY("landscape_img", landscapeImg)
    KEY("language_id", languageId) KEY("language_name", languageName) KEY("message", message)
    KEY("mobile_number", mobileNumber) KEY("more_page", morePage) KEY("name", name)
    KEY("no_of_content", noOfContent) KEY("no_of_device_sync", noOfDeviceSync) KEY("order_by_like", orderByLike)
    KEY("order_by_upload", orderByUpload) KEY("order_by_view", orderByView) KEY("otp", otp)
    KEY("package_id", packageId) KEY("package_key", packageKey) KEY("package_name", packageName)
    KEY("package_price", packagePrice) KEY("package_value", packageValue) KEY("page_name", pageName)
    KEY("page_subtitle", pageSubtitle) KEY("parent_control_password", parentControlPassword)
    KEY("parent_control_status", parentControlStatus) KEY("playbackInfo", playbackInfo) KEY("paypal", paypal)
    KEY("paystack", paystack)
    KEY("paytm", paytm) KEY("payumoney", payumoney) KEY("personal_info", personalInfo)
    KEY("portrait_img", portraitImg) KEY("premium_video", premiumVideo) KEY("price", price)
    KEY("producer_id", producerId) KEY("razorpay", razorpay) KEY("release_date", releaseDate)
    KEY("rent_buy", rentBuy) KEY("rent_day", rentDay) KEY("rent_expiry_date", rentExpiryDate)
    KEY("rent_price_id", rentPriceId) KEY("rent_video", rentVideo) KEY("result", result)
    KEY("screen_layout", screenLayout) KEY("season", season) KEY("season_id", seasonId)
    KEY("section_type", sectionType) KEY("short_title", shortTitle) KEY("show_id", showId)
    KEY("sort_order", sortOrder) KEY("sortable", sortable) KEY("status", status) KEY("stop_time", stopTime)
    KEY("storage_type", storageType) KEY("stripe", stripe) KEY("sub_video_type", subVideoType)
    KEY("subtitle_1", subtitle1) KEY("subtitle_2", subtitle2) KEY("subtitle_3", subtitle3)
    KEY("subtitle_lang_1", subtitleLang1) KEY("subtitle_lang_2", subtitleLang2)
    KEY("subtitle_lang_3", subtitleLang3) KEY("subtitle_storage_type", subtitleStorageType)
    KEY("subtitle_type", subtitleType) KEY("thumbnail", thumbnail) KEY("time", time) KEY("title", title)
    KEY("total_amount", totalAmount) KEY("total_comment", totalComment) KEY("total_language", totalLanguage)
    KEY("total_like", totalLike) KEY("total_page", totalPage) KEY("total_reply", totalReply)
    KEY("total_rows", totalRows) KEY("total_view", totalView) KEY("trailer_storage_type", trailerStorageType)
    KEY("trailer_type", trailerType) KEY("trailer_url", trailerUrl) KEY("transaction_id", transactionId)
    KEY("type", type) KEY("type_id", typeId) KEY("unique_id", uniqueId) KEY("upcoming_package", upcomingPackage)
    KEY("updated_at", updatedAt) KEY("url", url) KEY("user_id", userId) KEY("user_image", userImage)
    KEY("user_name", userName) KEY("value", value) KEY("video_1080", video1080) KEY("video_320", video320)
    KEY("video_480", video480) KEY("video_720", video720) KEY("video_duration", videoDuration)
    KEY("video_extension", videoExtension) KEY("video_id", videoId) KEY("video_storage_type", videoStorageType)
    KEY("video_type", videoType) KEY("video_upload_type", videoUploadType) KEY("view_all", viewAll)
    KEY("visibility", visibility) KEY("watch_on_laptop_tv", watchOnLaptopTv) KEY("web_price_id", webPriceId)
    KEY("web_product_package", webProductPackage)
#undef KEY
    return rows;
}

// Keys a record reads but never writes.
template <class R>
std::vector<std::string> unwritten() {
    // The general answer is an empty list: a record is expected to write each key it reads unless
    // it has a specialisation.
    return {};
}
template <>
std::vector<std::string> unwritten<HistoryModel>() {
    // The key keeps its row, so reading it into its member is still checked, because that check
    // uses the member's codec and not the record's writer. Only the comparison of the written
    // record leaves the key out.
    return {"more_page"};
}

// An empty fixture: typed tests need a class template, and the record type reaches the test body
// as TypeParam.
template <class R>
class Members : public ::testing::Test {};

using Records = ::testing::Types<
    SuccessModel, SectionTypeModel, SectionBannerModel, SectionListModel, sectionlistmodel::Datum,
    sectionlistmodel::Episode, ContentDetailModel, contentdetailmodel::Cast, contentdetailmodel::Season,
    RelatedContentModel, WatchlistModel, ContinueWatchingModel, SectionDetailModel, SearchModel, RentModel,
    ClipsModel, ClipEpisodesModel, EpisodeBySeasonModel, CommentModel, VdoCipherModel, ProfileModel,
    profilemodel::UpcomingPackage, DeviceSyncModel, LoginRegisterModel, AvatarModel, GeneralSettingModel,
    IntroScreenModel, PagesModel, SocialLinkModel, LangaugeModel, ChannelModel, GenresModel, CastDetailModel,
    SubscriptionModel, subscriptionmodel::Datum, HistoryModel, CouponModel, PaymentOptionModel,
    paymentoptionmodel::PaymentGatewayData>;
// Makes one test for each type in the list. Some element records stand in it beside their replies,
// so these are also read and written on their own.
TYPED_TEST_SUITE(Members, Records);

TYPED_TEST(Members, EachKeyLandsInTheMemberItNames) {
    // The samples count on from here: an integer key first gives 101, a real key after it 102.25,
    // and a text key after that "text 103". Starting above zero keeps numeric samples apart from a
    // default of 0.
    int n = 100;
    // Holds the keys of the rows whose members exist in this type, nested records included, and is
    // the reference for both comparisons below.
    const Json sent = sampleRecord<TypeParam>(n);
    // Goes through JSON text, so the record is filled by the same parsing path as in the other
    // model tests.
    const TypeParam read = rec::readJsonText<TypeParam>(sent.dump());
    // Nested records included: a pair of keys of one kind swapped in a list's element is caught here.
    checkRecord(read, sent, "record");

    // The writer gives every key back and no other: a key missing from the rows above shows here.
    nlohmann::json expected = unordered(sent);
    // Removes keys at the top level of the record; erasing a key that is not there does nothing.
    for (const std::string &key : unwritten<TypeParam>()) expected.erase(key);
    // Completes the member check from the other side. If a record writes a key that has no row,
    // its output holds more than was sent; if the writer omits a key, it holds less. Either way
    // the two objects differ.
    EXPECT_EQ(unordered(rec::writeJson(read)), expected);
}

}  // namespace
