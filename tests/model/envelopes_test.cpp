// Every reply shape, as the backend sends it, reads, writes back and reads again to an equal record.
#include <gtest/gtest.h>

#include "common/testsupport.h"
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

// What the writer leaves out cannot come back.
template <class E>
void forgetUnwritten(E &) {}
// Has to be declared before roundTrip<HistoryModel> is instantiated further down, since an
// explicit specialisation may not follow the first use of the general one.
template <>
void forgetUnwritten(HistoryModel &e) {
    // The history reader fills this member but the writer leaves its key out. Without the reset, a
    // reply that sends more_page would never equal its second reading.
    e.morePage.reset();
}

// Reads the reply, writes it, reads the written JSON again and checks both reads agree.
template <class E>
rec::Json roundTrip(const QByteArray &bytes) {
    // The first read takes the raw bytes as they come from the backend; the second one below
    // starts from the text the writer produced.
    E first = rec::readReply<E>(bytes);
    const rec::Json written = rec::writeJson(first);
    // Must run before the two reads are compared. It comes after the write, so the JSON under test
    // is made from the record exactly as it was read.
    forgetUnwritten(first);
    const E again = rec::readJsonText<E>(written.dump());
    EXPECT_TRUE(first == again);
    // Writing the second record must give the same JSON again, so one pass through the writer
    // already reaches its final form.
    EXPECT_EQ(rec::writeJson(again), written);
    // Returned so that the test can also compare it with the fixture. The checks above prove only
    // that reader and writer agree with each other, and would pass if both ignored the same key.
    return written;
}

// The unit names the fixture and also serves as the test name, so it must be unique and hold only
// characters that are valid in a test name.
struct Case {
    const char *unit;  // tests/fixtures/model/<unit>.json
    // An instantiation of roundTrip<E>. The pointer hides the reply type, which lets all the
    // models share one parameter list.
    rec::Json (*roundTrip)(const QByteArray &);
    // JSON patch from the fixture to what the writer gives; null when it gives the fixture back.
    const char *patch = nullptr;
};

// Makes a failing case show its unit instead of the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.unit; }

class EnvelopeRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(EnvelopeRoundTrip, ReadsWritesAndReadsBackEqual) {
    const Case &c = GetParam();
    const QByteArray bytes = testsupport::fixture(QStringLiteral("model/%1.json").arg(QLatin1String(c.unit)));
    // By default the fixture itself is the expected output, so a fixture has to spell out the keys
    // the writer gives, including the null ones.
    rec::Json expected = rec::Json::parse(bytes.toStdString());
    // A JSON patch throws when it removes or replaces a path that does not exist. A patched
    // fixture therefore has to contain those keys, which keeps the difference between input and
    // output under test.
    if (c.patch) expected = expected.patch(rec::Json::parse(c.patch));
    const rec::Json written = c.roundTrip(bytes);
    // Key order carries no meaning: compare as unordered JSON.
    EXPECT_EQ(nlohmann::json::parse(written.dump()), nlohmann::json::parse(expected.dump()));
}

// Three replies need a patch. The banner drops its three tested keys and history drops more_page.
// The coupon writes its amounts as the numbers 250.5 and 199.0, whatever kind the fixture gives
// them. A new reply type needs a fixture file and a line here.
INSTANTIATE_TEST_SUITE_P(
    Replies, EnvelopeRoundTrip,
    ::testing::Values(
        Case{"successmodel", roundTrip<SuccessModel>},
        Case{"sectiontypemodel", roundTrip<SectionTypeModel>},
        Case{"sectionbannermodel", roundTrip<SectionBannerModel>,
             R"([{"op": "remove", "path": "/result/0/is_comment"}, {"op": "remove", "path": "/result/0/is_like"},
                 {"op": "remove", "path": "/result/0/total_like"}])"},
        Case{"sectionlistmodel", roundTrip<SectionListModel>},
        Case{"contentdetailmodel", roundTrip<ContentDetailModel>},
        Case{"relatedcontentmodel", roundTrip<RelatedContentModel>},
        Case{"watchlistmodel", roundTrip<WatchlistModel>},
        Case{"continuewatchingmodel", roundTrip<ContinueWatchingModel>},
        Case{"sectiondetailmodel", roundTrip<SectionDetailModel>},
        Case{"contentbyidmodel", roundTrip<ContentByIdModel>},
        Case{"searchmodel", roundTrip<SearchModel>},
        Case{"rentmodel", roundTrip<RentModel>},
        Case{"clipsmodel", roundTrip<ClipsModel>},
        Case{"clipepisodesmodel", roundTrip<ClipEpisodesModel>},
        Case{"episodebyseasonmodel", roundTrip<EpisodeBySeasonModel>},
        Case{"commentmodel", roundTrip<CommentModel>},
        Case{"vdociphermodel", roundTrip<VdoCipherModel>},
        Case{"profilemodel", roundTrip<ProfileModel>},
        Case{"devicesyncmodel", roundTrip<DeviceSyncModel>},
        Case{"loginregistermodel", roundTrip<LoginRegisterModel>},
        Case{"avatarmodel", roundTrip<AvatarModel>},
        Case{"generalsettingmodel", roundTrip<GeneralSettingModel>},
        Case{"introscreenmodel", roundTrip<IntroScreenModel>},
        Case{"pagesmodel", roundTrip<PagesModel>},
        Case{"sociallinkmodel", roundTrip<SocialLinkModel>},
        Case{"langaugemodel", roundTrip<LangaugeModel>},
        Case{"channelmodel", roundTrip<ChannelModel>},
        Case{"genresmodel", roundTrip<GenresModel>},
        Case{"castdetailmodel", roundTrip<CastDetailModel>},
        Case{"subscriptionmodel", roundTrip<SubscriptionModel>},
        Case{"historymodel", roundTrip<HistoryModel>, R"([{"op": "remove", "path": "/more_page"}])"},
        Case{"couponmodel", roundTrip<CouponModel>,
             R"([{"op": "replace", "path": "/result/total_amount", "value": 250.5},
                 {"op": "replace", "path": "/result/discount_amount", "value": 199.0}])"},
        Case{"paymentoptionmodel", roundTrip<PaymentOptionModel>}),
    [](const auto &info) { return std::string(info.param.unit); });

}  // namespace
