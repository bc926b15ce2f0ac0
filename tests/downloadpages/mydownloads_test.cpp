/*
 * Checks the page of downloaded titles from stored record to visible row, using records in the
 * titles box and files on disk. A test normally fills the box first and opens the page afterwards,
 * then drives the page's state object and compares what is left in the box, in the folder and in
 * the list. Row numbers handed to the state are positions in that list, which follows the order in
 * which the records were added. Results of a deletion are read straight after the call, while page
 * changes and drawn items are polled with waitUntil because they may arrive later.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "pages/downloads/downloadedtitles.h"
#include "pages/downloads/mydownloadsstate.h"
#include "support.h"
#include "utils/formatutils.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"

using namespace downloadpagestest;
using downloads::DownloadItem;

namespace {

// Keeps the box's order, so a comparison checks order as well as content. A record without an id
// shows up as "-1" instead of being dropped, which makes an unexpected one fail the comparison.
QStringList titleIds(const utils::Box &box) {
    QStringList ids;
    for (const DownloadItem &item : downloads::titles(box)) ids << QString::number(item.id.value_or(-1));
    return ids;
}

}  // namespace

// The year counts only when the text begins with it: "12/05/2020" contains one but gives an empty
// result, just like "soon". A bare "1999" is enough, and whatever follows the year, a time or a
// zone, makes no difference.
TEST(DownloadedTitles, ReleaseYearOfStoredTexts) {
    struct Case {
        const char *stored;
        const char *year;
    } cases[] = {{"2021-04-09", "2021"}, {"2021-04-09 10:20:30", "2021"}, {"2021-04-09T10:20:30Z", "2021"},
                 {"1999", "1999"},       {"", ""},                         {"soon", ""},
                 {"12/05/2020", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(downloadpages::releaseYear(QString::fromLatin1(c.stored)), QLatin1String(c.year)) << c.stored;
    // An absent date gives the same empty text as an empty one, so callers need no separate case
    // for it.
    EXPECT_EQ(downloadpages::releaseYear(std::nullopt), QString());
}

// The stored value may be a number or its text, so 2 and "2" must both give 2. A fraction is
// refused, not rounded: 2.5 gives nothing instead of 2 or 3, the same as "two" or an absent value.
TEST(DownloadedTitles, EpisodeTypesAsWholeNumbers) {
    EXPECT_EQ(downloadpages::wholeNumber(rec::AnyJson(2)), 2);
    EXPECT_EQ(downloadpages::wholeNumber(rec::AnyJson("2")), 2);
    EXPECT_EQ(downloadpages::wholeNumber(rec::AnyJson("two")), std::nullopt);
    EXPECT_EQ(downloadpages::wholeNumber(rec::AnyJson(2.5)), std::nullopt);
    EXPECT_EQ(downloadpages::wholeNumber(std::nullopt), std::nullopt);
}

using MyDownloadsTest = DownloadPagesTest;

TEST_F(MyDownloadsTest, WithoutRecordsShowsOnlyNoDownloads) {
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);
    // The list is an optional. With an open but empty box it holds a value, an empty list, which
    // differs from the absent list of the next test.
    EXPECT_TRUE(state->myDownloadsList()->isEmpty());
    QQuickItem *page = nav.currentPage();
    QQuickItem *empty = findItem(page, QStringLiteral("myDownloadsEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(shown(empty));
    EXPECT_FALSE(shown(findItem(page, QStringLiteral("myDownloadsList"))));
    // Searched inside the empty view, so a subtitle of the same name elsewhere on the page cannot
    // answer for it.
    EXPECT_FALSE(shown(findItem(empty, QStringLiteral("noDataSubtitle"))));
}

TEST_F(MyDownloadsTest, ABoxThatIsNotOpenLeavesTheListAbsent) {
    // Closing the boxes before the page is pushed means its first read already finds none open.
    utils::ObjectStore::instance().closeAll();
    nav.pushPage(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QStringLiteral("home")}});
    auto *state = nav.currentPage()->findChild<MyDownloadsState *>();
    ASSERT_NE(state, nullptr);
    // The expected outcome is that nothing happens, so there is no condition to poll. The fixed
    // wait gives a late read the chance to fill the list and fail the test.
    settle(200);
    EXPECT_FALSE(state->myDownloadsList().has_value());
    EXPECT_TRUE(shown(findItem(nav.currentPage(), QStringLiteral("myDownloadsEmpty"))));
}

TEST_F(MyDownloadsTest, BackControlUnlessOpenedFromHome) {
    const std::pair<const char *, bool> cases[] = {{"home", false}, {"settings", true}, {"", true}};
    for (const auto &[from, back] : cases) {
        ASSERT_NE(openDownloads(QString::fromLatin1(from)), nullptr);
        // This tests whether the control exists at all, not whether it is visible: opened from
        // "home", the page must not contain one. An empty origin counts as any other page and gets
        // the control.
        EXPECT_EQ(findItem(nav.currentPage(), QStringLiteral("appBarBack")) != nullptr, back) << from;
        // Each round leaves the stack as it found it, so the next lookup cannot meet the page of
        // the round before.
        nav.pop();
    }
}

TEST_F(MyDownloadsTest, RowsOfMoviesAndShows) {
    DownloadItem film = movie(10, QStringLiteral("Film"));
    DownloadItem undated = movie(11, QStringLiteral("Undated"));
    // An empty date and a zero duration must both end as empty texts in the row, not as a
    // placeholder or a zero length.
    undated.releaseYear = QString();
    undated.videoDuration = 0;
    undated.isRent = 1;
    titlesBox().add(film);
    // The show stands between the two movies, so the rows below also prove that the box's order is
    // kept and not grouped by type.
    titlesBox().add(show(20, QStringLiteral("Series")));
    titlesBox().add(undated);

    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);
    const QVariantList rows = state->rows();
    ASSERT_EQ(rows.size(), 3);
    const QVariantMap first = rows[0].toMap(), second = rows[1].toMap(), third = rows[2].toMap();
    EXPECT_EQ(first.value("name"), "Film");
    EXPECT_EQ(first.value("year"), "2021");
    // The expected text comes from the formatting helper itself, so this checks which duration the
    // row uses, not how it is worded.
    EXPECT_EQ(first.value("duration"), Utils::convertInMin(5'400'000));
    EXPECT_EQ(first.value("picture"), film.landscapeImg.value());
    EXPECT_TRUE(first.value("premium").toBool());
    EXPECT_FALSE(first.value("rent").toBool());
    EXPECT_TRUE(second.value("isShow").toBool());
    EXPECT_EQ(second.value("duration"), QString());
    EXPECT_EQ(third.value("year"), QString());
    EXPECT_EQ(third.value("duration"), QString());
    EXPECT_TRUE(third.value("rent").toBool());

    QQuickItem *page = nav.currentPage();
    // The state's rows are ready before their items are drawn. Row names count from 0, so
    // downloadRow2 is the third and last one.
    ASSERT_TRUE(waitUntil([&] { return findItem(page, QStringLiteral("downloadRow2")) != nullptr; }));
    QQuickItem *showRow = findItem(page, QStringLiteral("downloadRow1"));
    EXPECT_FALSE(shown(findItem(showRow, QStringLiteral("downloadPlay"))));
    // The corner icon differs by type: a show leads on to its episodes, while a movie offers its
    // menu of actions.
    EXPECT_EQ(findItem(showRow, QStringLiteral("downloadCorner"))->property("icon"), "ic_viewall.png");
    QQuickItem *movieRow = findItem(page, QStringLiteral("downloadRow0"));
    EXPECT_TRUE(shown(findItem(movieRow, QStringLiteral("downloadPlay"))));
    EXPECT_EQ(findItem(movieRow, QStringLiteral("downloadCorner"))->property("icon"), "ic_more.png");
    // The corner button stands at the row's middle height, beside its texts.
    for (QQuickItem *row : {showRow, movieRow}) {
        QQuickItem *corner = findItem(row, QStringLiteral("downloadCorner"));
        // Both middles are converted to scene coordinates, because the row and its corner button
        // have different parents. A row 100 high at scene height 200 has its middle at 250, and
        // the button's middle must then lie between 249 and 251.
        const qreal rowMiddle = row->mapToScene(QPointF(0, row->height() / 2)).y();
        EXPECT_NEAR(corner->mapToScene(QPointF(0, corner->height() / 2)).y(), rowMiddle, 1.0) << row->objectName().toStdString();
    }
}

TEST_F(MyDownloadsTest, AMoviePlaysFromItsStoredFile) {
    DownloadItem film = movie(10, QStringLiteral("Film"));
    DownloadItem bare = movie(11, QStringLiteral("Bare"));
    // The keys are made absent here, not empty. The end of the test depends on that difference.
    bare.securityKey.reset();
    bare.securityIVKey.reset();
    titlesBox().add(film);
    titlesBox().add(bare);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);

    state->openRow(0);
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PlayerVideo"); }));
    // The whole request is compared, so a field not set here must still have its default value in
    // the real one.
    PlayerModel expected;
    expected.playType = QStringLiteral("Download");
    expected.videoId = 10;
    expected.videoTitle = QStringLiteral("Film");
    expected.videoType = 1;
    expected.typeId = 3;
    expected.stopTime = 1200;
    expected.isPremium = 1;
    expected.videoUrl = film.savedFile.value();
    expected.trailerUrl = film.trailerUrl.value();
    expected.uploadType = QStringLiteral("server_video");
    expected.videoThumb = film.landscapeImg.value();
    expected.securityKey = QStringLiteral("key10");
    expected.securityIVKey = QStringLiteral("iv10");
    EXPECT_EQ(lastPlayRequest(), expected);

    nav.pop();
    // Without this the entry left by the first playback would satisfy the wait below at once, and
    // the old request would be checked.
    stubs->opened.clear();
    state->openPlayer(1);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    // The two absent keys are passed on differently: the first becomes an empty text, the second
    // stays absent.
    EXPECT_EQ(lastPlayRequest().securityKey, QString());
    EXPECT_EQ(lastPlayRequest().securityIVKey, std::nullopt);
}

TEST_F(MyDownloadsTest, AShowOpensItsEpisodesAndTheListIsReadAgainOnReturn) {
    DownloadItem series = show(20, QStringLiteral("Series"));
    // The value 5 differs from the show's type 2 and type id 4, so arguments passed in each
    // other's place would be noticed.
    series.subVideoType = 5;
    titlesBox().add(series);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);
    PageRegistry::instance().registerStandIn(QStringLiteral("MyEpisodeDownloads"));

    state->openRow(0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("MyEpisodeDownloads"); }));
    const QVariantMap args = nav.current().arguments;
    EXPECT_EQ(args.value("videoId").toLongLong(), 20);
    EXPECT_EQ(args.value("videoType").toLongLong(), 2);
    EXPECT_EQ(args.value("subVideoType").toLongLong(), 5);
    EXPECT_EQ(args.value("typeId").toLongLong(), 4);
    EXPECT_TRUE(stubs->openedNames().filter("Player").isEmpty());

    // Added while the list page is covered, this record can only appear if the page reads the box
    // again on return: one title before, two after.
    titlesBox().add(movie(10, QStringLiteral("Later")));
    nav.pop();
    EXPECT_TRUE(waitUntil([&] { return state->myDownloadsList()->size() == 2; }));
    PageRegistry::instance().unregisterPage(QStringLiteral("MyEpisodeDownloads"));
}

TEST_F(MyDownloadsTest, DeletingAMovieTakesItsFilesAndRecordOnly) {
    // These copies keep the file paths, which are still needed after the record has left the box.
    const DownloadItem film = movie(10, QStringLiteral("Film"));
    const DownloadItem other = movie(11, QStringLiteral("Other"));
    titlesBox().add(film);
    titlesBox().add(other);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);

    EXPECT_TRUE(state->deleteFromDownloads(0));
    EXPECT_FALSE(exists(film.savedFile));
    EXPECT_FALSE(exists(film.thumbnailImg));
    EXPECT_FALSE(exists(film.landscapeImg));
    EXPECT_TRUE(exists(other.savedFile) && exists(other.thumbnailImg) && exists(other.landscapeImg));
    EXPECT_EQ(titleIds(titlesBox()), QStringList{"11"});
    ASSERT_EQ(state->myDownloadsList()->size(), 1);
    EXPECT_EQ(state->myDownloadsList()->at(0).id, 11);
    // Deleting takes the title's files but never the folder that holds them.
    EXPECT_TRUE(QFileInfo(downloadRoot()).isDir());
}

TEST_F(MyDownloadsTest, DeletingTheLastTitleLeavesNoDownloadsAndTheFolder) {
    titlesBox().add(movie(10, QStringLiteral("Film")));
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->deleteFromDownloads(0));
    EXPECT_EQ(titlesBox().count(), 0);
    EXPECT_TRUE(QFileInfo(downloadRoot()).isDir());
    // The box is already empty here, but the page's empty view may follow a little later, so it is
    // polled.
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(nav.currentPage(), QStringLiteral("myDownloadsEmpty"))); }));
}

// All three records share id 10. The first and its twin also share type and type id and differ
// only in sub type, so deleting row 0 takes both. The third has type id 9 instead of 3 and must
// stay.
TEST_F(MyDownloadsTest, DeletionMatchesIdTypeAndTypeIdButNotSubVideoType) {
    DownloadItem first = movie(10, QStringLiteral("Film"));
    DownloadItem twin = movie(10, QStringLiteral("Film again"));
    twin.subVideoType = 1;
    // A file of its own shows that the twin's file is deleted too, and not just its record.
    twin.savedFile = makeFile(QStringLiteral("twin.mp4"));
    DownloadItem otherType = movie(10, QStringLiteral("Same id, other type id"));
    otherType.typeId = 9;
    otherType.savedFile = makeFile(QStringLiteral("other.mp4"));
    titlesBox().add(first);
    // The record to keep sits between the two that go. Once index 0 is removed, the twin moves
    // from index 2 to 1, so a deletion that ignored the shift would miss it.
    titlesBox().add(otherType);
    titlesBox().add(twin);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);

    EXPECT_TRUE(state->deleteFromDownloads(0));
    const QList<DownloadItem> left = downloads::titles(titlesBox());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].typeId, 9);
    EXPECT_FALSE(exists(twin.savedFile));
    EXPECT_TRUE(exists(otherType.savedFile));
}

TEST_F(MyDownloadsTest, AMovieWithoutAStoredFileGoesWithoutTouchingFiles) {
    DownloadItem film = movie(10, QStringLiteral("Film"));
    // With an empty path the record still goes, but the pictures stay on disk as well, although
    // their own paths are valid.
    film.savedFile = QString();
    titlesBox().add(film);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->deleteFromDownloads(0));
    EXPECT_EQ(titlesBox().count(), 0);
    EXPECT_TRUE(exists(film.thumbnailImg) && exists(film.landscapeImg));
}

TEST_F(MyDownloadsTest, FilesOutsideTheDownloadFolderAreNeverDeleted) {
    // The temporary folder removes itself and its content at the end of the test, so keep.mp4
    // needs no cleaning up.
    QTemporaryDir elsewhere;
    DownloadItem film = movie(10, QStringLiteral("Film"));
    film.savedFile = makeFile(elsewhere.filePath(QStringLiteral("keep.mp4")));
    // This path starts with the download folder's own path and leaves it through "..", so
    // comparing the beginning of the text is not enough to tell that the file lies outside.
    film.landscapeImg = makeFile(QDir(downloadRoot()).filePath(QStringLiteral("../keep.png")));
    titlesBox().add(film);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->deleteFromDownloads(0));
    EXPECT_EQ(titlesBox().count(), 0);
    EXPECT_TRUE(exists(film.savedFile));
    EXPECT_TRUE(exists(film.landscapeImg));
    // The rule applies to each file by itself: the thumbnail lies inside the folder and is
    // deleted, although its two companions are spared.
    EXPECT_FALSE(exists(film.thumbnailImg));
    // This file lies next to the download folder and outside the temporary one, so the test has to
    // remove it itself.
    QFile::remove(*film.landscapeImg);
}

TEST_F(MyDownloadsTest, TheMoreSheetShowsTheStoredDateAndDeletesWhileOpen) {
    DownloadItem film = movie(10, QStringLiteral("Film"));
    film.isRent = 1;
    titlesBox().add(film);
    titlesBox().add(movie(11, QStringLiteral("Other")));
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);

    state->openMore(0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("DownloadMoreSheet"); }));
    QQuickItem *sheet = nav.currentPage();
    // The sheet shows the full stored date, while the row in the list shows only its year, 2021.
    EXPECT_EQ(sheet->property("release"), "2021-04-09");
    EXPECT_EQ(sheet->property("title"), "Film");
    EXPECT_TRUE(shown(findItem(sheet, QStringLiteral("sheetRent"))));
    QStringList entries;
    for (const QVariant &e : sheet->property("entries").toList()) entries << e.toMap().value("label").toString();
    EXPECT_EQ(entries, (QStringList{"watch_now", "watch_trailer", "delete_download", "share", "view_details"}));

    // The choice is passed with the sheet and the row it was opened for. The wait below shows that
    // the sheet closes by itself, without a pop from the test.
    state->sheetChose(sheet, 0, QStringLiteral("delete_download"));
    EXPECT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("MyDownloads"); }));
    EXPECT_EQ(titleIds(titlesBox()), QStringList{"11"});
    EXPECT_EQ(state->myDownloadsList()->size(), 1);
    EXPECT_FALSE(exists(film.savedFile));
}

TEST_F(MyDownloadsTest, SheetEntriesCloseTheSheetThenAct) {
    const DownloadItem film = movie(10, QStringLiteral("Film"));
    titlesBox().add(film);
    MyDownloadsState *state = openDownloads();
    ASSERT_NE(state, nullptr);

    // Opens the sheet for row 0, picks an entry and reports whether the sheet went away again. It
    // returns a bool because gtest's ASSERT macros only work in functions returning void, so the
    // callers do the asserting.
    auto choose = [&](const char *entry) {
        stubs->opened.clear();
        state->openMore(0);
        if (!waitUntil([&] { return nav.current().name == QLatin1String("DownloadMoreSheet"); })) return false;
        state->sheetChose(nav.currentPage(), 0, QString::fromLatin1(entry));
        return waitUntil([&] { return nav.current().name != QLatin1String("DownloadMoreSheet"); });
    };

    ASSERT_TRUE(choose("watch_trailer"));
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PlayerVideo"); }));
    const PlayerModel trailer = lastPlayRequest();
    EXPECT_EQ(trailer.playType, "Trailer");
    // A trailer request carries no stored file and starts at 0, not at the position saved for the
    // movie itself.
    EXPECT_EQ(trailer.videoUrl, QString());
    EXPECT_EQ(trailer.stopTime, 0);
    EXPECT_EQ(trailer.trailerUrl, film.trailerUrl.value());
    nav.pop();

    ASSERT_TRUE(choose("view_details"));
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("ContentVideoDetails"); }));
    nav.pop();

    ASSERT_TRUE(choose("share"));
    EXPECT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ShareSheet"); }));
    EXPECT_EQ(nav.currentPage()->property("title"), "Film");
    nav.pop();

    ASSERT_TRUE(choose("watch_now"));
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PlayerVideo"); }));
    EXPECT_EQ(lastPlayRequest().playType, "Download");
    // After all four entries the record is still there: only the delete entry may remove it.
    EXPECT_EQ(titlesBox().count(), 1);
}
