/*
 * Builds the setting in which the downloads pages are tested: one user, emptied boxes, an emptied
 * download folder and a window whose neighbouring pages are stubs. A test makes records with the
 * builders, which also write the files those records name, puts them into the boxes itself, and
 * opens a page through openDownloads or openEpisodes to get its state object. Pages opened from
 * there land in the stubs' list, where lastPlayRequest looks. The user, boxes and navigator are
 * shared by the whole process, so SetUp resets them before each test.
 */
#include "support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>

#include "pages/downloads/mydownloadsstate.h"
#include "pages/downloads/myepisodedownloadsstate.h"
#include "provider/holders.h"
#include "provider/titledownloads.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/sessionutils.h"

namespace downloadpagestest {

using namespace downloads;


bool shown(QQuickItem *item) {
    for (; item; item = item->parentItem())
        if (!item->isVisible()) return false;
    return true;
}

void DownloadPagesTest::SetUp() {
    Constant::userID = QStringLiteral("1");
    Constant::userIsKid = false;
    utils::ObjectStore::instance().closeAll();
    Utils::initializeHiveBoxes();
    titlesBox().clear();
    seasonsBox().clear();
    episodesBox().clear();
    // removeRecursively takes away the folder itself too, so it is made again; makeFile creates no
    // folders and would fail without it.
    QDir(downloadRoot()).removeRecursively();
    QDir().mkpath(downloadRoot());
    Holders::reset();
    Messenger::instance().clear();
    stubs = std::make_unique<testsupport::StubPages>(
        QStringList{QStringLiteral("Splash"), QStringLiteral("Caller"), QStringLiteral("PlayerVideo"),
                    QStringLiteral("PlayerYoutube"), QStringLiteral("PlayerVimeo"),
                    QStringLiteral("ContentVideoDetails"), QStringLiteral("ContentShowDetails")});
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    // Caller lies below the page under test, so that going back has somewhere to land. The list of
    // opened pages is cleared last, which keeps this push out of it.
    nav.reset();
    nav.pushPage(QStringLiteral("Caller"));
    stubs->opened.clear();
}

void DownloadPagesTest::TearDown() {
    // The pages go first and get time to wind down while the stubs still exist; only then are the
    // stubs dropped.
    nav.reset();
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
}

// The boxes are found by their position in hiveBoxNames: 0 for titles, 1 for seasons, 2 for
// episodes.
utils::Box DownloadPagesTest::titlesBox() const { return utils::ObjectStore::instance().box(Utils::hiveBoxNames().at(0)); }
utils::Box DownloadPagesTest::seasonsBox() const { return utils::ObjectStore::instance().box(Utils::hiveBoxNames().at(1)); }
utils::Box DownloadPagesTest::episodesBox() const { return utils::ObjectStore::instance().box(Utils::hiveBoxNames().at(2)); }

QString DownloadPagesTest::downloadRoot() { return titledownloads::downloadRoot(); }

QString DownloadPagesTest::makeFile(const QString &name) {
    const QString path = QDir::isAbsolutePath(name) ? name : QDir(downloadRoot()).filePath(name);
    // A .png is written as a real 32 by 18 picture that can be decoded; other names get five bytes
    // of text. A failed write marks the test as failed without stopping it, and the path is
    // returned either way.
    if (path.endsWith(QLatin1String(".png"))) {
        QImage picture(32, 18, QImage::Format_RGB32);
        picture.fill(QColor(0x30, 0x60, 0x90));
        if (!picture.save(path, "PNG")) ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write("bytes");
    return path;
}

// Files and keys are named after the id: 7 gives movie_7.mp4, land_7.png, port_7.png, key7 and
// iv7. Two movies with the same id would share their files.
DownloadItem DownloadPagesTest::movie(qint64 id, const QString &name) {
    DownloadItem d;
    d.id = id;
    d.name = name;
    d.securityKey = QStringLiteral("key%1").arg(id);
    d.securityIVKey = QStringLiteral("iv%1").arg(id);
    d.savedDir = downloadRoot();
    d.savedFile = makeFile(QStringLiteral("movie_%1.mp4").arg(id));
    d.videoType = 1;
    d.subVideoType = 0;
    d.typeId = 3;
    d.isPremium = 1;
    d.isBuy = 0;
    d.isRent = 0;
    d.rentBuy = 0;
    d.videoDuration = 5'400'000;
    d.stopTime = 1200;
    d.videoUploadType = QStringLiteral("server_video");
    d.trailerUploadType = QStringLiteral("server_video");
    d.trailerUrl = QStringLiteral("http://127.0.0.1/trailer.mp4");
    d.releaseYear = QStringLiteral("2021-04-09");
    d.landscapeImg = makeFile(QStringLiteral("land_%1.png").arg(id));
    d.thumbnailImg = makeFile(QStringLiteral("port_%1.png").arg(id));
    d.isDownload = 1;
    return d;
}

// A show has pictures but no video of its own, so savedFile stays empty. The extra show_ in the
// picture names keeps show 7 apart from movie 7.
DownloadItem DownloadPagesTest::show(qint64 id, const QString &name) {
    DownloadItem d;
    d.id = id;
    d.name = name;
    d.securityKey = QString();
    d.savedDir = downloadRoot();
    d.savedFile = QString();
    d.videoType = 2;
    d.subVideoType = 0;
    d.typeId = 4;
    d.releaseYear = QStringLiteral("2019-01-01");
    d.landscapeImg = makeFile(QStringLiteral("land_show_%1.png").arg(id));
    d.thumbnailImg = makeFile(QStringLiteral("port_show_%1.png").arg(id));
    d.isDownload = 1;
    return d;
}

SessionItem DownloadPagesTest::season(qint64 id, qint64 showId, const QString &name) {
    SessionItem s;
    s.id = id;
    s.showId = showId;
    s.name = name;
    s.isDownload = 1;
    return s;
}

// The name passed in ends up in description, while the name field holds the show: showId 5 gives
// "Show 5". The season is linked through sessionId.
EpisodeItem DownloadPagesTest::episode(qint64 id, qint64 showId, qint64 seasonId, const QString &name) {
    EpisodeItem e;
    e.id = id;
    e.showId = showId;
    e.sessionId = seasonId;
    e.name = QStringLiteral("Show %1").arg(showId);
    e.description = name;
    e.videoType = rec::AnyJson(2);
    e.subVideoType = rec::AnyJson(0);
    e.typeId = 4;
    e.videoDuration = 1'500'000;
    e.videoUploadType = QStringLiteral("server_video");
    e.securityKey = QStringLiteral("ekey%1").arg(id);
    e.securityIVKey = QStringLiteral("eiv%1").arg(id);
    e.savedDir = downloadRoot();
    e.savedFile = makeFile(QStringLiteral("ep_%1.mp4").arg(id));
    e.landscape = makeFile(QStringLiteral("land_epi_%1.png").arg(id));
    e.thumbnail = makeFile(QStringLiteral("port_epi_%1.png").arg(id));
    e.stopTime = 0;
    e.isDownload = 1;
    return e;
}

MyDownloadsState *DownloadPagesTest::openDownloads(const QString &fromPage) {
    nav.pushPage(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), fromPage}});
    QQuickItem *page = nav.currentPage();
    if (!page || page->objectName() != QLatin1String("myDownloads")) return nullptr;
    auto *state = page->findChild<MyDownloadsState *>();
    if (!state) return nullptr;
    // The result of the wait isn't checked, so after a timeout the state is returned with its list
    // still unset.
    waitUntil([&] { return state->myDownloadsList().has_value(); }, 3000);
    return state;
}

MyEpisodeDownloadsState *DownloadPagesTest::openEpisodes(qint64 showId, qint64 videoType, qint64 typeId) {
    nav.pushPage(QStringLiteral("MyEpisodeDownloads"),
                 {{QStringLiteral("videoId"), showId}, {QStringLiteral("videoType"), videoType},
                  {QStringLiteral("subVideoType"), 0}, {QStringLiteral("typeId"), typeId}});
    QQuickItem *page = nav.currentPage();
    if (!page || page->objectName() != QLatin1String("myEpisodeDownloads")) return nullptr;
    auto *state = page->findChild<MyEpisodeDownloadsState *>();
    if (!state) return nullptr;
    waitUntil([&] { return state->mySeasonList().has_value(); }, 3000);
    return state;
}

// Searches from the newest entry back and takes the first whose name starts with Player, whichever
// player it is. With none opened, a default PlayerModel comes back.
PlayerModel DownloadPagesTest::lastPlayRequest() const {
    for (auto it = stubs->opened.crbegin(); it != stubs->opened.crend(); ++it)
        if (it->name.startsWith(QLatin1String("Player"))) return it->args.value(QStringLiteral("model")).value<PlayerModel>();
    return {};
}

}  // namespace downloadpagestest
