// The replies whose rules differ from the common ones, and the kinds each reply rejects.
#include <gtest/gtest.h>

#include "model/contentdetailmodel.h"
#include "model/continuewatchingmodel.h"
#include "model/clipsmodel.h"
#include "model/commentmodel.h"
#include "model/couponmodel.h"
#include "model/devicesyncmodel.h"
#include "model/episodebyseasonmodel.h"
#include "model/genresmodel.h"
#include "model/historymodel.h"
#include "model/langaugemodel.h"
#include "model/loginregistermodel.h"
#include "model/paymentoptionmodel.h"
#include "model/profilemodel.h"
#include "model/searchmodel.h"
#include "model/sectionbannermodel.h"
#include "model/sectiondetailmodel.h"
#include "model/sectionlistmodel.h"
#include "model/subscriptionmodel.h"
#include "model/vdociphermodel.h"

namespace {

using rec::Json;

// Lets a core::FormatError pass to the caller, which is how fails() tells a rejected reply from an
// accepted one.
template <class E>
E read(std::string_view json) {
    return rec::readJsonText<E>(json);
}

// Only core::FormatError counts as a rejection; another exception leaves this function and fails
// the test. It takes a const char * so that each instantiation fits the function pointer in
// Reject.
template <class E>
bool fails(const char *json) {
    try {
        (void)read<E>(json);
        return false;
    } catch (const core::FormatError &) {
        return true;
    }
}

// Compares in meaning: key order carries none.
bool sameJson(const Json &a, std::string_view b) {
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b);
}

// One rejected reply. The reply type lives only in the function pointer, as an instantiation of
// fails<E>, so cases for different models fit in a single parameter list.
struct Reject {
    const char *name;
    bool (*fails)(const char *);
    const char *json;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Reject. Without it a failing case would be printed as raw bytes.
void PrintTo(const Reject &c, std::ostream *os) { *os << c.json; }

class Rejects : public ::testing::TestWithParam<Reject> {};

// Most cases send little more than the offending key. That works because absent keys are accepted
// elsewhere in these models, so the wrong kind is what causes the failure.
TEST_P(Rejects, FailTheWholeReply) { EXPECT_TRUE(GetParam().fails(GetParam().json)) << GetParam().name; }

// Kinds are strict per key and per level. category_id must not be text on a section, yet must not
// be an integer on an item inside it. A price of 49.0 is rejected although its value is whole,
// because the number is written with a fraction. To add a case, give it a name that stays unique
// once its punctuation has become underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, Rejects,
    ::testing::Values(
        Reject{"banner tested key as text", fails<SectionBannerModel>, R"({"result": [{"is_like": "1"}]})"},
        Reject{"banner tested key with a fraction", fails<SectionBannerModel>, R"({"result": [{"total_like": 2.5}]})"},
        Reject{"section category_id as text", fails<SectionListModel>, R"({"result": [{"category_id": "3"}]})"},
        Reject{"section item category_id as integer", fails<SectionListModel>,
               R"({"result": [{"data": [{"category_id": 3}]}]})"},
        Reject{"section item episode as list", fails<SectionListModel>, R"({"result": [{"data": [{"episode": []}]}]})"},
        Reject{"detail price with a fraction", fails<ContentDetailModel>, R"({"result": [{"price": 49.0}]})"},
        Reject{"detail cast with a null element", fails<ContentDetailModel>, R"({"result": [{"cast": [null]}]})"},
        Reject{"detail season as object", fails<ContentDetailModel>, R"({"result": [{"season": {}}]})"},
        Reject{"continue-watching episode as list", fails<ContinueWatchingModel>, R"({"result": [{"episode": []}]})"},
        Reject{"continue-watching stop_time with a fraction", fails<ContinueWatchingModel>,
               R"({"result": [{"stop_time": 1.5}]})"},
        Reject{"continue-watching episode show_id as text", fails<ContinueWatchingModel>,
               R"({"result": [{"episode": {"show_id": "4"}}]})"},
        Reject{"section-detail storage_type as text", fails<SectionDetailModel>, R"({"result": [{"storage_type": "1"}]})"},
        Reject{"search image as number", fails<SearchModel>, R"({"result": [{"image": 5}]})"},
        Reject{"clips more_page as text", fails<ClipsModel>, R"({"more_page": "false"})"},
        Reject{"episodes more_page as text", fails<EpisodeBySeasonModel>, R"({"more_page": "false"})"},
        Reject{"episodes result with a text element", fails<EpisodeBySeasonModel>, R"({"result": ["x"]})"},
        Reject{"comment more_page as 0", fails<CommentModel>, R"({"more_page": 0})"},
        Reject{"comment user_id as text", fails<CommentModel>, R"({"result": [{"user_id": "12"}]})"},
        Reject{"device list device_type as text", fails<DeviceSyncModel>, R"({"result": [{"device_type": "2"}]})"},
        Reject{"upcoming plan price with a fraction", fails<ProfileModel>,
               R"({"result": [{"upcoming_package": [{"price": 99.5}]}]})"},
        Reject{"genres status as text", fails<GenresModel>, R"({"status": "200"})"},
        Reject{"genres result as object", fails<GenresModel>, R"({"result": {}})"},
        Reject{"genres code as text", fails<GenresModel>, R"({"code": "1"})"},
        Reject{"transaction package_price as text", fails<HistoryModel>, R"({"result": [{"package_price": "100"}]})"},
        Reject{"coupon result as list", fails<CouponModel>, R"({"result": []})"},
        Reject{"payment options without result", fails<PaymentOptionModel>, R"({"status": 200})"},
        Reject{"payment options with null result", fails<PaymentOptionModel>, R"({"status": 200, "result": null})"},
        Reject{"payment options result as text", fails<PaymentOptionModel>, R"({"result": "x"})"},
        Reject{"payment gateway as list", fails<PaymentOptionModel>, R"({"result": {"stripe": []}})"},
        Reject{"DRM grant result as text", fails<VdoCipherModel>, R"({"result": "x"})"},
        Reject{"DRM grant otp as number", fails<VdoCipherModel>, R"({"result": {"otp": 5}})"}),
    [](const auto &info) {
        // Turns the description into a test name GoogleTest accepts: "detail price with a
        // fraction" becomes "detail_price_with_a_fraction". Two names that differ only in
        // punctuation would collide.
        std::string n = info.param.name;
        // The cast to unsigned char in this loop is needed because std::isalnum is undefined for
        // negative char values.
        for (char &c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(AnyKindFields, PlanPriceAndSignInDeviceTypeKeepWhatCame) {
    // Each entry is JSON text pasted into the reply as it stands, so "99" with its quotes is sent
    // as a string and 99 without them as a number.
    for (const char *value : {"99", R"("99")", "99.5", R"({"amount": 1})"}) {
        const std::string plan = std::string(R"({"result": [{"price": )") + value + "}]}";
        const auto plans = read<SubscriptionModel>(plan);
        // Stops the test before the dereference on the next line if the price was dropped.
        ASSERT_TRUE(plans.result[0].price.has_value()) << value;
        // Comparing the dumped text also tells 99 from 99.0, which compare equal as JSON numbers.
        EXPECT_EQ(plans.result[0].price->dump(), Json::parse(value).dump());

        const std::string login = std::string(R"({"result": [{"device_type": )") + value + "}]}";
        const auto user = read<LoginRegisterModel>(login);
        EXPECT_EQ(user.result[0].deviceType->dump(), Json::parse(value).dump());
        // The value has to survive writing as well: a device type sent as an object goes back out
        // as the same object, not as text.
        EXPECT_EQ(rec::writeJson(user.result[0])["device_type"].dump(), Json::parse(value).dump());
    }
    // Accepting all these kinds does not make the key required: without it the member stays
    // absent.
    EXPECT_FALSE(read<LoginRegisterModel>(R"({"result": [{}]})").result[0].deviceType.has_value());
}

TEST(RealFields, TransactionPriceAcceptsAWholeNumber) {
    // The package price is a real number, so 100 and 100.0 both read as 100.0, while the detail
    // price in the table above rejects a fraction. An absent price would not equal 100.0 either,
    // so this also checks presence.
    EXPECT_EQ(read<HistoryModel>(R"({"result": [{"package_price": 100}]})").result[0].packagePrice, 100.0);
    EXPECT_EQ(read<HistoryModel>(R"({"result": [{"package_price": 100.0}]})").result[0].packagePrice, 100.0);
    EXPECT_FALSE(read<HistoryModel>(R"({"result": [{}]})").result[0].packagePrice.has_value());
}

// Amounts are converted rather than checked by kind. The string "250.50" gives 250.5 and " 7 "
// gives 7.0 despite the spaces, while null, true, a list, an empty text and "abc" give 0.0 instead
// of failing the reply.
TEST(CouponAmounts, ParsedFromAnyKindWithZeroWhenUnreadable) {
    struct Case {
        const char *value;
        double amount;
    };
    for (const Case &c : {Case{R"("250.50")", 250.5}, Case{"199", 199.0}, Case{"12.25", 12.25},
                          Case{R"("abc")", 0.0}, Case{R"("")", 0.0}, Case{"null", 0.0}, Case{"true", 0.0},
                          Case{R"([1])", 0.0}, Case{R"(" 7 ")", 7.0}}) {
        // The value is inserted unquoted, so a case that is meant as a string brings its own
        // quotes.
        const std::string json = std::string(R"({"result": {"discount_amount": )") + c.value + "}}";
        const auto coupon = read<CouponModel>(json);
        ASSERT_TRUE(coupon.result.has_value()) << c.value;
        EXPECT_EQ(coupon.result->discountAmount, c.amount) << c.value;
        // total_amount is not sent in these replies; a missing amount reads as zero, just like an
        // unreadable one.
        EXPECT_EQ(coupon.result->totalAmount, 0.0) << c.value;
    }
}

TEST(CouponAmounts, MissingResultIsAnEmptyCouponWrittenAsObject) {
    // A missing result and a null one must behave alike: the caller gets a present coupon with
    // zero amounts and no id, and needs no check for an absent result.
    for (const char *json : {R"({"status": 200, "message": "ok"})", R"({"result": null})"}) {
        const auto coupon = read<CouponModel>(json);
        ASSERT_TRUE(coupon.result.has_value()) << json;
        EXPECT_FALSE(coupon.result->id || coupon.result->uniqueId);
        EXPECT_EQ(coupon.result->totalAmount, 0.0);
        EXPECT_EQ(coupon.result->discountAmount, 0.0);
    }
    // A reply that was never read also writes its result as {} and not as null, without the amount
    // keys.
    EXPECT_TRUE(sameJson(rec::writeJson(CouponModel{}), R"({"status": null, "message": null, "result": {}})"));
}

TEST(PaymentOptions, MissingGatewayIsOneWithNothingSet) {
    // Covers three situations in one reply: paypal is sent with a value, stripe is sent as null,
    // and the other gateways are not sent.
    const auto options = read<PaymentOptionModel>(R"({"status": 200, "result": {"paypal": {"visibility": "1"},
                                                                                  "stripe": null}})");
    ASSERT_TRUE(options.result.has_value());
    EXPECT_EQ(options.result->paypal->visibility, QStringLiteral("1"));
    // Null and missing gateways both become a present record with nothing set, so members can be
    // reached through a gateway without testing for it. The result object itself gets no such
    // leniency: the table above rejects a reply where it is missing or null.
    ASSERT_TRUE(options.result->stripe.has_value());
    EXPECT_FALSE(options.result->stripe->visibility.has_value());
    ASSERT_TRUE(options.result->inapppurchage.has_value());
    EXPECT_EQ(*options.result->cash, paymentoptionmodel::PaymentGatewayData{});
}

TEST(ObjectEnvelopes, DrmGrantMissingStaysAbsentButIsWrittenAsObject) {
    // Differs from the coupon reply, where a missing result is filled in: here it stays absent,
    // and a caller has to test for it before using the grant.
    for (const char *json : {R"({"status": 200})", R"({"result": null})"})
        EXPECT_FALSE(read<VdoCipherModel>(json).result.has_value()) << json;
    // The written form hides that absence, since an absent grant is written as {} and not as null.
    EXPECT_TRUE(sameJson(rec::writeJson(VdoCipherModel{}), R"({"status": null, "message": null, "result": {}})"));
}

TEST(SeasonEpisodes, NullResultStaysAbsentWhereOtherListsAreEmpty) {
    for (const char *json : {R"({"status": 200})", R"({"status": 200, "result": null})"}) {
        // The same two replies go to both models. For season episodes an absent list stays
        // distinguishable from an empty one, while clips turn both into an empty list.
        EXPECT_FALSE(read<EpisodeBySeasonModel>(json).result.has_value()) << json;
        EXPECT_TRUE(read<ClipsModel>(json).result.isEmpty()) << json;
    }
    // An empty list that was really sent is present and empty, which is not equal to absent.
    EXPECT_EQ(read<EpisodeBySeasonModel>(R"({"result": []})").result, QList<episodebyseasonmodel::Result>{});
    // The distinction is kept on writing: absent episodes become null, while a default clips reply
    // writes [].
    EXPECT_EQ(rec::writeJson(EpisodeBySeasonModel{})["result"], Json(nullptr));
    EXPECT_EQ(rec::writeJson(ClipsModel{})["result"], Json::array());
    // The ordering number is "sortable" here, not "sort_order".
    EXPECT_FALSE(read<EpisodeBySeasonModel>(R"({"result": [{"sort_order": 3}]})").result->at(0).sortable);
}

TEST(AbsentEpisode, WrittenAsEmptyObjectAndReadBackAsEmptyEpisode) {
    // The first item lacks the episode key and the second sends it as null; both must read as
    // absent.
    const auto page = read<SectionListModel>(R"({"result": [{"data": [{"id": 1}, {"id": 2, "episode": null}]}]})");
    for (const auto &item : page.result[0].data) {
        EXPECT_FALSE(item.episode.has_value());
        const Json written = rec::writeJson(item);
        EXPECT_EQ(written["episode"], Json::object());
        // Writing and reading back does not restore the absence. Absent is written as {}, and {}
        // reads as a present episode with nothing set, so the item read back is not equal to the
        // first one.
        const auto back = rec::readJsonText<sectionlistmodel::Datum>(written.dump());
        ASSERT_TRUE(back.episode.has_value());
        EXPECT_EQ(*back.episode, sectionlistmodel::Episode{});
    }
    // The reverse case: an empty object sent by the backend is a present episode, so it is written
    // with all its 32 keys, each null, and not as {}.
    const auto watching = read<ContinueWatchingModel>(R"({"result": [{"episode": {}}]})");
    ASSERT_TRUE(watching.result[0].episode.has_value());
    const Json episode = rec::writeJson(watching.result[0])["episode"];
    EXPECT_EQ(episode.size(), 32u);
    for (const auto &value : episode) EXPECT_TRUE(value.is_null());
    EXPECT_EQ(rec::writeJson(continuewatchingmodel::Result{})["episode"], Json::object());
}

TEST(BannerTestedKeys, AreNeitherKeptNorWritten) {
    // The three keys are sent with kinds the reader accepts, an integer or null. Text or a
    // fraction in them fails the whole reply, as the table above shows, although their values are
    // not kept.
    const auto banners = read<SectionBannerModel>(R"({"result": [{"id": 1, "is_comment": 1, "is_like": null,
                                                                  "total_like": 9}]})");
    const Json written = rec::writeJson(banners.result[0]);
    // The count guards the rest of the record: dropping the three keys must not drop or add
    // others.
    EXPECT_EQ(written.size(), 51u);
    for (const char *key : {"is_comment", "is_like", "total_like"}) EXPECT_FALSE(written.contains(key)) << key;
}

// With nothing read, single values are written as null and the result list as [], so the keys of
// an envelope do not depend on what was set. The envelopes differ in their extra keys: genres add
// a code, section details add four paging keys, and history writes three of those, without
// more_page.
TEST(EmptyEnvelopes, WriteNullsAndAnEmptyResult) {
    EXPECT_TRUE(sameJson(rec::writeJson(ContentDetailModel{}), R"({"status": null, "message": null, "result": []})"));
    EXPECT_TRUE(sameJson(rec::writeJson(GenresModel{}),
                         R"({"code": null, "status": null, "message": null, "result": []})"));
    EXPECT_TRUE(sameJson(rec::writeJson(SectionDetailModel{}),
                         R"({"status": null, "message": null, "result": [], "total_rows": null, "total_page": null,
                             "current_page": null, "more_page": null})"));
    EXPECT_TRUE(sameJson(rec::writeJson(HistoryModel{}),
                         R"({"status": null, "message": null, "result": [], "total_rows": null, "total_page": null,
                             "current_page": null})"));
    // A record inside the list follows the same rule: all 62 keys are written, with cast and
    // season as empty lists rather than null.
    const Json record = rec::writeJson(contentdetailmodel::Result{});
    EXPECT_EQ(record.size(), 62u);
    EXPECT_EQ(record["cast"], Json::array());
    EXPECT_EQ(record["season"], Json::array());
}

// The extra code key of this reply is optional, so a reply without it reads like any other
// envelope.
TEST(EmptyEnvelopes, GenresWithoutCodeReadNormally) {
    const auto genres = read<GenresModel>(R"({"status": 200, "message": "ok", "result": [{"id": 3}]})");
    EXPECT_FALSE(genres.code.has_value());
    EXPECT_EQ(genres.status, 200);
    EXPECT_EQ(genres.result[0].id, 3);
}

TEST(SharedShapes, GenreAndLanguageWriteTheSameObject) {
    const char *json = R"({"id": 1, "name": "n", "image": "i", "status": 1, "created_at": "c", "updated_at": "u"})";
    // The two records are separate types, so a key added to or renamed in one of them shows up
    // here as a difference.
    EXPECT_EQ(rec::writeJson(rec::readJsonText<genresmodel::Result>(json)),
              rec::writeJson(rec::readJsonText<langaugemodel::Result>(json)));
}

TEST(ExtraKeys, AreIgnoredAndNotWrittenBack) {
    // The extra keys hold a number, a text and an object, so ignoring one must not depend on its
    // kind.
    const auto page = read<SectionDetailModel>(R"({"result": [{"id": 1, "total_comment": 4, "category_name": "x",
                                                               "episode": {"id": 2}}]})");
    const Json written = rec::writeJson(page.result[0]);
    // The written item has its own 60 keys whatever arrived, so sending a reply through the reader
    // and the writer drops what the record does not know.
    EXPECT_EQ(written.size(), 60u);
    EXPECT_FALSE(written.contains("total_comment") || written.contains("episode"));
}

TEST(Pin, NeverShownToQmlButKeptInTheRecord) {
    const auto profile = read<ProfileModel>(R"({"result": [{"id": 1, "parent_control_password": "4821"}]})");
    const auto login = read<LoginRegisterModel>(R"({"result": [{"id": 1, "parent_control_password": "4821"}]})");
    EXPECT_EQ(profile.result[0].parentControlPassword, QStringLiteral("4821"));
    // Checks three routes to QML: a profile record, a sign-in record, and the record nested in the
    // list of a whole converted reply. The last one matters because the conversion of the envelope
    // has to apply the same omission further down.
    for (const QVariantMap &shown : {rec::toVariant(profile.result[0]), rec::toVariant(login.result[0]),
                                     rec::toVariant(profile).value(QStringLiteral("result")).toList()[0].toMap()}) {
        // Proves that the map was filled; an empty map would pass the checks that follow without
        // showing anything.
        EXPECT_EQ(shown.value(QStringLiteral("id")).toLongLong(), 1);
        EXPECT_FALSE(shown.contains(QStringLiteral("parentControlPassword")));
        // Looks through the values too, so the PIN passed on under another name would also be
        // caught.
        for (const QVariant &value : shown) EXPECT_NE(value.toString(), QStringLiteral("4821"));
    }
}

}  // namespace
