/*
 * Checks the page of one show's downloaded episodes, whose records are spread over three boxes:
 * titles, seasons that name their show, and episodes that name both show and season. The page
 * lists the episodes of the selected season, and the row numbers given to its state count within
 * that list, not within the box. The selected season lives in the shared download holder together
 * with the running download's id and progress, so it outlasts the page. Deletion works upwards: a
 * season's last episode takes the season record with it, and a show's last episode takes the show.
 */
#include <QFileInfo>

#include "pages/downloads/myepisodedownloadsstate.h"
#include "provider/holders.h"
#include "provider/videodownloadprovider.h"
#include "support.h"

using namespace downloadpagestest;
using downloads::DownloadItem;
using downloads::EpisodeItem;
using downloads::SessionItem;

namespace {

// An absent list and an empty one both come out empty here, so only a comparison with actual ids
// proves that the list was there.
QList<qint64> episodeIds(const std::optional<QList<EpisodeItem>> &list) {
    QList<qint64> ids;
    if (list)
        for (const EpisodeItem &e : *list) ids << e.id.value_or(-1);
    return ids;
}

}  // namespace

// The boxes are filled by a call in each test and not during set-up, because some tests need them
// empty or holding a single episode.
class MyEpisodeDownloadsTest : public DownloadPagesTest {
protected:
    // Show 20 with seasons 7 ("Season 1": episodes 71, 72) and 8 ("Season 2": episode 81), and a
    // movie beside it.
    void fill() {
        series = show(20, QStringLiteral("Series"));
        film = movie(10, QStringLiteral("Film"));
        titlesBox().add(series);
        titlesBox().add(film);
        seasonsBox().add(season(7, 20, QStringLiteral("Season 1")));
        seasonsBox().add(season(8, 20, QStringLiteral("Season 2")));
        // A second show's season and its episode 91 are there to be left out: they must never
        // appear under show 20, nor vanish when its episodes are deleted.
        seasonsBox().add(season(9, 30, QStringLiteral("Another show")));
        // Episode 81 is placed between 71 and 72 on purpose. The box order 71, 81, 72, 91 then
        // differs from the order within season 7, which exposes any mix-up of list and box
        // positions.
        for (const EpisodeItem &e : {episode(71, 20, 7, QStringLiteral("Pilot")), episode(81, 20, 8, QStringLiteral("Return")),
                                     episode(72, 20, 7, QStringLiteral("Second")), episode(91, 30, 9, QStringLiteral("Else"))}) {
            episodesBox().add(e);
            // The copies keep the file paths by episode id, so the files can still be looked for
            // after a record is deleted.
            stored.insert(e.id.value_or(0), e);
        }
    }
    // Asks again on every call, so it gives whichever page is on top at that moment, which may be
    // a sheet.
    QQuickItem *page() const { return nav.currentPage(); }

    DownloadItem series, film;
    QHash<qint64, EpisodeItem> stored;
};

TEST_F(MyEpisodeDownloadsTest, OpensOnTheFirstSeasonAndSwitchesByTab) {
    fill();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->seasons(), (QStringList{"Season 1", "Season 2"}));
    EXPECT_EQ(Holders::videoDownload()->selectedSeason(), 0);
    EXPECT_EQ(episodeIds(state->myEpisodeList()), (QList<qint64>{71, 72}));
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), QStringLiteral("seasonTab1")) != nullptr; }));
    // Each tab has a bar of the same name, so the tab is found first and the bar is searched
    // inside it.
    EXPECT_TRUE(shown(findItem(findItem(page(), QStringLiteral("seasonTab0")), QStringLiteral("seasonBar"))));

    state->selectSeason(1);
    EXPECT_EQ(Holders::videoDownload()->selectedSeason(), 1);
    EXPECT_EQ(episodeIds(state->myEpisodeList()), (QList<qint64>{81}));
    QQuickItem *second = findItem(page(), QStringLiteral("seasonTab1"));
    EXPECT_TRUE(shown(findItem(second, QStringLiteral("seasonBar"))));
    EXPECT_EQ(findItem(second, QStringLiteral("seasonName"))->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(shown(findItem(findItem(page(), QStringLiteral("seasonTab0")), QStringLiteral("seasonBar"))));
}

TEST_F(MyEpisodeDownloadsTest, AShowWithoutSeasonsKeepsTheHoldersSeason) {
    // No season is stored in this test, so there is no first one to select. Setting 3 beforehand
    // shows that opening the page leaves the value alone instead of resetting it to 0.
    Holders::videoDownload()->setSelectedSeason(3);
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->seasons().isEmpty());
    EXPECT_EQ(Holders::videoDownload()->selectedSeason(), 3);
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(page(), QStringLiteral("episodesEmpty"))); }));
}

TEST_F(MyEpisodeDownloadsTest, ARunningDownloadShowsThePlaceholder) {
    fill();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    // Any episode list is hidden while the holder reports progress. The value 40 stands for a
    // running download, and -1 below brings the rows back.
    Holders::videoDownload()->setDownloadProgress(40);
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(page(), QStringLiteral("episodeShimmer"))); }));
    EXPECT_FALSE(shown(findItem(page(), QStringLiteral("episodeRow0"))));
    Holders::videoDownload()->setDownloadProgress(-1);
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(page(), QStringLiteral("episodeRow0"))); }));
}

TEST_F(MyEpisodeDownloadsTest, AnEpisodePlaysFromItsStoredFile) {
    fill();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    // Position 1 in season 7 is episode 72. In the box the same position holds episode 81, so
    // playing by box position would fail here.
    state->openPlayer(1);
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PlayerVideo"); }));
    const EpisodeItem &second = stored[72];
    PlayerModel expected;
    expected.playType = QStringLiteral("Download");
    expected.videoId = 72;
    expected.videoTitle = QStringLiteral("Second");
    expected.videoType = 2;
    expected.subVideoType = 0;
    expected.typeId = 4;
    // The episode's own id goes into videoId, while episodeId carries the id of the show, 20.
    expected.episodeId = 20;
    expected.videoUrl = second.savedFile.value();
    expected.uploadType = QStringLiteral("server_video");
    expected.videoThumb = second.landscape.value();
    expected.securityKey = QStringLiteral("ekey72");
    expected.securityIVKey = QStringLiteral("eiv72");
    EXPECT_EQ(lastPlayRequest(), expected);
}

TEST_F(MyEpisodeDownloadsTest, AnEpisodeWithoutWholeNumberTypesDoesNotPlay) {
    EpisodeItem odd = episode(71, 20, 7, QStringLiteral("Odd"));
    // The sub type is made absent, which leaves no whole number to hand to the player.
    odd.subVideoType.reset();
    seasonsBox().add(season(7, 20, QStringLiteral("Season 1")));
    episodesBox().add(odd);
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    // The episode is still listed, so the missing playback below is not caused by a missing row.
    ASSERT_EQ(episodeIds(state->myEpisodeList()), QList<qint64>{71});
    state->openPlayer(0);
    // No player is expected, so there is nothing to poll for. The fixed wait gives one the time to
    // open wrongly.
    settle(100);
    EXPECT_TRUE(stubs->openedNames().filter(QStringLiteral("Player")).isEmpty());
}

TEST_F(MyEpisodeDownloadsTest, DeletingOneOfSeveralEpisodesTakesOnlyThatEpisode) {
    fill();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->deleteFromDownloads(0));
    const EpisodeItem &pilot = stored[71];
    EXPECT_FALSE(exists(pilot.savedFile) || exists(pilot.thumbnail) || exists(pilot.landscape));
    EXPECT_TRUE(exists(stored[72].savedFile) && exists(stored[72].landscape));
    // Of the box's 71, 81, 72, 91 only the first is gone, and the rest keep their order. Season 7
    // still has episode 72, so neither a season nor a title goes with it.
    EXPECT_EQ(episodeIds(downloads::episodes(episodesBox())), (QList<qint64>{81, 72, 91}));
    EXPECT_EQ(seasonsBox().count(), 3);
    EXPECT_EQ(titlesBox().count(), 2);
    EXPECT_EQ(episodeIds(state->myEpisodeList()), QList<qint64>{72});
}

TEST_F(MyEpisodeDownloadsTest, TheLastEpisodeOfASeasonTakesTheSeasonRecordButNotItsTab) {
    fill();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    // Tab 1 is season 8, whose only episode is 81, so a single deletion empties it.
    state->selectSeason(1);
    EXPECT_TRUE(state->deleteFromDownloads(0));
    QList<qint64> seasonIds;
    for (const SessionItem &s : downloads::seasons(seasonsBox())) seasonIds << s.id.value_or(0);
    EXPECT_EQ(seasonIds, (QList<qint64>{7, 9}));
    EXPECT_EQ(titlesBox().count(), 2);
    // The season's record is gone but the open page keeps both tabs, so the selected position 1
    // still has its tab and shows the empty view.
    EXPECT_EQ(state->seasons().size(), 2);
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(page(), QStringLiteral("episodesEmpty"))); }));
}

// The show has one season with one episode here, so a single deletion has to clear all three
// levels. The movie beside it must keep its record and its files.
TEST_F(MyEpisodeDownloadsTest, TheLastEpisodeOfAShowTakesTheShowAndItsPictures) {
    series = show(20, QStringLiteral("Series"));
    film = movie(10, QStringLiteral("Film"));
    titlesBox().add(series);
    titlesBox().add(film);
    seasonsBox().add(season(7, 20, QStringLiteral("Season 1")));
    const EpisodeItem only = episode(71, 20, 7, QStringLiteral("Pilot"));
    episodesBox().add(only);
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);

    EXPECT_TRUE(state->deleteFromDownloads(0));
    EXPECT_EQ(episodesBox().count(), 0);
    EXPECT_EQ(seasonsBox().count(), 0);
    const QList<DownloadItem> left = downloads::titles(titlesBox());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].id, 10);
    // Nothing else refers to the show's pictures once its record is gone.
    EXPECT_FALSE(exists(series.thumbnailImg) || exists(series.landscapeImg));
    EXPECT_TRUE(exists(film.savedFile) && exists(film.thumbnailImg) && exists(film.landscapeImg));
    EXPECT_TRUE(QFileInfo(downloadRoot()).isDir());
}

TEST_F(MyEpisodeDownloadsTest, BackOnTheDownloadsPageTheDeletedShowIsGone) {
    titlesBox().add(show(20, QStringLiteral("Series")));
    seasonsBox().add(season(7, 20, QStringLiteral("Season 1")));
    episodesBox().add(episode(71, 20, 7, QStringLiteral("Pilot")));
    nav.pushPage(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QStringLiteral("settings")}});
    QQuickItem *downloadsPage = nav.currentPage();
    ASSERT_TRUE(waitUntil([&] { return findItem(downloadsPage, QStringLiteral("downloadRow0")) != nullptr; }));
    // The row's signal is raised by name, as a click would do, so this covers the way from the
    // drawn row to the episodes page that other tests skip by calling the state.
    QMetaObject::invokeMethod(findItem(downloadsPage, QStringLiteral("downloadRow0")), "activated");
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("MyEpisodeDownloads"); }));
    auto *state = nav.currentPage()->findChild<MyEpisodeDownloadsState *>();
    ASSERT_NE(state, nullptr);
    // The list is an optional, so its presence is checked before its size is read.
    ASSERT_TRUE(waitUntil([&] { return state->myEpisodeList() && state->myEpisodeList()->size() == 1; }));
    EXPECT_TRUE(state->deleteFromDownloads(0));
    // The first page stayed on the stack beneath, with its row for the show. On return it must
    // notice that the record was deleted meanwhile.
    nav.pop();
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(downloadsPage, QStringLiteral("myDownloadsEmpty"))); }));
}

TEST_F(MyEpisodeDownloadsTest, SheetEntries) {
    fill();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    // A bool is returned because ASSERT macros cannot be used in a lambda that returns a value.
    // The list of opened pages is cleared first, so that an earlier entry cannot satisfy a later
    // wait.
    auto choose = [&](const char *entry) {
        stubs->opened.clear();
        state->openMore(0);
        if (!waitUntil([&] { return nav.current().name == QLatin1String("DownloadMoreSheet"); })) return false;
        EXPECT_EQ(nav.currentPage()->property("duration"), QString());  // an episode carries its show's types
        state->sheetChose(nav.currentPage(), 0, QString::fromLatin1(entry));
        return waitUntil([&] { return nav.current().name != QLatin1String("DownloadMoreSheet"); });
    };

    ASSERT_TRUE(choose("share"));
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ShareSheet"); }));
    // The shared title joins the show's name and the episode's. The title record is called
    // "Series", so "Show 20" is not read from there.
    EXPECT_EQ(nav.currentPage()->property("title"), "Show 20 - Pilot");
    nav.pop();

    ASSERT_TRUE(choose("view_details"));
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("ContentShowDetails"); }));
    nav.pop();

    // Deleting comes last because it removes episode 71, the row that the earlier choices use.
    ASSERT_TRUE(choose("delete_download"));
    EXPECT_EQ(nav.current().name, QLatin1String("MyEpisodeDownloads"));
    EXPECT_EQ(episodeIds(state->myEpisodeList()), QList<qint64>{72});
}

// Closing the page clears an ended download's values, never a running one's: that one keeps the
// other pages from starting a second download until it ends.
TEST_F(MyEpisodeDownloadsTest, ClosingKeepsARunningDownloadAndClearsAnEndedOne) {
    fill();
    VideoDownloadProvider *holder = Holders::videoDownload();
    MyEpisodeDownloadsState *state = openEpisodes(20);
    ASSERT_NE(state, nullptr);
    state->selectSeason(1);
    // Id and progress are set together, as the holder would have them in the middle of a download.
    holder->setCurrentDownload(5);
    holder->setDownloadProgress(30);
    nav.pop();
    settle();
    EXPECT_EQ(holder->downloadProgress(), 30);
    EXPECT_TRUE(holder->isDownloading());
    EXPECT_EQ(holder->currentDownloadId(), 5);
    // The chosen season is also kept while a download runs, not only the download's own values.
    EXPECT_EQ(holder->selectedSeason(), 1);

    // Progress -1 and no id describe a download that has ended.
    holder->setDownloadProgress(-1);
    holder->setCurrentDownload(std::nullopt);
    // The page is opened again only so that closing it can do the clearing.
    ASSERT_NE(openEpisodes(20), nullptr);
    nav.pop();
    settle();
    // Clearing sets the progress to 0. It was -1 before, so this shows that closing really reset
    // it.
    EXPECT_EQ(holder->downloadProgress(), 0);
    EXPECT_FALSE(holder->isDownloading());
    EXPECT_EQ(holder->currentDownloadId(), std::nullopt);
}
