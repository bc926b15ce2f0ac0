// Resuming from a continue-watching entry: the play request, the lists of the next player, the
// in-flight guard and what home does when the player returns.
#include "core/task.h"
#include "model/sectionlistmodel.h"
#include "navigation/continuewatching.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/sessionutils.h"

using namespace hometest;

namespace {

// A half-watched title without an episode: 300000 of 600000 is 0.5. Only the 320 and 720 qualities
// are set, so its list of resolutions has two entries. Tests change single fields on their own
// copy.
sectionlistmodel::Datum title() {
    sectionlistmodel::Datum d;
    d.id = 7;
    d.typeId = 1;
    d.videoType = 1;
    d.subVideoType = 0;
    d.name = QStringLiteral("Seven");
    d.landscape = QStringLiteral("https://img.example/7.jpg");
    d.videoUploadType = QStringLiteral("server_video");
    d.video320 = QStringLiteral("https://cdn.example/7/320.mp4");
    d.video720 = QStringLiteral("https://cdn.example/7/720.mp4");
    d.stopTime = 300000;
    d.videoDuration = 600000;
    d.subtitleLang1 = QStringLiteral("English");
    d.subtitle1 = QStringLiteral("https://cdn.example/7/en.srt");
    return d;
}

// Keeps the title's own videos, subtitle and duration beside the episode's different ones, so a
// test can tell which of the two was used.
sectionlistmodel::Datum showWithEpisode() {
    sectionlistmodel::Datum d = title();
    d.videoType = 2;
    sectionlistmodel::Episode e;
    e.id = 71;
    e.video320 = QStringLiteral("https://cdn.example/ep71/320.mp4");
    e.video1080 = QStringLiteral("https://cdn.example/ep71/1080.mp4");
    e.videoDuration = 1200000;
    e.subtitleLang1 = QStringLiteral("French");
    e.subtitle1 = QStringLiteral("https://cdn.example/ep71/fr.srt");
    d.episode = e;
    return d;
}

// Each case takes the path of a real entry: resumeItemOf turns the row's datum into a resume item,
// and continueWatchingModel turns that into the play request.
TEST(ResumeRequest, BuildsThePlayRequestOfAnEntry) {
    const PlayerModel video = Utils::continueWatchingModel(Utils::resumeItemOf(title()));
    EXPECT_EQ(video.playType, "Video");
    EXPECT_FALSE(video.isLive);
    EXPECT_EQ(video.videoId, 7);
    EXPECT_EQ(video.episodeId, 0);
    EXPECT_EQ(video.stopTime, 300000);
    // The entry has a 720 address too; the request starts with the 320 one.
    EXPECT_EQ(video.videoUrl, "https://cdn.example/7/320.mp4");
    EXPECT_EQ(video.videoThumb, "https://img.example/7.jpg");
    EXPECT_FALSE(video.cipherMediaDetails);

    const PlayerModel episode = Utils::continueWatchingModel(Utils::resumeItemOf(showWithEpisode()));
    EXPECT_EQ(episode.playType, "Show");
    EXPECT_EQ(episode.episodeId, 71);
    // Both the title and the episode have a 320 address, and the episode's wins.
    EXPECT_EQ(episode.videoUrl, "https://cdn.example/ep71/320.mp4");

    sectionlistmodel::Datum subShow = title();
    // The video type stays 1 here, so the sub type alone is enough to make the entry a show.
    subShow.subVideoType = 2;
    EXPECT_EQ(Utils::continueWatchingModel(Utils::resumeItemOf(subShow)).playType, "Show");
    sectionlistmodel::Datum live = title();
    live.videoUploadType = QStringLiteral("live_stream_url");
    EXPECT_TRUE(Utils::continueWatchingModel(Utils::resumeItemOf(live)).isLive);
}

TEST(ResumeRequest, ProgressUsesTheEpisodesDuration) {
    EXPECT_DOUBLE_EQ(Utils::resumeProgress(Utils::resumeItemOf(title())), 0.5);
    // 300000 of the episode's 1200000 is 0.25; the title's own duration would give 0.5.
    EXPECT_DOUBLE_EQ(Utils::resumeProgress(Utils::resumeItemOf(showWithEpisode())), 0.25);
    sectionlistmodel::Datum noDuration = title();
    // An entry without a duration counts as no progress instead of dividing by a missing value.
    noDuration.videoDuration.reset();
    EXPECT_DOUBLE_EQ(Utils::resumeProgress(Utils::resumeItemOf(noDuration)), 0.0);
}

TEST(ResumeRequest, TheNextPlayerGetsThePlayedTitlesQualitiesAndSubtitles) {
    // A leftover from an earlier player: the size of 1 below shows that the lists are replaced,
    // not added to.
    Constant::subtitleUrls = {{QStringLiteral("German"), QStringLiteral("https://other.example/de.srt")}};
    Utils::setResumeLists(Utils::resumeItemOf(title()));
    ASSERT_EQ(Constant::subtitleUrls.size(), 1);
    EXPECT_EQ(Constant::subtitleUrls[0].url, "https://cdn.example/7/en.srt");
    ASSERT_EQ(Constant::resolutionsUrls.size(), 2);
    EXPECT_EQ(Constant::resolutionsUrls[0].url, "https://cdn.example/7/320.mp4");

    Utils::setResumeLists(Utils::resumeItemOf(showWithEpisode()));
    // Again two, not four: the first title's qualities are gone, and qualities the episode lacks
    // get no entry.
    ASSERT_EQ(Constant::resolutionsUrls.size(), 2);
    EXPECT_EQ(Constant::resolutionsUrls[0].url, "https://cdn.example/ep71/320.mp4");
    EXPECT_EQ(Constant::resolutionsUrls[1].url, "https://cdn.example/ep71/1080.mp4");
    ASSERT_EQ(Constant::subtitleUrls.size(), 1);
    EXPECT_EQ(Constant::subtitleUrls[0].url, "https://cdn.example/ep71/fr.srt");
    // The lists are shared by the whole program, so they are emptied for the tests that follow.
    Constant::subtitleUrls.clear();
    Constant::resolutionsUrls.clear();
}

class HomeResume : public HomeTest {
protected:
    // The home tab with one continue-watching row holding `item`, and a type selected.
    void loadContinueRow(const Json &item) {
        Json section = {{"id", 1},        {"video_type", 8},          {"sub_video_type", 0}, {"type_id", 0},
                        {"title", "Continue Watching"}, {"screen_layout", "landscape"}, {"view_all", 1},
                        {"data", Json::array({item})}};
        // The full load comes first so that its own section_list call does not use up the single
        // answer prepared next.
        loadHome();
        answerOnce("section_list", {{"status", 200}, {"message", "Sections"}, {"result", Json::array({section})},
                                    {"current_page", 1}, {"more_page", false}});
        // Selects the first type, index 0. The tests tell a reload of the home tab, which moves
        // the selection to -1, from no reload, which leaves it at 0.
        core::runTask(state->getTabData(0, Holders::home()->sectionTypeModel()));
        ASSERT_EQ(Holders::sectionData()->sectionList().size(), 1);
        // From here on, a section_list request in the journal can only come from what the test
        // itself does.
        server().clearJournal();
    }
};

TEST_F(HomeResume, ADoubleClickStartsOnePlaybackAndATrueResultReloadsTheHomeTab) {
    loadContinueRow({{"id", 7}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0}, {"name", "Seven"},
                     {"video_upload_type", "server_video"}, {"video_320", "https://cdn.example/7/320.mp4"},
                     {"stop_time", 300000}, {"video_duration", 600000}, {"is_premium", 0}});
    EXPECT_DOUBLE_EQ(state->progressOf(0, 0), 0.5);
    // Set before playing, so the stubbed player already knows the result it closes with.
    stubs->closeWith("PlayerVideo", true);
    state->playItem(0, 0);
    // Called straight after the first, while that playback is still in flight; the guard must drop
    // it.
    state->playItem(0, 0);
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 1 && !Holders::sectionData()->loadingSection(); }));
    // Leaves time for a second player to show up, which the check of the opened names would
    // otherwise miss.
    settle(100);
    EXPECT_EQ(stubs->openedNames(), QStringList{"PlayerVideo"});
    const PlayerModel sent = stubs->opened.first().args.value("model").value<PlayerModel>();
    EXPECT_EQ(sent.videoId, 7);
    EXPECT_EQ(sent.stopTime, 300000);
    // The reload asks for the home tab's type 0, although the entry is of type 1 and the first
    // type's tab was selected.
    EXPECT_EQ(lastBody("section_list")["type_id"], "0");
    EXPECT_EQ(Holders::home()->selectedIndex(), -1);
    // The guard has to be released once the player returns, or no later entry could be played.
    EXPECT_FALSE(state->playInFlight());
}

TEST_F(HomeResume, AFalseResultReloadsNothing) {
    loadContinueRow({{"id", 7}, {"type_id", 1}, {"video_type", 1}, {"name", "Seven"},
                     {"video_upload_type", "server_video"}, {"video_320", "https://cdn.example/7/320.mp4"}});
    stubs->closeWith("PlayerVideo", false);
    state->playItem(0, 0);
    // The guard is also down before playback starts, so the wait first needs a player to have been
    // opened.
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty() && !state->playInFlight(); }));
    // A request that must not come cannot be waited for, so the test allows it some time before
    // counting.
    settle(100);
    EXPECT_EQ(requests("section_list"), 0);
    EXPECT_EQ(Holders::home()->selectedIndex(), 0);
}

TEST_F(HomeResume, APremiumEntryOfAViewerWithoutAPlanOpensThePlans) {
    // The viewer and the subscription setting are in place before the entry is played, since the
    // choice between player and plans is made then.
    signInWithoutPlan();
    Utils::storeServerSetting("subscription_status", "1");
    loadContinueRow({{"id", 7}, {"type_id", 1}, {"video_type", 1}, {"name", "Seven"}, {"is_premium", 1},
                     {"is_buy", 0}, {"video_upload_type", "server_video"}, {"video_320", "https://cdn.example/7/320.mp4"}});
    state->playItem(0, 0);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    settle(100);
    // The whole list is compared, so this also shows that no player was opened beside the plans.
    EXPECT_EQ(stubs->openedNames(), QStringList{"Subscription"});
}

}  // namespace
