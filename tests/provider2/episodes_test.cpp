#include <QSignalSpy>

#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "provider/showdetailsprovider.h"
#include "support.h"

using namespace holdertest;

namespace {

using Episode = episodebyseasonmodel::Result;

// (stop time, duration); a negative duration stands for an absent one.
Episode episode(qint64 id, qint64 stop, qint64 duration) {
    Episode e;
    e.id = id;
    e.stopTime = stop;
    // Leaving the field unset is different from a length of zero: it makes an episode that was
    // stopped somewhere but whose end is unknown.
    if (duration >= 0) e.videoDuration = duration;
    return e;
}

// Ids count up from 1 in list order, so the episode at index 2 has id 3.
QList<Episode> season(std::initializer_list<std::pair<qint64, qint64>> stops) {
    QList<Episode> out;
    qint64 id = 1;
    for (const auto &[stop, duration] : stops) out << episode(id++, stop, duration);
    return out;
}

class EpisodeHolders : public HolderTest {};

}  // namespace

TEST(ResumeEpisode, IsTheFirstStoppedPartWayElseTheFirstElseNone) {
    struct Case {
        const char *what;
        QList<Episode> episodes;
        int expected;
    };
    // An episode counts as part-way when its stop time is above zero and below its duration. In
    // the first row 0 of 100 is unwatched and 100 of 100 is finished, so 40 of 100 at index 2
    // wins. An overrun such as 150 of 100 counts as finished, and 40 without a length is passed
    // over in favour of 30 of 100 at index 1.
    const Case cases[] = {
        {"unwatched, finished, part-way", season({{0, 100}, {100, 100}, {40, 100}}), 2},
        {"nothing watched", season({{0, 100}, {0, 100}}), 0},
        {"finished and overrun", season({{100, 100}, {150, 100}}), 0},
        {"stopped without a length", season({{40, -1}, {30, 100}}), 1},
        {"empty", {}, -1},
    };
    for (const Case &c : cases) {
        // The holder is fetched again after the reset, so a case cannot inherit the index of the
        // one before.
        Holders::reset();
        ShowDetailsProvider *holder = Holders::showDetails();
        QSignalSpy spy(holder, &Holder::changed);
        holder->setEpisodeBySeason(c.episodes);
        EXPECT_EQ(holder->mCurrentEpiPos(), c.expected) << c.what;
        EXPECT_EQ(spy.count(), 1) << c.what;
    }
}

TEST(ResumeEpisode, IsComputedOverTheListItIndexes) {
    Holders::reset();
    ShowDetailsProvider *holder = Holders::showDetails();
    holder->setEpisodeBySeason(season({{0, 100}, {0, 100}, {40, 100}}));
    ASSERT_EQ(holder->mCurrentEpiPos(), 2);

    // Another season, nothing watched in it: the index of the season before means nothing here.
    holder->setSeasonPosition(1);
    // The position changes before the new episodes arrive, and until then no index is valid.
    EXPECT_EQ(holder->mCurrentEpiPos(), -1);
    EXPECT_EQ(holder->seasonPos(), 1);
    holder->setEpisodeBySeason(season({{0, 100}}));
    EXPECT_EQ(holder->mCurrentEpiPos(), 0);

    // The page's own choice outside the episodes reads as none.
    holder->setCurrentEpiPos(3);
    EXPECT_EQ(holder->mCurrentEpiPos(), -1);

    // The same season again is computed over its own episodes.
    holder->setEpisodeBySeason(season({{0, 100}, {10, 100}}));
    // Choosing the season already chosen must not drop the index to -1: 10 of 100 at index 1 is
    // still the one to resume.
    holder->setSeasonPosition(1);
    EXPECT_EQ(holder->mCurrentEpiPos(), 1);
}

TEST(ResumeEpisode, RepeatedIdsKeepTheFirstPlaceAndTheLatestRecord) {
    Holders::reset();
    ShowDetailsProvider *holder = Holders::showDetails();
    Episode newer = episode(5, 0, 100);
    newer.name = QStringLiteral("newer");
    // The ids arrive as 5, 7, 5. The last record replaces the first one in its place, giving 5
    // (newer), 7 and not 7, 5.
    holder->setEpisodeBySeason({episode(5, 0, 100), episode(7, 0, 100), newer});
    ASSERT_EQ(holder->episodeList().size(), 2);
    EXPECT_EQ(holder->episodeList().at(0).name, QStringLiteral("newer"));
    EXPECT_EQ(holder->episodeList().at(1).id, 7);
}

TEST_F(EpisodeHolders, TheSeasonsEpisodesFindTheEpisodeTheViewerStoppedIn) {
    // The player saved a position in the third episode of season 11 of show 101.
    PlayerProvider *player = Holders::player();
    ASSERT_FALSE(run(player->addToContinue(QStringLiteral("101"), QStringLiteral("1003"), QStringLiteral("2"),
                                           QStringLiteral("0"), QStringLiteral("60000"))));
    EpisodeProvider *episodes = Holders::episode();
    ASSERT_FALSE(run(episodes->getEpisodeBySeason(11, 101, 1)));
    EXPECT_EQ(lastBody("get_video_by_season_id"), Json::parse(R"({"user_id":"1","device_id":"dev-1","season_id":11,
        "show_id":101,"is_kids_profile":0,"page_no":1})"));
    ASSERT_EQ(episodes->episodeList().size(), 5);
    EXPECT_EQ(episodes->currentPage(), 1);
    EXPECT_FALSE(episodes->totalPage());  // only the current page and the more-page flag are kept

    ShowDetailsProvider *show = Holders::showDetails();
    show->setEpisodeBySeason(episodes->episodeList());
    // Episode 1003 is third in the list, hence index 2. This ties the saved position, the loaded
    // page and the resume rule together.
    EXPECT_EQ(show->mCurrentEpiPos(), 2);
}

TEST_F(EpisodeHolders, AnEmptyFurtherPageLeavesTheListAndLowersLoadMore) {
    EpisodeProvider *holder = Holders::episode();
    ASSERT_FALSE(run(holder->getEpisodeBySeason(11, 101, 1)));
    // Raised before the spy exists, so the three notifications counted below come from the load
    // alone.
    holder->setLoadMore(true);
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getEpisodeBySeason(11, 101, 2)));
    EXPECT_EQ(holder->episodeList().size(), 5);
    EXPECT_FALSE(holder->loadMore());
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 3);  // pagination, load-more, end
}

TEST_F(EpisodeHolders, AnotherSeasonChosenWhileTheFirstLoadsShowsOnlyTheNewSeason) {
    EpisodeProvider *holder = Holders::episode();
    // The delay is used up by one request, which lets the second season's request be answered
    // without it.
    server().setFault("get_video_by_season_id", standin::Fault::delay(400).onlyTimes(1));
    auto first = holder->getEpisodeBySeason(11, 101, 1);
    // The slow request reaches the stand-in first, so it is the one the delay holds back.
    ASSERT_TRUE(waitUntil([] { return requests("get_video_by_season_id") == 1; }));
    ASSERT_FALSE(run(holder->getEpisodeBySeason(12, 101, 1)));
    // The delayed reply for season 11 is awaited last, when it could overwrite season 12. Five
    // episodes, all of season 12, show that it was neither merged nor put in place of the list.
    ASSERT_FALSE(run(std::move(first)));
    ASSERT_EQ(holder->episodeList().size(), 5);
    for (const Episode &e : holder->episodeList()) EXPECT_EQ(e.seasonId, 12);
    EXPECT_FALSE(holder->loading());
}

TEST_F(EpisodeHolders, AFailedPageLowersTheFlagsAndClearKeepsTheList) {
    EpisodeProvider *holder = Holders::episode();
    ASSERT_FALSE(run(holder->getEpisodeBySeason(11, 101, 1)));
    holder->setLoadMore(true);
    server().setFault("get_video_by_season_id", standin::Fault::Http500);
    // run() gives a true value when the task failed, so here the error is expected to reach the
    // caller.
    EXPECT_TRUE(run(holder->getEpisodeBySeason(11, 101, 2)));
    EXPECT_FALSE(holder->loading());
    EXPECT_FALSE(holder->loadMore());
    // Clearing forgets the page number and the last reply but leaves the merged episodes in place.
    holder->clearProvider();
    EXPECT_EQ(holder->episodeList().size(), 5);
    EXPECT_FALSE(holder->currentPage());
    EXPECT_FALSE(holder->episodeBySeasonModel().status);
}
