// The video page's download button against the stand-in: a download from the page to the
// viewer's downloads and its removal, and when the button is offered at all.
#include <QDir>
#include <QFile>
#include <QtTest/QTest>

#include "common/heldbackend.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "downloads/downloadfiles.h"
#include "downloads/downloadrecords.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/videodetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"
#include "utils/sessionutils.h"

using namespace detailstest;

namespace {

class VideoDownload : public DetailsFixture {
protected:
    void SetUp() override {
        DetailsFixture::SetUp();
        pages = std::make_unique<testsupport::StubPages>(QStringList{"LoginSocial", "DetailOptionsSheet", "MyDownloads"});
        utils::ObjectStore::instance().closeAll();
        Utils::initializeHiveBoxes();
        for (const QString &name : Utils::hiveBoxNames()) utils::ObjectStore::instance().box(name).clear();
        root = Utils::prepareSaveDir();
    }
    void TearDown() override {
        Navigator::instance().reset();
        pages.reset();
        DetailsFixture::TearDown();
    }
    QString kind() const { return state()->downloadButton().value(QStringLiteral("kind")).toString(); }
    QString snack() const { return Messenger::instance().snackBar().value(QStringLiteral("message")).toString(); }
    utils::Box titles() const { return utils::ObjectStore::instance().box(Utils::hiveBoxNames().value(0)); }

    std::unique_ptr<testsupport::StubPages> pages;
    QString root;
};

}  // namespace

TEST_F(VideoDownload, ATitleIsDownloadedFromItsPageAndRemovedWithOnlyItsOwnFiles) {
    ASSERT_TRUE(server().prepareVideos());
    const QString sibling = QDir(root).filePath(QStringLiteral("someone_else.mp4"));
    QFile other(sibling);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another download");
    other.close();

    openVideo(1);  // free, stored on the service as MP4
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(state()->downloadButton().value(QStringLiteral("shown")).toBool());
    EXPECT_EQ(kind(), QStringLiteral("download"));

    core::runTask(videoState()->downloadTap());
    EXPECT_EQ(snack(), QStringLiteral("no_internet"));
    core::runTask(Holders::connectivity()->initConnectivity());

    // The button follows the transfer with its ring and percent.
    server().setFault("/media/video/320.mp4", standin::Fault::throttle(400'000));
    QStringList seen;
    QObject::connect(state(), &DetailPageState::actionsChanged, state(), [&] {
        const QVariantMap button = state()->downloadButton();
        if (button.value(QStringLiteral("kind")) == QLatin1String("progress"))
            seen << button.value(QStringLiteral("percent")).toString();
    });
    state()->tapDownload();
    ASSERT_TRUE(waitUntil([] { return Holders::videoDownload()->busy(); }));
    core::runTask(videoState()->downloadTap());  // one download at a time
    EXPECT_EQ(snack(), QStringLiteral("please_wait"));
    ASSERT_TRUE(waitUntil([] { return !Holders::videoDownload()->busy(); }, 60000));
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(kind(), QStringLiteral("complete"));
    const QList<downloads::DownloadItem> stored = downloads::titles(titles());
    ASSERT_EQ(stored.size(), 1);
    const QString video = stored[0].savedFile.value_or(QString());
    ASSERT_TRUE(QFile::exists(video));

    // A downloaded title opens the sheet; deleting there removes its files and record only.
    pages->closeWith("DetailOptionsSheet", QStringLiteral("delete_download"));
    core::runTask(videoState()->downloadTap());
    const QVariantMap sheet = pages->opened.last().args;
    EXPECT_EQ(sheet.value("title"), QStringLiteral("download_options"));
    EXPECT_EQ(sheet.value("entries").toList().size(), 2);
    EXPECT_FALSE(QFile::exists(video));
    EXPECT_TRUE(QFile::exists(sibling));
    EXPECT_EQ(titles().count(), 0);
    EXPECT_EQ(kind(), QStringLiteral("download"));
    EXPECT_EQ(snack(), QStringLiteral("download_remove_success"));
}

TEST_F(VideoDownload, TheButtonIsOfferedToViewersWhoMayKeepTheTitle) {
    // Title: (video id, signed in) -> offered. 4 is premium and the demo viewer has a plan; 3 is
    // rentable and not rented; 9 is rented; 22 is a live stream; 171 is hosted on YouTube.
    const struct {
        qint64 id;
        bool shown;
    } cases[] = {{1, true}, {4, true}, {3, false}, {9, true}, {22, false}, {171, false}};
    for (const auto &c : cases) {
        openVideo(c.id);
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(state()->downloadButton().value(QStringLiteral("shown")).toBool(), c.shown) << c.id;
        closeTop();
    }
    // The store of another viewer is not open: the button offers a download, nothing fails.
    utils::ObjectStore::instance().closeAll();
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(kind(), QStringLiteral("download"));
}

TEST_F(VideoDownload, SignedOutTheButtonAsksForSignInAndReloads) {
    Constant::userID.reset();
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    const int before = server().requestCount("content_detail");
    pages->closeWith("LoginSocial", false);
    core::runTask(videoState()->downloadTap());
    EXPECT_TRUE(pages->openedNames().contains("LoginSocial"));
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("content_detail") == before + 1; }));
}

// The file's host hangs: from the tap until its first bytes the button says the download waits,
// then it follows the transfer to its end.
TEST_F(VideoDownload, ADownloadWhoseHostHangsSaysItIsWaiting) {
    ASSERT_TRUE(server().prepareVideos());
    core::runTask(Holders::connectivity()->initConnectivity());
    openVideo(1, 1, false);
    ASSERT_TRUE(waitLoaded());
    QQuickItem *page = Navigator::instance().currentPage();
    QQuickItem *button = testsupport::findItem(page, QStringLiteral("downloadButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    {
        testsupport::HeldBackend held(server());
        testsupport::click(button);
        ASSERT_TRUE(waitUntil([] { return Holders::videoDownload()->busy() && server().heldRequests() > 0; }));
        EXPECT_EQ(kind(), QStringLiteral("waiting"));
        EXPECT_TRUE(testsupport::findItem(button, QStringLiteral("downloadRing"))->isVisible());
        EXPECT_EQ(testsupport::findItem(button, QStringLiteral("downloadLabel"))->property("shownText").toString(),
                  QStringLiteral("Please wait..."));
    }
    ASSERT_TRUE(waitUntil([] { return !Holders::videoDownload()->busy(); }, 60000));
    EXPECT_EQ(kind(), QStringLiteral("complete"));
}
