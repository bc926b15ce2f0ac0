// The show page's episode list against the stand-in: its pages, a row's playback, each row's
// download control and the removal of a downloaded episode with what it leaves empty.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "core/task.h"
#include "downloads/downloadfiles.h"
#include "downloads/downloadrecords.h"
#include "pages/details/episodebyseasonstate.h"
#include "pages/details/episodedownloads.h"
#include "provider/connectivityprovider.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"
#include "utils/sessionutils.h"
#include "webservice/apiservice.h"
#include "webservice/dioclient.h"

using namespace detailstest;
using downloads::DownloadItem;
using downloads::EpisodeItem;
using downloads::SessionItem;

namespace {

// Show 109: one season of 14 episodes (1901 to 1914); the viewer stopped half-way through 1905.
constexpr qint64 kShowId = 109;

// Fixture for the show page's episode list. Each test starts with empty record boxes and a
// prepared download folder, and fills them through storeShow and storeEpisode as it needs. Pages a
// row would open are replaced by stubs, so a test reads which page was asked for and with what
// arguments.
class EpisodeList : public DetailsFixture {
protected:
    void SetUp() override {
        DetailsFixture::SetUp();
        pages = std::make_unique<testsupport::StubPages>(
            QStringList{"PlayerVideo", "LoginSocial", "DetailOptionsSheet", "MyDownloads"});
        // The boxes are closed, opened again and then emptied, so records left by an earlier test
        // cannot turn a row into a downloaded one.
        utils::ObjectStore::instance().closeAll();
        Utils::initializeHiveBoxes();
        for (const QString &name : Utils::hiveBoxNames()) utils::ObjectStore::instance().box(name).clear();
        // Has to be set before file(), storeEpisode() or storeShow() is used, because all three
        // build their paths on it.
        root = Utils::prepareSaveDir();
    }
    void TearDown() override {
        // The navigator drops its pages while the stubs still exist; the base fixture goes last.
        Navigator::instance().reset();
        pages.reset();
        DetailsFixture::TearDown();
    }

    // The show page with its episode list, the list reduced to its state.
    EpisodeBySeasonState *openList(qint64 showId = kShowId) {
        // Returns null when the page does not load, so callers assert the result before using it.
        // The seasons are read from the show's state and so exist only after waitLoaded(). The
        // list requests nothing here: a test calls start() itself once its records or faults are
        // in place.
        openShow(showId);
        if (!waitLoaded()) return nullptr;
        auto *list = new EpisodeBySeasonState(Navigator::instance().currentPage());
        list->setProperty("videoId", showId);
        list->setProperty("typeId", 2);
        list->setProperty("seasonPos", 0);
        list->setProperty("seasonList", showState()->seasons());
        return list;
    }
    // An index past the end gives an empty map, so a missing row shows up as a failed expectation
    // and not as a crash.
    static QVariantMap row(const QVariantList &rows, int i) { return rows.value(i).toMap(); }

    // The index follows the order of hiveBoxNames(): 0 holds titles, 1 seasons and 2 episodes.
    utils::Box box(int which) const { return utils::ObjectStore::instance().box(Utils::hiveBoxNames().value(which)); }
    // Creates or overwrites a file in the download folder and returns its full path. The bytes are
    // flushed when f goes out of scope, so the file is complete by the time the caller gets the
    // path.
    QString file(const QString &name, const QByteArray &bytes = "x") const {
        const QString path = QDir(root).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Writes the two images itself but only records the video's path. The caller creates the
    // video, which also lets a test record a path outside the download folder.
    void storeEpisode(qint64 id, qint64 seasonId, qint64 showId, const QString &video) const {
        EpisodeItem e;
        e.id = id;
        e.showId = showId;
        e.sessionId = seasonId;
        e.isDownload = 1;
        e.savedFile = video;
        e.savedDir = root;
        e.thumbnail = file(QStringLiteral("ep%1_t.png").arg(id));
        e.landscape = file(QStringLiteral("ep%1_l.png").arg(id));
        box(2).add(e);
    }
    // Stores the title record together with one season record, since a downloaded episode hangs
    // below both. Calling it twice with different ids gives two titles and two seasons.
    void storeShow(qint64 showId, qint64 seasonId) const {
        DownloadItem d;
        d.id = showId;
        d.videoType = 2;
        d.typeId = 2;
        d.isDownload = 1;
        d.savedDir = root;
        d.thumbnailImg = file(QStringLiteral("show%1_t.png").arg(showId));
        d.landscapeImg = file(QStringLiteral("show%1_l.png").arg(showId));
        box(0).add(d);
        SessionItem s;
        s.id = seasonId;
        s.showId = showId;
        box(1).add(s);
    }
    // Page number of the latest episode request in the server's journal, which must hold at least
    // one. The field is accepted both as a string and as a number.
    static long long pageNo() {
        const Json page = bodies("get_video_by_season_id").back()["page_no"];
        return page.is_string() ? std::stoll(page.get<std::string>()) : page.get<long long>();
    }
    QString snack() const { return Messenger::instance().snackBar().value(QStringLiteral("message")).toString(); }

    std::unique_ptr<testsupport::StubPages> pages;
    QString root;
};

}  // namespace

TEST_F(EpisodeList, ViewMoreLoadsTheNextPageAndARowPlaysWithEveryLoadedEpisode) {
    EpisodeBySeasonState *list = openList();
    ASSERT_TRUE(list);
    list->start();
    // Checked straight after start(), before the event loop can deliver a reply: the placeholder
    // has to be up from the first moment.
    EXPECT_TRUE(list->placeholderShown());
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 10 && !list->placeholderShown(); }));
    EXPECT_TRUE(list->viewMoreShown());
    // The show holder has the page and resumes the episode stopped half-way.
    EXPECT_EQ(Holders::showDetails()->episodeList().size(), 10);
    // Positions count from 0 and labels from 1: episode 1905 is 1901 + 4, so position 4 is told to
    // the viewer as Episode 5.
    EXPECT_EQ(Holders::showDetails()->mCurrentEpiPos(), 4);
    EXPECT_EQ(showState()->watchLabel(), QStringLiteral("Continue Watching Episode 5"));
    EXPECT_NEAR(row(list->rows(), 4).value("progress").toDouble(), 0.5, 0.01);
    // A row without a stop time reports -1, which keeps it apart from one stopped at the very
    // start.
    EXPECT_EQ(row(list->rows(), 0).value("progress").toDouble(), -1);
    EXPECT_EQ(row(list->rows(), 0).value("durationText"), QStringLiteral("21 min"));

    list->viewMore();
    // Both flags must change within the call itself, so the button is gone before a second click
    // could ask for the same page again.
    EXPECT_TRUE(list->loadingMore());
    EXPECT_FALSE(list->viewMoreShown());
    // The second page adds the remaining 4 episodes to the first 10, and with 14 of 14 loaded
    // there is nothing more to offer.
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 14 && !list->loadingMore(); }));
    EXPECT_FALSE(list->viewMoreShown());
    EXPECT_EQ(pageNo(), 2);

    // Row 10 is the first one of the second page (1901 + 10 = 1911), so this also proves that the
    // player gets the joined list and not just one page.
    list->play(10);
    ASSERT_TRUE(waitUntil([&] { return pages->openedNames().contains("PlayerVideo"); }));
    const PlayerModel model = pages->opened.last().args.value("model").value<PlayerModel>();
    EXPECT_EQ(model.playType, QStringLiteral("Show"));
    EXPECT_EQ(model.videoId, kShowId);
    EXPECT_EQ(model.episodeId, 1911);
    EXPECT_EQ(model.currentEpiPos, 10);
    ASSERT_TRUE(model.episodeList);
    EXPECT_EQ(model.episodeList->size(), 14);

    // Back from the player with a position: the loaded pages again, with the new stop times.
    core::runTask([]() -> QCoro::Task<> {
        // Stores a stop time for 1911 on the server, as no real player runs here to do it.
        ApiService api;
        co_await api.addContinueWatching(QString::number(kShowId), QStringLiteral("1911"), QStringLiteral("2"),
                                         QStringLiteral("0"), QStringLiteral("60000"));
    }());
    // Cleared after the position is stored and before the pop, so the two requests counted below
    // can only come from the reload.
    server().clearJournal();
    Navigator::instance().pop(true);
    ASSERT_TRUE(waitUntil([&] { return bodies("get_video_by_season_id").size() == 2 && list->rows().size() == 14; }));
    // The reload asks for page 1 and then page 2: the last request is checked here, the first one
    // below.
    EXPECT_EQ(pageNo(), 2);
    const Json first = bodies("get_video_by_season_id").front()["page_no"];
    EXPECT_EQ(first.is_string() ? std::stoll(first.get<std::string>()) : first.get<long long>(), 1);
    EXPECT_GT(row(list->rows(), 10).value("progress").toDouble(), 0);
    EXPECT_EQ(Holders::showDetails()->episodeList().at(10).stopTime, 60000);
}

// A row plays only what the viewer may watch: without a plan a premium episode opens the plans,
// and an episode of a show for rent that is not rented opens its checkout; neither opens a player.
TEST_F(EpisodeList, ARowTheViewerHasNotPaidForOpensThePlansOrTheCheckoutNotThePlayer) {
    // A second set of stubs that lives only in this test and records the payment pages apart from
    // the fixture's own.
    testsupport::StubPages payments(QStringList{"Subscription", "AllPayment", "MySubscribedPlan"});
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    Constant::userID = QStringLiteral("2");  // no plan, no rental
    const struct {
        qint64 show;
        int row;
        const char *opens;
    } cases[] = {
        {102, 1, "Subscription"},  // premium from its second episode on
        {107, 0, "AllPayment"},    // for rent
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.show);
        EpisodeBySeasonState *list = openList(c.show);
        ASSERT_TRUE(list);
        list->start();
        ASSERT_TRUE(waitUntil([&] { return list->rows().size() > c.row; }));
        list->play(c.row);
        ASSERT_TRUE(waitUntil([&] { return payments.openedNames().contains(QString::fromLatin1(c.opens)); }));
        // A player might still open after the payment page, so the check for its absence waits a
        // little.
        settle(200);
        EXPECT_FALSE(pages->openedNames().contains("PlayerVideo"));
        while (Navigator::instance().depth() > 1) Navigator::instance().pop();
        settle(50);
        // Forgets the pages opened so far, so a later case cannot pass on an earlier one's payment
        // page.
        payments.opened.clear();
    }
}

// A show page closed while its episodes are on their way: the reply, when it comes, is not handed
// to the show (its holder stays empty for the next show page).
TEST_F(EpisodeList, APageClosedWhileItsEpisodesLoadFillsNothing) {
    // The delay leaves time to close the page between the request's arrival and its reply.
    server().setFault("get_video_by_season_id", standin::Fault::delay(500));
    // The page's own list has to send the request here, so openList() and its separate state are
    // not used.
    openShow(kShowId, 2, false);
    ASSERT_TRUE(waitUntil([] { return server().requestCount("get_video_by_season_id") > 0; }));
    int answered = 0;
    // Ties the connection to this scope. Declared after answered, it is destroyed first, so the
    // lambda cannot run once the counter is gone.
    QObject context;
    QObject::connect(DioClient::instance().networkManager(), &QNetworkAccessManager::finished, &context,
                     [&answered](QNetworkReply *reply) {
                         answered += reply->url().path().endsWith(QLatin1String("get_video_by_season_id"));
                     });
    closeTop();
    ASSERT_TRUE(waitUntil([&] { return answered > 0; }));
    // The reply has finished at the network layer; this gives the code waiting on it time to run
    // before the holder is checked.
    settle(200);
    EXPECT_TRUE(Holders::showDetails()->episodeList().isEmpty());
}

// What the player hands back on closing decides the rest: an empty result reloads the rows, a map
// with openComments reloads them and asks for the comments, and false does neither.
TEST_F(EpisodeList, APlayTheNextEpisodeReplacedRefreshesTheRowsAndComments) {
    EpisodeBySeasonState *list = openList();
    ASSERT_TRUE(list);
    list->start();
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 10 && !list->placeholderShown(); }));
    QSignalSpy comments(list, &EpisodeBySeasonState::commentsRequested);
    const struct {
        const char *name;
        QVariant result;
        bool refreshes;
        bool opensComments;
    } cases[] = {
        {"replacedByTheNextEpisode", QVariant(), true, false},
        {"commentsButton", QVariantMap{{QStringLiteral("openComments"), true}}, true, true},
        {"leftWithoutAPosition", QVariant(false), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        comments.clear();
        list->play(0);
        ASSERT_TRUE(waitUntil([&] { return Navigator::instance().current().name == QStringLiteral("PlayerVideo"); }));
        // Cleared once the player is open, so a request found after the pop was caused by the pop.
        server().clearJournal();
        Navigator::instance().pop(c.result);
        if (c.refreshes) {
            ASSERT_TRUE(waitUntil([] { return !bodies("get_video_by_season_id").empty(); }));
            // Only one page was loaded before the player opened, so the reload stops at page 1.
            EXPECT_EQ(pageNo(), 1);
        } else {
            settle(200);
            EXPECT_TRUE(bodies("get_video_by_season_id").empty());
        }
        EXPECT_EQ(comments.size(), c.opensComments ? 1 : 0);
        ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 10; }));
    }
}

// Needs no server or page, as both rules are static functions of the models. The download flag
// must be 1; absent counts as no. A premium episode then needs isBuy, a rented show needs rentBuy,
// and when both apply either one is enough. For example {1, 1, 0, 1, 1} is allowed through the
// rental, while {1, 0, 1, 1, 0} is refused because a plan does not cover a show that is only for
// rent.
TEST(EpisodeDownloadRights, WhoMayDownloadAnEpisode) {
    const struct {
        std::optional<qint64> isDownload;
        qint64 premium, isBuy, showRent, rentBuy;
        bool control;
    } cases[] = {
        {0, 0, 1, 0, 1, false},          {std::nullopt, 0, 0, 0, 0, false},
        {1, 1, 1, 1, 0, true},           {1, 1, 0, 1, 1, true},
        {1, 1, 0, 1, 0, false},          {1, 1, 1, 0, 0, true},
        {1, 1, 0, 0, 1, false},          {1, 0, 0, 0, 0, true},
        {1, 0, 0, 1, 1, true},           {1, 0, 1, 1, 0, false},
    };
    for (const auto &c : cases) {
        episodebyseasonmodel::Result episode;
        episode.isDownload = c.isDownload;
        episode.isPremium = c.premium;
        episode.isBuy = c.isBuy;
        contentdetailmodel::Result show;
        show.isRent = c.showRent;
        show.rentBuy = c.rentBuy;
        EXPECT_EQ(EpisodeBySeasonState::entitled(episode, show), c.control)
            << c.isDownload.value_or(-1) << c.premium << c.isBuy << c.showRent << c.rentBuy;
    }
    // Only the upload types server_video and external count as files, matched with their exact
    // case, and only as mp4, with or without the leading dot.
    const struct {
        QString upload, extension;
        bool file;
    } files[] = {{"server_video", ".mp4", true},  {"external", "mp4", true},     {"vimeo", ".mp4", false},
                 {"youtube", ".mp4", false},      {"server_video", ".m3u8", false}, {"Server_Video", ".mp4", false}};
    for (const auto &f : files) {
        episodebyseasonmodel::Result episode;
        episode.videoUploadType = f.upload;
        episode.videoExtension = f.extension;
        EXPECT_EQ(EpisodeBySeasonState::downloadable(episode), f.file) << f.upload.toStdString();
    }
}

TEST_F(EpisodeList, RowsShowTheirDownloadsAndOnlyTheRunningOneShowsItsRing) {
    EpisodeBySeasonState *list = openList();
    ASSERT_TRUE(list);
    // The season id comes from the loaded show, so the stored records match the season the list
    // displays.
    const qint64 seasonId = showState()->seasons().first().toMap().value("id").toLongLong();
    storeShow(kShowId, seasonId);
    storeEpisode(1901, seasonId, kShowId, file("ep1901.mp4"));
    list->start();
    ASSERT_TRUE(waitUntil([&] { return list->downloads().size() == 10; }));
    EXPECT_EQ(row(list->downloads(), 0).value("kind"), QStringLiteral("complete"));
    EXPECT_EQ(row(list->downloads(), 1).value("kind"), QStringLiteral("download"));

    VideoDownloadProvider *holder = Holders::videoDownload();
    // Sets the holder's state by hand, without a transfer: 1903 is row 2, so that row alone may
    // turn to progress while row 1 keeps its plain icon.
    holder->setCurrentDownload(1903);
    holder->setDownloadProgress(42);
    EXPECT_EQ(row(list->downloads(), 2).value("kind"), QStringLiteral("progress"));
    EXPECT_EQ(row(list->downloads(), 2).value("percent"), 42);
    EXPECT_EQ(row(list->downloads(), 1).value("kind"), QStringLiteral("download"));
    core::runTask(list->downloadTap(1));
    EXPECT_EQ(snack(), QStringLiteral("please_wait"));
    EXPECT_FALSE(pages->openedNames().contains("DetailOptionsSheet"));

    // A downloaded row opens its sheet; deleting there brings the plain icon back.
    pages->closeWith("DetailOptionsSheet", QStringLiteral("delete_download"));
    // The holder still names 1903 as running, yet this tap gets through: a running download holds
    // back new downloads, not the sheet of a finished one.
    core::runTask(list->downloadTap(0));
    EXPECT_EQ(pages->openedNames().count("DetailOptionsSheet"), 1);
    EXPECT_EQ(row(list->downloads(), 0).value("kind"), QStringLiteral("download"));
    EXPECT_EQ(box(2).count(), 0);

    // Signed out, even a downloaded row asks for sign-in.
    storeEpisode(1901, seasonId, kShowId, file("ep1901.mp4"));
    Constant::userID.reset();
    pages->closeWith("LoginSocial", false);
    core::runTask(list->downloadTap(0));
    EXPECT_TRUE(pages->openedNames().contains("LoginSocial"));
}

// Goes through the refusals before the success: offline first, then a tap on another row during a
// transfer, and last the finished download of row 0.
TEST_F(EpisodeList, ADownloadStartsOnlyOnlineAndOnlyOneAtATime) {
    ASSERT_TRUE(server().prepareVideos());
    EpisodeBySeasonState *list = openList();
    ASSERT_TRUE(list);
    list->start();
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 10; }));
    core::runTask(list->downloadTap(0));
    EXPECT_EQ(snack(), QStringLiteral("no_internet"));
    // The refusal must come before any transfer, so the server has not been asked for the file at
    // all.
    EXPECT_EQ(server().requestCount("/media/video/320.mp4"), 0);

    // Until this call the provider counts as offline, which is what the tap above relied on.
    core::runTask(Holders::connectivity()->initConnectivity());
    ASSERT_TRUE(Holders::connectivity()->isOnline());
    core::runTask(list->downloadTap(0));
    // The preparation names the episode as the running download; a second tap waits its turn.
    ASSERT_TRUE(waitUntil([] { return Holders::videoDownload()->currentDownloadId() == 1901; }));
    core::runTask(list->downloadTap(3));
    EXPECT_EQ(snack(), QStringLiteral("please_wait"));
    ASSERT_TRUE(waitUntil([] { return !Holders::videoDownload()->busy(); }, 30000));
    EXPECT_EQ(row(list->downloads(), 0).value("kind"), QStringLiteral("complete"));
}

// Removes the two episodes of one show in turn, with a second show and an unrelated file beside
// them, to see that a parent record goes only with its last episode.
TEST_F(EpisodeList, RemovalPrunesTheSeasonAndTheShowButNoOtherFiles) {
    const QString sibling = file("unrelated.mp4", "keep me");
    storeShow(kShowId, 90);
    storeShow(101, 11);
    const QString first = file("ep1901.mp4"), second = file("ep1902.mp4"), other = file("ep1001.mp4");
    storeEpisode(1901, 90, kShowId, first);
    storeEpisode(1902, 90, kShowId, second);
    storeEpisode(1001, 11, 101, other);
    const auto boxes = episodedownloads::viewerBoxes();
    ASSERT_TRUE(boxes);
    // The ids must match the stored records: season 90 of show 109, with the same type 2 that
    // storeShow() writes.
    const episodedownloads::Removal firstOut{.episodeId = 1901, .seasonId = 90, .showId = kShowId,
                                             .showVideoType = 2, .typeId = 2};

    episodedownloads::remove(*boxes, firstOut);
    EXPECT_FALSE(QFile::exists(first));
    // The episode's own images go together with its video.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath("ep1901_t.png")));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(box(1).count(), 2);  // the season still has an episode
    EXPECT_EQ(box(0).count(), 2);

    episodedownloads::Removal secondOut = firstOut;
    secondOut.episodeId = 1902;
    episodedownloads::remove(*boxes, secondOut);
    EXPECT_FALSE(QFile::exists(second));
    // 1902 was the last episode of season 90, and that season the only one of show 109, so both
    // records go and only season 11 of show 101 is left.
    const QList<SessionItem> seasons = downloads::seasons(box(1));
    ASSERT_EQ(seasons.size(), 1);
    EXPECT_EQ(seasons[0].showId, 101);
    const QList<DownloadItem> titles = downloads::titles(box(0));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0].id, 101);
    // Pruning the title also deletes the images its record names.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath("show109_t.png")));
    // The other show, a file no record names and the folder itself stay.
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(QDir(root).filePath("show101_t.png")));
    EXPECT_TRUE(QFile::exists(sibling));

    // A record that names a file outside the download folder never deletes it.
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("mine.mp4");
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The record points into another folder, while its images still lie in the download folder.
    storeEpisode(1903, 90, kShowId, outside);
    secondOut.episodeId = 1903;
    episodedownloads::remove(*boxes, secondOut);
    EXPECT_TRUE(QFile::exists(outside));
    // The record of 1903 is removed even though its video is kept, which leaves only 1001.
    EXPECT_EQ(downloads::episodes(box(2)).size(), 1);
}
