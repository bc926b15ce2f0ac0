#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "common/quickwindow.h"
#include "core/errors.h"
#include "core/task.h"
#include "standin/server.h"
#include "widget/networkimagecache.h"

namespace {

class PictureCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new standin::Server;
        ASSERT_NE(server->start(0, media.path().toStdString()), 0);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override { server->clearJournal(); }

    static QUrl picture(const char *name) {
        return QUrl(QString::fromStdString(server->baseUrl()) +
                    QStringLiteral("/media/image/") + QLatin1String(name));
    }
    // The journal is asked by path alone, so scheme, host and port are dropped.
    static int requests(const QUrl &url) { return server->requestCount(url.path().toStdString()); }

    static inline QTemporaryDir media;
    static inline standin::Server *server = nullptr;
    QTemporaryDir folder;
};

TEST_F(PictureCacheTest, APictureIsFetchedOnceAndServedFromDiskAfterARestart) {
    const QUrl url = picture("120x180/7/Poster.png");
    QString file;
    {
        // The inner scope destroys this cache before another opens the same folder, so what the
        // second one knows must come from disk.
        NetworkImageCache cache(folder.path());
        file = core::runTask(cache.fetch(url));
        EXPECT_EQ(core::runTask(cache.fetch(url)), file);
    }
    EXPECT_EQ(requests(url), 1);
    EXPECT_EQ(QImage(file).size(), QSize(120, 180));

    NetworkImageCache restarted(folder.path());
    // Asked before any fetch by the new cache: the folder alone must be enough to find the
    // picture.
    EXPECT_EQ(restarted.cachedFile(url), file);
    EXPECT_EQ(core::runTask(restarted.fetch(url)), file);
    EXPECT_EQ(requests(url), 1);
}

TEST_F(PictureCacheTest, RequestsForAPictureOnItsWayShareOneDownload) {
    NetworkImageCache cache(folder.path());
    const QUrl url = picture("64x64/3/Avatar.png");
    // Both tasks are made before either is run to its end, so the second request comes before the
    // first has been waited for.
    auto first = cache.fetch(url);
    auto second = cache.fetch(url);
    EXPECT_EQ(core::runTask(std::move(first)), core::runTask(std::move(second)));
    EXPECT_EQ(requests(url), 1);
}

TEST_F(PictureCacheTest, FailuresKeepNothing) {
    NetworkImageCache cache(folder.path());
    const QUrl missing = picture("missing.png");
    // EXPECT_THROW cannot look into the exception, and the status must be read from it.
    try {
        core::runTask(cache.fetch(missing));
        FAIL() << "a 404 must fail";
    } catch (const core::TransportError &e) {
        EXPECT_EQ(e.httpStatus(), 404);
    }
    // A 200 reply that is no picture.
    const QUrl text(QString::fromStdString(server->baseUrl()) + QStringLiteral("/media/subtitle/en.srt"));
    EXPECT_THROW(core::runTask(cache.fetch(text)), core::TransportError);
    // An address with a file scheme is refused as malformed input, with another exception type
    // than a failed download.
    EXPECT_THROW(core::runTask(cache.fetch(QUrl(QStringLiteral("file:///etc/passwd")))), core::FormatError);
    EXPECT_TRUE(cache.cachedFile(missing).isEmpty());
    EXPECT_TRUE(cache.cachedFile(text).isEmpty());
    EXPECT_EQ(cache.sizeOnDisk(), 0);
}

TEST_F(PictureCacheTest, TheFolderStaysUnderItsLimitByDroppingThePicturesUsedLongestAgo) {
    NetworkImageCache cache(folder.path());
    const QUrl a = picture("300x300/1/A.png"), b = picture("300x300/2/B.png"), c = picture("300x300/3/C.png");
    const QString fileA = core::runTask(cache.fetch(a));
    const QString fileB = core::runTask(cache.fetch(b));
    const QString fileC = core::runTask(cache.fetch(c));
    // Sets the modification time back; setFileTime needs an open file. Steps of 100 seconds keep
    // the order clear even where file times are coarse.
    auto age = [](const QString &file, int seconds) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                                  QFileDevice::FileModificationTime));
    };
    age(fileA, 300);
    age(fileB, 200);
    age(fileC, 100);
    core::runTask(cache.fetch(a));  // used again: now the newest, so B is the oldest

    // Room for A and C only.
    const qint64 kept = QFileInfo(fileA).size() + QFileInfo(fileC).size();
    // If the kept pictures take 9000 bytes the limit is 10001, so they fit even into nine tenths
    // of it, while a third picture of like size does not.
    cache.setLimit(kept * 10 / 9 + 1);
    EXPECT_FALSE(cache.cachedFile(a).isEmpty());
    EXPECT_TRUE(cache.cachedFile(b).isEmpty());
    EXPECT_FALSE(cache.cachedFile(c).isEmpty());
    EXPECT_EQ(cache.sizeOnDisk(), kept);
}

}  // namespace
