// Downloads over real HTTP from the stand-in: the happy path, every way a transfer can go wrong,
// and a restart after it did.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <set>
#include <standin/server.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "common/quickwindow.h"
#include "core/clock.h"
#include "core/task.h"
#include "downloads/downloadfiles.h"
#include "downloads/downloadpreparation.h"
#include "downloads/downloadrecords.h"
#include "downloads/filetransfer.h"
#include "provider/holders.h"
#include "provider/titledownloads.h"
#include "provider/videodownloadprovider.h"
#include "utils/constant.h"
#include "utils/localdatabase.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "common/standinserver.h"

using namespace downloads;

namespace {

// One server serves the whole process, so its faults and files are shared state that SetUp resets
// for each test.
standin::Server &server() { return testsupport::standinServer(); }

QString url(const std::string &path) { return QString::fromStdString(server().baseUrl() + path); }

// The same path builds the addresses, sets the faults and counts the requests, so these cannot
// drift apart.
const std::string kVideo = "/media/video/320.mp4";

// A file that cannot be opened gives an empty result. Some tests therefore first make sure that
// `served` is not empty, or two unreadable files would look equal.
QByteArray sha256(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Measures real time and keeps the event loop turning so that network replies arrive. The app's
// own clock does not move here.
bool waitUntil(const std::function<bool()> &done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Sorted by name, so a result can be compared directly with another sorted list.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// The id is part of both picture addresses, which lets a test count the requests of a single
// title. The name loses its spaces and colon in the saved file: with id 12 and user 57 it becomes
// MyMoviePart2_12_57.mp4.
contentdetailmodel::Result movie(qint64 id = 12) {
    contentdetailmodel::Result r;
    r.id = id;
    r.name = QStringLiteral("My Movie: Part 2");
    r.videoType = 1;
    r.subVideoType = 0;
    r.typeId = 3;
    r.price = 40;
    r.video320 = url(kVideo);
    r.thumbnail = url("/media/image/90x135/" + std::to_string(id) + "/port.png");
    r.landscape = url("/media/image/160x90/" + std::to_string(id) + "/land.png");
    r.videoDuration = 10000;
    return r;
}

// Its two seasons have the ids 7 and 8 and the names "Season 1" and "Season 2", so an id mistaken
// for a position is noticed.
contentdetailmodel::Result show() {
    contentdetailmodel::Result r = movie(40);
    r.name = QStringLiteral("The Show");
    r.videoType = 2;
    r.isBookmark = 1;
    r.categoryName = QStringLiteral("Drama");
    for (qint64 id : {7, 8}) {
        contentdetailmodel::Season s;
        s.id = id;
        s.name = QStringLiteral("Season %1").arg(id - 6);
        s.status = 1;
        r.season.push_back(s);
    }
    return r;
}

// Every episode shares the movie's video, so one checksum serves for all of them. Only the ids and
// pictures differ.
episodebyseasonmodel::Result episode(qint64 id) {
    episodebyseasonmodel::Result e;
    e.id = id;
    e.name = QStringLiteral("Episode %1").arg(id);
    e.video320 = url(kVideo);
    e.thumbnail = url("/media/image/90x135/" + std::to_string(id) + "/epi.png");
    e.landscape = url("/media/image/160x90/" + std::to_string(id) + "/epi.png");
    e.videoExtension = QStringLiteral("mp4");
    e.stopTime = 1200;
    return e;
}

// Runs the real download code against the local server, with the app clock under the test's
// control. The folder, the boxes and the holders outlive a test, so SetUp empties them before each
// one.
class Downloads : public ::testing::Test {
protected:
    void SetUp() override {
        core::Clock::install(&clock);
        server().reset();
        // The user and the child flag decide the names of the boxes and, through the id, of the
        // saved files. They have to be set before the boxes are opened.
        Constant::userID = QStringLiteral("57");
        Constant::userIsKid = false;
        Holders::reset();
        Messenger::instance().clear();
        utils::ObjectStore::instance().closeAll();
        Utils::initializeHiveBoxes();
        for (const QString &name : Utils::hiveBoxNames()) utils::ObjectStore::instance().box(name).clear();
        root = Utils::prepareSaveDir();
        for (const QString &f : filesIn(root)) QFile::remove(root + QLatin1Char('/') + f);
        served = sha256(QString::fromStdString(server().dataDir() + "/video/320.mp4"));
        // The stall test steps just short of this limit and then past it.
        FileTransfer::setIdleLimit(std::chrono::seconds(30));
        holder = Holders::videoDownload();
        // Notes the progress at every change of the holder. The pointer is taken after the holders
        // were reset, so it belongs to this test.
        QObject::connect(holder, &Holder::changed, holder, [this] { progress.push_back(holder->downloadProgress()); });
    }
    void TearDown() override {
        Messenger::instance().clear();
        // The clock is a member of the fixture and must not stay installed once the fixture is
        // destroyed.
        core::Clock::install(nullptr);
        server().clearFaults();
        Navigator::instance().reset();
        Holders::reset();
    }

    // 0 is the box of titles, 1 of seasons and 2 of episodes, in the order of hiveBoxNames().
    utils::Box box(int which) const { return utils::ObjectStore::instance().box(Utils::hiveBoxNames().value(which)); }

    // Nothing of a failed movie download remains, not even its pictures (which go on arriving
    // after the video failed), and the holder and the viewer were told why.
    void expectCleanFailure(const char *reason) {
        EXPECT_EQ(box(0).count(), 0);
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/MyMoviePart2_12_57.mp4")));
        // Two more requests than last time, one for each picture. Checking the folder sooner could
        // pass simply because the pictures had not been fetched yet.
        ASSERT_TRUE(waitUntil([&] { return picturesAsked() >= picturesSeen + 2; }));
        // Remembered so that the next failure in the same test waits for its own two requests.
        picturesSeen = picturesAsked();
        // The result is ignored because the comparison that follows reports the names of the files
        // left over.
        waitUntil([&] { return leftovers().isEmpty(); }, 5000);
        EXPECT_EQ(leftovers(), QStringList{});
        expectEnded();
        const QStringList shown = toasts();
        // `details` is filled in step with the toasts, so the index of the message also finds its
        // reason.
        const qsizetype failed = shown.indexOf(QStringLiteral("Download failed"));
        ASSERT_GE(failed, 0) << shown.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(details.value(failed), QString::fromLatin1(reason));
    }
    // Unfinished transfers and pictures in the download folder.
    QStringList leftovers() const {
        // Pictures count as leftovers here because the callers have no stored record that could
        // own them.
        QStringList out;
        for (const QString &f : filesIn(root))
            if (f.endsWith(QStringLiteral(".part")) || f.startsWith(QStringLiteral("port_")) ||
                f.startsWith(QStringLiteral("land_")))
                out << f;
        return out;
    }
    // Counts for title 12 only, the default id of movie().
    int picturesAsked() const {
        return server().requestCount("/media/image/90x135/12/port.png") +
               server().requestCount("/media/image/160x90/12/land.png");
    }
    void expectEnded() {
        // -1 means that no download is running, whereas 0 is a download that has just begun.
        EXPECT_EQ(holder->downloadProgress(), -1);
        EXPECT_FALSE(holder->currentDownloadId().has_value());
        EXPECT_FALSE(holder->isDownloading());
    }
    // Every toast shown or waiting, in order (their details in `details`); each is let go to show
    // the next.
    QStringList toasts() {
        QStringList seen;
        details.clear();
        // The limit keeps a message that never goes away from looping for ever.
        for (int i = 0; i < 8; ++i) {
            const QVariantMap toast = Messenger::instance().toast();
            const QString now = toast.value(QStringLiteral("message")).toString();
            if (now.isEmpty()) break;
            seen << now;
            details << toast.value(QStringLiteral("detail")).toString();
            // Moves the app clock by one display time for each toast, so this belongs after any
            // step that depends on that clock.
            clock.advance(Messenger::kToastTime);
        }
        return seen;
    }

    // A page on the root navigator, shown until the test ends.
    QObject *shownPage() {
        PageRegistry::instance().registerPage(
            QStringLiteral("A"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
        if (!window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")))) return nullptr;
        Navigator::instance().reset();
        // The page is read right after this with no event loop turn in between, so the push has to
        // make it current before it first waits.
        core::spawn(Navigator::instance().push(QStringLiteral("A")), "test page");
        return Navigator::instance().currentPage();
    }

    // Toasts and stall limits run on it; nothing here waits on real time for them.
    core::ManualClock clock{1000};
    QString root;
    QStringList details;
    int picturesSeen = 0;
    QByteArray served;
    VideoDownloadProvider *holder = nullptr;
    std::vector<int> progress;
    testsupport::QuickWindow window;
};

}  // namespace

TEST_F(Downloads, MovieArrivesWholeWithProgressAndItsRecord) {
    // Slows the transfer down so that progress is reported in several steps and not in one jump.
    server().setFault(kVideo, standin::Fault::throttle(400'000));
    core::runTask(prepareVideoDownload(nullptr, movie()), std::chrono::seconds(30));

    const QString file = root + QStringLiteral("/MyMoviePart2_12_57.mp4");
    ASSERT_FALSE(served.isEmpty());
    EXPECT_EQ(sha256(file), served);
    const QList<DownloadItem> stored = titles(box(0));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].savedFile, file);
    EXPECT_EQ(stored[0].savedDir, root);
    EXPECT_EQ(stored[0].isDownload, 1);
    EXPECT_EQ(stored[0].rentPrice, 40);
    EXPECT_EQ(stored[0].stopTime, 0);
    // The two keys are made for this download, each 32 characters long, and they must differ from
    // each other.
    EXPECT_EQ(stored[0].securityKey->size(), 32);
    EXPECT_EQ(stored[0].securityIVKey->size(), 32);
    EXPECT_NE(stored[0].securityKey, stored[0].securityIVKey);
    // A movie stores an empty season list, while the record of a show stores none at all.
    EXPECT_TRUE(stored[0].session && stored[0].session->isEmpty());

    // The ring rose through several steps to 100 before the end was reported.
    const auto hundred = std::find(progress.begin(), progress.end(), 100);
    ASSERT_NE(hundred, progress.end());
    // Checked only up to 100, since the -1 that follows would break the rising order.
    EXPECT_TRUE(std::is_sorted(progress.begin(), hundred));
    // The range stops before 100 and the set drops repeats, so at least three different values
    // came before the end.
    EXPECT_GT(std::set<int>(progress.begin(), hundred).size(), 2u);
    EXPECT_EQ(progress.back(), -1);
    expectEnded();
    EXPECT_EQ(toasts(), (QStringList{QStringLiteral("Download started"), QStringLiteral("Download completed")}));

    // The pictures are fetched on their own and may arrive after the video's task has finished.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(*stored[0].thumbnailImg) && QFile::exists(*stored[0].landscapeImg); }));
    for (const QString &f : filesIn(root)) EXPECT_FALSE(f.endsWith(QStringLiteral(".part")));
    // Every file is the viewer's alone, not only the folder it is in.
    const QStringList kept = filesIn(root);
    // The permission check below goes through the listed files, so this makes sure that the video
    // and both pictures are among them.
    for (const QString &f : {file, *stored[0].thumbnailImg, *stored[0].landscapeImg})
        EXPECT_TRUE(kept.contains(QFileInfo(f).fileName())) << f.toStdString();
    for (const QString &f : kept) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(root + QLatin1Char('/') + f).constData(), &st), 0) << f.toStdString();
        // Reading and writing for the owner and nothing for anyone else.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
    }
}

// A transfer that starts over onto the partial file an earlier run left (longer than the title):
// the finished file holds exactly what the server sent, none of the earlier bytes.
TEST_F(Downloads, ATransferOverAStalePartialFileKeepsOnlyWhatTheServerSent) {
    QFile stale(root + QStringLiteral("/MyMoviePart2_12_57.mp4.part"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // 4 << 20 is 4'194'304 bytes. If the transfer wrote over this without cutting it short, the
    // remaining x bytes would change the checksum.
    stale.write(QByteArray(4 << 20, 'x'));
    stale.close();
    core::runTask(prepareVideoDownload(nullptr, movie()), std::chrono::seconds(30));
    ASSERT_FALSE(served.isEmpty());
    EXPECT_EQ(sha256(root + QStringLiteral("/MyMoviePart2_12_57.mp4")), served);
}

TEST_F(Downloads, BrokenTransfersLeaveNothing) {
    struct Case {
        const char *name;
        standin::Fault fault;
        const char *reason;
    };
    // The reason tells two kinds of failure apart: a connection that breaks after 20000 bytes, and
    // a server that answers with an error status.
    const Case cases[] = {
        {"cut off", standin::Fault::media(standin::Fault::CutOff, 20000), "download_failed_connection"},
        {"server error", standin::Fault(standin::Fault::Http500), "download_failed_unavailable"},
        {"not found", standin::Fault::custom(404, "{}"), "download_failed_unavailable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setFault(kVideo, c.fault);
        core::runTask(prepareVideoDownload(nullptr, movie()), std::chrono::seconds(30));
        // Also waits for this case's pictures, so that late ones are not counted towards the next
        // case.
        expectCleanFailure(c.reason);
        server().clearFaults();
    }
}

TEST_F(Downloads, RefusedAddressesFetchNothing) {
    for (const QString &address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1/a.mp4"),
                                   QString()}) {
        contentdetailmodel::Result item = movie();
        // Only the video's address is refused. The pictures keep good addresses and are still
        // requested, which expectCleanFailure relies on.
        item.video320 = address;
        core::runTask(prepareVideoDownload(nullptr, item));
        expectCleanFailure("download_failed_unavailable");
    }
}

TEST_F(Downloads, AStalledTransferEndsOnTheAppClock) {
    server().setFault(kVideo, standin::Fault::media(standin::Fault::Stall, 20000, 3000));
    bool finished = false;
    core::spawn(
        [](bool *done) -> QCoro::Task<> {
            co_await prepareVideoDownload(nullptr, movie());
            *done = true;
        }(&finished),
        "stalled download");
    const QString part = root + QStringLiteral("/MyMoviePart2_12_57.mp4.part");
    // Waits until everything sent before the stall is on disk, so no later byte can restart the
    // idle time once the clock is moved.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(part).size() >= 20000; }));
    clock.advance(std::chrono::seconds(29));
    // Gives a transfer that ended too early the chance to show it. 29 seconds are still within the
    // limit of 30.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    // 29 + 2 makes 31 seconds without data, which is past the limit.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    expectCleanFailure("download_failed_connection");
}

TEST_F(Downloads, AnUnannouncedLengthShowsNoPercentButCompletes) {
    // Without an announced length there is no total from which a percentage could be worked out.
    server().setFault(kVideo, standin::Fault::media(standin::Fault::NoLength));
    core::runTask(prepareVideoDownload(nullptr, movie()));
    EXPECT_EQ(sha256(root + QStringLiteral("/MyMoviePart2_12_57.mp4")), served);
    EXPECT_EQ(box(0).count(), 1);
    // 0 as it was until the end, then -1: never a made-up percent.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    for (int p : progress) EXPECT_TRUE(p == 0 || p == -1) << p;
    expectEnded();
}

TEST_F(Downloads, ClosingTheAppMidTransferLeavesNothing) {
    server().setFault(kVideo, standin::Fault::throttle(100'000));
    bool finished = false;
    core::spawn(
        [](bool *done) -> QCoro::Task<> {
            co_await prepareVideoDownload(nullptr, movie());
            *done = true;
        }(&finished),
        "cancelled download");
    // Aborting sooner could find no transfer to stop.
    ASSERT_TRUE(waitUntil([&] { return holder->isDownloading(); }));
    FileTransfer::abortAll();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    // An aborted transfer gives the viewer the same reason as a lost connection.
    expectCleanFailure("download_failed_connection");
}

TEST_F(Downloads, AFullDiskFailsTheDownloadCleanly) {
    // A file-size limit makes writes fail as a full disk does.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which would end the process by default. Once it is
    // ignored the write fails with an error instead, so this has to come before the limit is set.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays as it was, because an ordinary process
    // could not raise it again.
    small.rlim_cur = 30000;
    setrlimit(RLIMIT_FSIZE, &small);
    core::runTask(prepareVideoDownload(nullptr, movie()));
    // The limit applies to every file the process writes, so it is lifted before the checks and
    // whatever they write.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    expectCleanFailure("download_failed_space");
}

TEST_F(Downloads, ARestartKeepsFinishedDownloadsAndDropsUnfinishedOnes) {
    core::runTask(prepareVideoDownload(nullptr, movie()));
    const QList<DownloadItem> before = titles(box(0));
    ASSERT_EQ(before.size(), 1);
    // A run killed mid-transfer leaves its .part behind.
    QFile half(root + QStringLiteral("/Other_13_57.mp4.part"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("half");
    half.close();

    // Opens the same database file again and then closes the boxes, so the records compared below
    // have to come from disk and not from memory.
    utils::LocalDatabase::reopen(utils::LocalDatabase::instance().path());
    utils::ObjectStore::instance().closeAll();
    sweepUnfinished();
    Utils::initializeHiveBoxes();
    EXPECT_EQ(titles(box(0)), before);
    EXPECT_EQ(sha256(*before[0].savedFile), served);
    EXPECT_FALSE(half.exists());
}

TEST_F(Downloads, EpisodesAddOnlyWhatIsNew) {
    QObject *page = shownPage();
    ASSERT_TRUE(page);
    const contentdetailmodel::Result s = show();
    // Taken as a base so that the later checks count only this test's requests.
    const int picturesBefore = server().requestCount("/media/image/90x135/40/port.png");

    // The last two arguments are positions counted from zero, first the episode and then the
    // season. 2 and 0 therefore give "Season1_Ep3", and 0 and 1 further down give "Season2_Ep1".
    core::runTask(prepareShowDownload(page, s, episode(88), 2, 0));
    // The first episode adds three records: its show, its season and itself.
    EXPECT_EQ(box(0).count(), 1);
    EXPECT_EQ(box(1).count(), 1);
    EXPECT_EQ(box(2).count(), 1);
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("/media/image/90x135/40/port.png") == picturesBefore + 1; }));

    // A second episode of the same season: only its own record.
    core::runTask(prepareShowDownload(page, s, episode(89), 3, 0));
    EXPECT_EQ(box(0).count(), 1);
    EXPECT_EQ(box(1).count(), 1);
    EXPECT_EQ(box(2).count(), 2);
    // An episode of another season adds the season too; the same episode again adds nothing.
    core::runTask(prepareShowDownload(page, s, episode(90), 0, 1));
    core::runTask(prepareShowDownload(page, s, episode(90), 0, 1));
    EXPECT_EQ(box(0).count(), 1);
    EXPECT_EQ(box(1).count(), 2);
    EXPECT_EQ(box(2).count(), 3);
    // The condition never holds, so this simply lets 300 ms pass in which an unwanted picture
    // request could still arrive.
    waitUntil([&] { return false; }, 300);
    EXPECT_EQ(server().requestCount("/media/image/90x135/40/port.png"), picturesBefore + 1);

    const QList<EpisodeItem> eps = episodes(box(2));
    EXPECT_EQ(eps[0].savedFile, root + QStringLiteral("/Season1_Ep3_88_57.mp4"));
    EXPECT_EQ(eps[2].savedFile, root + QStringLiteral("/Season2_Ep1_90_57.mp4"));
    EXPECT_EQ(eps[0].sessionId, 7);
    // An episode's record keeps the name of the show in `name` and its own title in `description`.
    EXPECT_EQ(eps[0].name, QStringLiteral("The Show"));
    EXPECT_EQ(eps[0].description, QStringLiteral("Episode 88"));
    EXPECT_EQ(eps[0].videoType, rec::AnyJson(2));
    EXPECT_EQ(eps[0].stopTime, 1200);
    EXPECT_EQ(sha256(*eps[0].savedFile), served);
    const QList<DownloadItem> t = titles(box(0));
    // A show has no video of its own to protect: its key is present but empty, and the second key
    // is absent.
    EXPECT_EQ(t[0].securityKey, QString());
    EXPECT_FALSE(t[0].securityIVKey.has_value());
    EXPECT_FALSE(t[0].session.has_value());
    // The season's position within the show, counted from zero, and not its id, which is 8.
    EXPECT_EQ(seasons(box(1))[1].sessionPosition, 1);
    expectEnded();
}

TEST_F(Downloads, AnEpisodeThatCannotStartFetchesNothing) {
    const int before = server().requestCount(kVideo);
    QObject *page = shownPage();
    ASSERT_TRUE(page);
    // The show has two seasons, so position 5 lies outside the list.
    core::runTask(prepareShowDownload(page, show(), episode(88), 0, 5));  // no such season
    core::runTask(prepareShowDownload(nullptr, show(), episode(88), 0, 0));  // page gone
    core::runTask(prepareShowDownload(page, std::nullopt, episode(88), 0, 0));  // no show
    EXPECT_EQ(server().requestCount(kVideo), before);
    EXPECT_EQ(box(2).count(), 0);
    expectEnded();
    // Not even "Download started" may appear, because each of the three calls ends before a
    // download begins.
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(Downloads, ABoxNotOpenFailsToTheCallerWithTheHolderCleared) {
    // SetUp opened only the boxes of user 57, so those of user 58 are not open.
    Constant::userID = QStringLiteral("58");
    EXPECT_THROW(core::runTask(prepareVideoDownload(nullptr, movie())), utils::StoreError);
    expectEnded();
    // The error has to come before the first request, or a video would be fetched that no record
    // could name.
    EXPECT_EQ(server().requestCount(kVideo), 0);
}

TEST_F(Downloads, RemovalNeverTouchesAFileOutsideTheFolder) {
    const auto keep = [](const QString &path) {
        QFile f(path);
        // Reports success only if all four bytes were written, since a missing file would make the
        // later checks meaningless.
        return f.open(QIODevice::WriteOnly) && f.write("keep") == 4;
    };
    // Named outright, reached by climbing out of the folder, and behind a link inside it.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("keep.mp4"));
    // Two levels above the download folder. The record below names the same file in its unresolved
    // form, which begins with the folder's own path.
    const QString above = QDir(root + QStringLiteral("/../..")).absoluteFilePath(QStringLiteral("keep.png"));
    const QString linked = elsewhere.filePath(QStringLiteral("linked.png"));
    for (const QString &path : {outside, above, linked}) ASSERT_TRUE(keep(path)) << path.toStdString();
    // The link's name lies inside the folder while its target does not, so comparing paths as text
    // would not be enough.
    ASSERT_TRUE(QFile::link(linked, root + QStringLiteral("/land_1.png")));
    DownloadItem record;
    record.id = 12;
    record.videoType = 1;
    record.subVideoType = 0;
    record.savedFile = outside;
    record.thumbnailImg = root + QStringLiteral("/../../keep.png");
    record.landscapeImg = root + QStringLiteral("/land_1.png");
    box(0).add(record);
    // The removal still counts as done and the record goes, although its video lies outside the
    // folder and is kept.
    EXPECT_TRUE(titledownloads::removeTitle(box(0), 12, 1, 0));
    EXPECT_EQ(box(0).count(), 0);
    for (const QString &path : {outside, above, linked}) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    // This one lies outside both temporary folders, so it has to be removed by hand.
    QFile::remove(above);
}

// A failed episode takes its own pictures and those of its show (not stored yet) with it.
TEST_F(Downloads, AFailedEpisodeLeavesNoPictures) {
    QObject *page = shownPage();
    ASSERT_TRUE(page);
    server().setFault(kVideo, standin::Fault::custom(404, "{}"));
    core::runTask(prepareShowDownload(page, show(), episode(88), 0, 0));
    // Two pictures for show 40 and two for episode 88. All four must have been requested before an
    // empty folder means anything.
    ASSERT_TRUE(waitUntil([&] {
        return server().requestCount("/media/image/90x135/40/port.png") + server().requestCount("/media/image/160x90/40/land.png") +
                   server().requestCount("/media/image/90x135/88/epi.png") + server().requestCount("/media/image/160x90/88/epi.png") ==
               4;
    }));
    waitUntil([&] { return leftovers().isEmpty(); }, 5000);
    EXPECT_EQ(leftovers(), QStringList{});
    for (int which : {0, 1, 2}) EXPECT_EQ(box(which).count(), 0);
    expectEnded();
    const QStringList shown = toasts();
    ASSERT_EQ(shown, (QStringList{QStringLiteral("Download started"), QStringLiteral("Download failed")}));
    EXPECT_EQ(details.value(1), QStringLiteral("download_failed_unavailable"));
}

// The application killed while a file arrives: its next start leaves no unfinished transfer and no
// picture that no record names, and keeps what an earlier download finished.
TEST_F(Downloads, AKillMidDownloadLeavesNothingAfterTheNextStart) {
    // Applies to the 320 video only, so the first title with its 480 video arrives at full speed
    // while the second is still under way.
    server().setFault(kVideo, standin::Fault::throttle(5'000));
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data/downloads"));
    // The test program starts itself again with a special first argument, so that a real process
    // can be killed.
    const QString program = QCoreApplication::applicationFilePath();
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program, {QStringLiteral("--download-child"), home.path(), url("/media/video/480.mp4"), url(kVideo),
                        QString::fromStdString(server().baseUrl())});
    ASSERT_TRUE(run.waitForStarted());
    const auto pictures = [&] {
        QStringList out;
        for (const QString &f : filesIn(folder))
            if (f.startsWith(QStringLiteral("port_")) || f.startsWith(QStringLiteral("land_"))) out << f;
        return out;
    };
    // The first title is stored; the second one's pictures are in and its video is on its way.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Four pictures are two for each title. The kill has to come after them and after the
            // first bytes of the second video, or there would be nothing for the next start to
            // clear away.
            return QFile::exists(folder + QStringLiteral("/Title_31_57.mp4")) && pictures().size() == 4 &&
                   QFileInfo(folder + QStringLiteral("/Title_32_57.mp4.part")).size() > 0;
        },
        60000))
        << filesIn(folder).join(QLatin1Char(',')).toStdString();
    // The process gets no chance to clean up after itself, so all of that is left to the next
    // start.
    run.kill();
    // The first process must have ended before another one opens the same folder.
    run.waitForFinished();

    QProcess next;
    next.start(program, {QStringLiteral("--startup-child"), home.path()});
    ASSERT_TRUE(next.waitForFinished(60000));
    ASSERT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    // The second process prints the pictures that its records name, one on each line.
    QStringList named = QString::fromUtf8(next.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Brings the names into the order in which filesIn lists the folder.
    named.sort();
    EXPECT_EQ(named.size(), 2);
    // Equality works both ways: no picture without a record is left, and none that a record names
    // was removed.
    EXPECT_EQ(pictures(), named);
    EXPECT_EQ(filesIn(folder).filter(QStringLiteral(".part")), QStringList{});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Title_31_57.mp4")));
}
