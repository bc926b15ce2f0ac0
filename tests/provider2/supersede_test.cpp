/*
 * Pins down what happens when a load is overtaken before its reply arrives. A one-time delay holds
 * the reply back while the test clears the holder or asks again, and the held load is then run to
 * its end. A clear has to lower the loading flags at once and the late reply must not raise them
 * again, whereas a plain request must not displace a forced refresh.
 */
#include <functional>

#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/rentstoreprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/videodetailsprovider.h"
#include "support.h"

using namespace holdertest;

namespace {

class Superseded : public HolderTest {};

}  // namespace

TEST_F(Superseded, AClearLowersTheFlagsOfTheLoadItDrops) {
    struct Case {
        const char *what;
        const char *word;
        std::function<QCoro::Task<>()> load;
        std::function<void()> clear;
        std::function<bool()> raised;  // any flag of the load still up
    };
    // The lambdas ask the registry on each call rather than capturing a pointer, because
    // Holders::reset() runs before every case.
    const auto section = [] { return Holders::sectionData(); };
    const Case cases[] = {
        {"transaction list", "get_transaction_list", [] { return Holders::subHistory()->getSubscriptionList(1); },
         [] { Holders::subHistory()->clearProvider(); },
         [] { return Holders::subHistory()->loading() || Holders::subHistory()->loadMore(); }},
        {"episodes", "get_video_by_season_id", [] { return Holders::episode()->getEpisodeBySeason(11, 101, 1); },
         [] { Holders::episode()->clearOldData(); },
         [] { return Holders::episode()->loading() || Holders::episode()->loadMore(); }},
        {"section list", "section_list",
         [section] { return section()->getSectionList(rec::Json("0"), QStringLiteral("1"), 1); },
         [section] { section()->clearOldData(); },
         [section] { return section()->loadingSection() || section()->loadMore(); }},
        {"section banner", "get_banner",
         [section] { return section()->getSectionBanner(rec::Json("0"), QStringLiteral("1")); },
         [section] { section()->clearOldData(); }, [section] { return section()->loadingBanner(); }},
        {"rent list", "rent_content_list", [] { return Holders::rentStore()->getRentContentList(rec::Json(1), 1); },
         [] { Holders::rentStore()->clearOldData(); },
         [] { return Holders::rentStore()->loading() || Holders::rentStore()->loadMore(); }},
    };
    for (const Case &c : cases) {
        // Each case starts afresh: the check for exactly one request and the raised flags would
        // otherwise pick up traces of the case before. The reset is followed by a new sign-in.
        server().reset();
        Holders::reset();
        signIn();
        server().setFault(c.word, standin::Fault::delay(300).onlyTimes(1));
        QCoro::Task<> load = c.load();
        // Checked without waiting, so a load must raise its flag before it first suspends.
        ASSERT_TRUE(c.raised()) << c.what;
        c.clear();
        EXPECT_FALSE(c.raised()) << c.what << ": lowered by the clear";
        // A dropped load still ends without an error; its reply is simply not used.
        ASSERT_FALSE(run(std::move(load))) << c.what;
        EXPECT_EQ(requests(c.word), 1) << c.what;
        EXPECT_FALSE(c.raised()) << c.what << ": still down after the dropped reply";
    }
}

TEST_F(Superseded, AClearWithNothingOnItsWayLeavesARaisedPlaceholderAlone) {
    // This flag is raised by hand with no load behind it. The clear lowers flags only for a load
    // it drops, so a placeholder shown ahead of a request stays up.
    Holders::rentStore()->setRentLoading();
    Holders::rentStore()->clearOldData();
    EXPECT_TRUE(Holders::rentStore()->loading());
}

TEST_F(Superseded, ARefreshOnItsWaySurvivesAPlainCallForTheSameTitle) {
    Json record = {{"id", 7}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0}, {"name", "Before the rental"}};
    answerOnce("content_detail", {{"status", 200}, {"message", "Content detail"}, {"result", Json::array({record})}});
    VideoDetailsProvider *holder = Holders::videoDetails();
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, true)));

    // After a rental the page asks again by force; the page shown again meanwhile asks plainly.
    server().setFault("content_detail", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> refresh = holder->getContentDetails(1, 1, 7, 0, true);
    // The plain call returns without sending a request, and the flag stays up because the refresh
    // is still running. The two requests counted below are the first load and the refresh.
    ASSERT_FALSE(run(holder->getContentDetails(1, 1, 7, 0, false)));
    EXPECT_TRUE(holder->loading());
    ASSERT_FALSE(run(std::move(refresh)));
    EXPECT_EQ(requests("content_detail"), 2);
    EXPECT_EQ(holder->contentDetailModel().result.first().name, QStringLiteral("The Quiet Engine"));
    EXPECT_FALSE(holder->loading());
}
