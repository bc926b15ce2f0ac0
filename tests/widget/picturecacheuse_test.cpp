#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/errors.h"
#include "core/task.h"
#include "standin/server.h"
#include "widget/networkimagecache.h"

namespace {

class PictureCacheUse : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new standin::Server;
        ASSERT_NE(server->start(0, media.path().toStdString()), 0);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static QUrl picture(const char *name) {
        return QUrl(QString::fromStdString(server->baseUrl()) + QStringLiteral("/media/image/") +
                    QLatin1String(name));
    }
    static void age(const QString &file, int seconds) {
        QFile f(file);
        // The file must be open for setFileTime to work. A failed ASSERT leaves this helper but
        // not the calling test.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                                  QFileDevice::FileModificationTime));
    }

    static inline QTemporaryDir media;
    static inline standin::Server *server = nullptr;
    QTemporaryDir folder;
};

TEST_F(PictureCacheUse, APictureShownFromDiskCountsAsUsed) {
    NetworkImageCache cache(folder.path());
    const QUrl a = picture("300x300/1/A.png"), b = picture("300x300/2/B.png"), c = picture("300x300/3/C.png");
    const QString fileA = core::runTask(cache.fetch(a));
    const QString fileB = core::runTask(cache.fetch(b));
    const QString fileC = core::runTask(cache.fetch(c));
    // The picture about to be shown gets the oldest time, so it would be the first to go if
    // showing it did not count.
    age(fileA, 300);
    age(fileB, 200);
    age(fileC, 100);
    // Shown again straight from its file: now the newest, so B is the one used longest ago.
    EXPECT_EQ(cache.cachedFile(a), fileA);

    cache.setLimit((QFileInfo(fileA).size() + QFileInfo(fileC).size()) * 10 / 9 + 1);
    // Looks at the files directly, since asking cachedFile would itself count as a use.
    EXPECT_TRUE(QFileInfo::exists(fileA));
    EXPECT_FALSE(QFileInfo::exists(fileB));
    EXPECT_TRUE(QFileInfo::exists(fileC));
}

TEST_F(PictureCacheUse, APictureLargerThanOnePictureMayBeIsRefusedAndTheCacheKept) {
    NetworkImageCache cache(folder.path());
    const QString small = core::runTask(cache.fetch(picture("32x32/1/S.png")));
    const qint64 smallSize = QFileInfo(small).size();
    // A cache this small takes pictures up to four times the small one, and the large one is more.
    cache.setLimit(smallSize * 16);
    // A quarter of the limit: a small picture of 300 bytes gives a limit of 4800 and a picture
    // limit of 1200.
    ASSERT_EQ(cache.pictureLimit(), smallSize * 4);

    const QUrl large = picture("1600x1600/2/L.png");
    EXPECT_THROW(core::runTask(cache.fetch(large)), core::TransportError);
    EXPECT_TRUE(cache.cachedFile(large).isEmpty());
    EXPECT_EQ(cache.cachedFile(picture("32x32/1/S.png")), small);
    // The size is that of the small picture alone, so nothing of the refused one is left behind.
    EXPECT_EQ(cache.sizeOnDisk(), smallSize);
    EXPECT_LE(NetworkImageCache(folder.path(), NetworkImageCache::kDefaultLimit).pictureLimit(),
              NetworkImageCache::kMaxPictureBytes);
}

}  // namespace
