// A movie downloaded from the stand-in plays from the downloads page through the playable copy,
// without a word to the backend, and deleting it leaves nothing of it.
#include <QDir>
#include <QFileInfo>
#include <standin/server.h>

#include "core/task.h"
#include "downloads/downloadpreparation.h"
#include "downloads/playbackcopy.h"
#include "pages/downloads/mydownloadsstate.h"
#include "players/playervideostate.h"
#include "support.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"
#include "common/standinserver.h"

using namespace downloadpagestest;

namespace {

standin::Server &server() { return testsupport::standinServer(); }

QString url(const std::string &path) { return QString::fromStdString(server().baseUrl() + path); }

// Hidden files are listed too, so a leftover with a dot name is noticed. A folder that doesn't
// exist gives an empty list, just like an empty one.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

}  // namespace

using OfflinePlayback = DownloadPagesTest;

TEST_F(OfflinePlayback, ADownloadedMoviePlaysFromItsCopyAndIsDeletedWithItsFiles) {
    server().reset();
    // The address goes into the environment before reloadConfiguration runs, so that the client
    // can take it from there.
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    DioClient::instance().reloadConfiguration();
    // The real player, not the stub, with the real playable copy.
    PageRegistry::instance().unregisterPage(QStringLiteral("PlayerVideo"));
    PlayerVideoState::setPlaybackCopier(&Utils::decryptUsingFFMPEG);
    // The copier is static and outlives this test. A failed ASSERT returns from the test at once,
    // and the destructor still puts an empty copier back.
    struct Restore {
        ~Restore() { PlayerVideoState::setPlaybackCopier({}); }
    } restore;

    contentdetailmodel::Result item;
    item.id = 1;
    item.name = QStringLiteral("Stand-in movie");
    item.videoType = 1;
    item.subVideoType = 0;
    item.typeId = 1;
    item.isPremium = 1;
    item.videoUploadType = QStringLiteral("server_video");
    item.videoExtension = QStringLiteral("mp4");
    item.video320 = url("/media/video/320.mp4");
    item.thumbnail = url("/media/image/90x135/1/port.png");
    item.landscape = url("/media/image/160x90/1/land.png");
    item.releaseDate = QStringLiteral("2020-05-01");
    item.videoDuration = 10'000;
    core::runTask(prepareVideoDownload(nav.currentPage(), item), std::chrono::seconds(60));
    ASSERT_EQ(titlesBox().count(), 1);
    // The item names one video and two pictures, so three files are expected; a fourth would be a
    // leftover of the transfer.
    const QStringList downloaded = filesIn(downloadRoot());
    ASSERT_EQ(downloaded.size(), 3) << downloaded.join(QLatin1Char(',')).toStdString();

    MyDownloadsState *state = openDownloads(QStringLiteral("home"));
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->rows().size(), 1);
    QQuickItem *downloadsPage = nav.currentPage();
    server().reset();

    state->openPlayer(0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("PlayerVideo"); }));
    QQuickItem *player = nav.currentPage();
    ASSERT_TRUE(waitUntil([&] { return filesIn(downloads::playbackFolder()).size() == 1; }, 30000));
    auto *playerState = player->findChild<PlayerVideoState *>();
    ASSERT_NE(playerState, nullptr);
    EXPECT_TRUE(playerState->isDownload());
    EXPECT_TRUE(waitUntil([&] { return playerState->positionMs() > 0; }, 30000));
    // Half a second more of playback gives a report to the backend time to arrive before the check
    // looks for it.
    settle(500);

    Navigator::instance().requestBack();
    // The page is compared by pointer: going back has to show the same page, because state is a
    // child of it and is used again below.
    ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == downloadsPage; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return filesIn(downloads::playbackFolder()).isEmpty(); }, 10000));
    settle(300);
    for (const char *path : {"add_video_view", "add_remove_device_watching", "add_continue_watching"})
        EXPECT_TRUE(server().requests(path).empty()) << path;

    EXPECT_TRUE(state->deleteFromDownloads(0));
    EXPECT_EQ(titlesBox().count(), 0);
    EXPECT_TRUE(filesIn(downloadRoot()).isEmpty()) << filesIn(downloadRoot()).join(QLatin1Char(',')).toStdString();
    // A missing folder would also give an empty list, so this tells the two apart: the files go,
    // the folder stays.
    EXPECT_TRUE(QFileInfo(downloadRoot()).isDir());
    EXPECT_TRUE(waitUntil([&] { return shown(findItem(downloadsPage, QStringLiteral("myDownloadsEmpty"))); }));
}
