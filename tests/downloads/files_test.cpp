/*
 * Pins down how downloads are named, keyed, measured, stored and deleted, and how the holder of
 * the running download reports its state. The file tests share the download root that
 * prepareSaveDir returns, and put their own files into it. The holder tests drive the
 * VideoDownloadProvider from Holders through its setters and count its changed signals; their
 * fixture resets Holders around each test, because that state would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cctype>

#include "downloads/downloadfiles.h"
#include "downloads/downloadpreparation.h"
#include "provider/holders.h"
#include "provider/titledownloads.h"
#include "provider/videodownloadprovider.h"

using namespace downloads;

namespace {
// Makes the folders above the file first, so a path may lie in one that isn't there yet. One byte
// is enough, as the tests only ask whether the file exists.
QString touch(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}
}  // namespace

TEST(DownloadFiles, NamesAreCleanSeparatedAndShort) {
    const QString title = QStringLiteral("My Movie: Part 2");
    EXPECT_EQ(titleFileName(title, 12, QStringLiteral("57"), false, std::nullopt), QStringLiteral("MyMoviePart2_12_57.mp4"));
    EXPECT_EQ(titleFileName(title, 12, QStringLiteral("57"), true, std::nullopt), QStringLiteral("MyMoviePart2_12_57_KID.mp4"));
    // The extension is cleaned like the title, so ".m/k v" becomes mkv. An absent extension means
    // mp4, while an empty one leaves just the dot, as the next check shows.
    EXPECT_EQ(titleFileName(title, 12, QStringLiteral("57"), false, QStringLiteral(".m/k v")), QStringLiteral("MyMoviePart2_12_57.mkv"));
    EXPECT_EQ(titleFileName(std::nullopt, std::nullopt, QStringLiteral("57"), false, QStringLiteral("")),
              QStringLiteral("_0_57."));
    // Without separators these two would share one file.
    EXPECT_NE(titleFileName(QStringLiteral("A1"), 23, QStringLiteral("4"), false, std::nullopt),
              titleFileName(QStringLiteral("A12"), 3, QStringLiteral("4"), false, std::nullopt));

    // The second argument is a position counted from zero, so 2 gives Ep3. Unlike a title, an
    // episode with an empty extension falls back to mp4.
    EXPECT_EQ(episodeFileName(QStringLiteral("Season 1"), 2, 88, QStringLiteral("57"), false, QStringLiteral("mkv")),
              QStringLiteral("Season1_Ep3_88_57.mkv"));
    EXPECT_EQ(episodeFileName(QStringLiteral("Season 1"), 2, 88, QStringLiteral("57"), false, QStringLiteral("")),
              QStringLiteral("Season1_Ep3_88_57.mp4"));
    EXPECT_EQ(episodeFileName(QStringLiteral("Season 1"), 2, 88, QStringLiteral("57"), true, std::nullopt),
              QStringLiteral("Season1_Ep3_88_57_KID.mp4"));

    const QString longName = titleFileName(QString(500, QLatin1Char('x')), 12, QStringLiteral("57"), false, std::nullopt);
    // Five characters stay free below kMaxNameLength. The cut falls on the title, so the ids that
    // keep names apart survive whole.
    EXPECT_LE(longName.size() + 5, kMaxNameLength);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("x_12_57.mp4")));
}

TEST(DownloadFiles, KeysAreHexOfRandomLettersAndDigits) {
    const QString a = Utils::convertToHex(Utils::generateRandomKey(32).left(16));
    const QString b = Utils::convertToHex(Utils::generateRandomKey(16));
    for (const QString &k : {a, b}) {
        ASSERT_EQ(k.size(), 32);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(k).hasMatch());
        // Each character became two hex digits, so 32 digits go back to 16 bytes, which must all
        // be letters or digits.
        const QByteArray raw = QByteArray::fromHex(k.toLatin1());
        ASSERT_EQ(raw.size(), 16);
        for (char c : raw) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << k.toStdString();
    }
    EXPECT_NE(a, b);
    // The text is encoded as UTF-8 before it is turned to hex: A is the byte 41, é the two bytes
    // c3 a9.
    EXPECT_EQ(Utils::convertToHex(QStringLiteral("Aé")), QStringLiteral("41c3a9"));
}

TEST(DownloadFiles, PercentRoundsHalvesUpAndIgnoresUnknownTotals) {
    struct Case {
        qint64 received, total;
        std::optional<int> percent;
    };
    // 2 of 3 is 66.7 and gives 67; 1 of 3 is 33.3 and gives 33. A total of -1 or 0 gives no value
    // at all, which callers can tell from a real 0 percent.
    const Case cases[] = {{1, 3, 33}, {1, 2, 50}, {2, 3, 67}, {3, 3, 100}, {5, -1, std::nullopt}, {0, 0, std::nullopt}};
    for (const Case &c : cases) EXPECT_EQ(transferPercent(c.received, c.total), c.percent) << c.received << "/" << c.total;
}

TEST(DownloadFiles, FolderIsPrivate) {
    const QString dir = Utils::prepareSaveDir();
    EXPECT_EQ(dir, titledownloads::downloadRoot());
    // Only the six group and other bits are compared; what the owner may do isn't checked here.
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(DownloadFiles, OnlyFilesInsideTheFolderAreEverDeleted) {
    const QString root = Utils::prepareSaveDir();
    QTemporaryDir elsewhere;
    const QString inside = touch(root + QStringLiteral("/a.mp4"));
    const QString outside = touch(elsewhere.filePath(QStringLiteral("b.mp4")));
    const QString link = root + QStringLiteral("/link.mp4");
    // QFile::link fails when the name is taken, so a link left by an interrupted run goes first.
    // Removing a link leaves its target alone.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    // This path begins with the root's own text but resolves to x.txt beside the root, so a check
    // that compared prefixes without resolving the dots would let it through.
    const QString climbing = root + QStringLiteral("/../") + QFileInfo(root).fileName() + QStringLiteral("/../x.txt");
    touch(QFileInfo(root).absolutePath() + QStringLiteral("/x.txt"));
    const QString folder = root + QStringLiteral("/sub");
    QDir().mkpath(folder);
    touch(folder + QStringLiteral("/kept.mp4"));

    EXPECT_TRUE(removeDownloadedFile(inside));
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_FALSE(removeDownloadedFile(outside));
    // The link itself lies inside the root, but its target doesn't, so it is refused and the
    // target has to survive.
    EXPECT_FALSE(removeDownloadedFile(link));
    EXPECT_FALSE(removeDownloadedFile(climbing));
    EXPECT_FALSE(removeDownloadedFile(folder));
    EXPECT_FALSE(removeDownloadedFile(root + QStringLiteral("/missing.mp4")));
    EXPECT_FALSE(removeDownloadedFile(QString()));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(QFileInfo(root).absolutePath() + QStringLiteral("/x.txt")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/kept.mp4")));
    QFile::remove(link);
    QDir(folder).removeRecursively();
}

TEST(DownloadFiles, UnfinishedTransfersAreSweptAtStart) {
    const QString root = Utils::prepareSaveDir();
    const QString done = touch(root + QStringLiteral("/done.mp4"));
    // The .part ending is what marks a transfer as unfinished; done.mp4 has to survive the sweep.
    const QString part = touch(root + QStringLiteral("/half.mp4.part"));
    sweepUnfinished();
    EXPECT_TRUE(QFile::exists(done));
    EXPECT_FALSE(QFile::exists(part));
    QFile::remove(done);
}

class DownloadHolder : public ::testing::Test {
protected:
    void SetUp() override { Holders::reset(); }
    void TearDown() override { Holders::reset(); }
};

TEST_F(DownloadHolder, ProgressRaisesAndEndLowersTheFlag) {
    VideoDownloadProvider *h = Holders::videoDownload();
    QSignalSpy spy(h, &Holder::changed);
    h->setCurrentDownload(7);
    EXPECT_TRUE(h->busy());
    h->setDownloadProgress(0);
    EXPECT_TRUE(h->isDownloading());
    h->setDownloadProgress(40);
    // setLoading lowers the flag but keeps the progress and the id, so 40 and 7 are still there
    // afterwards.
    h->setLoading();
    EXPECT_FALSE(h->isDownloading());
    EXPECT_EQ(h->downloadProgress(), 40);
    EXPECT_EQ(h->currentDownloadId(), 7);
    h->setDownloadProgress(-1);
    EXPECT_FALSE(h->isDownloading());
    h->setSelectedSeason(2);
    EXPECT_EQ(h->selectedSeason(), 2);
    // One signal for each setter call: the id, progress 0, 40 and -1, setLoading and the season.
    EXPECT_EQ(spy.count(), 6);
}

TEST_F(DownloadHolder, ClearingTellsNobodyUntilTheNextChange) {
    VideoDownloadProvider *h = Holders::videoDownload();
    h->setCurrentDownload(7);
    h->setDownloadProgress(55);
    // A running download keeps its place: clearing leaves it as it is.
    h->clearProvider();
    EXPECT_EQ(h->downloadProgress(), 55);
    EXPECT_EQ(h->currentDownloadId(), 7);
    EXPECT_TRUE(h->isDownloading());
    EXPECT_TRUE(h->busy());

    // With progress at -1 and no id the download is over, so clearProvider now does reset. It
    // emits nothing, and listeners learn of the 0 with the next change, here the season.
    h->setDownloadProgress(-1);
    h->setCurrentDownload(std::nullopt);
    QSignalSpy spy(h, &Holder::changed);
    h->clearProvider();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(h->downloadProgress(), 0);
    EXPECT_FALSE(h->currentDownloadId().has_value());
    EXPECT_FALSE(h->isDownloading());
    EXPECT_FALSE(h->property("currentDownloadId").isValid());
    h->setSelectedSeason(1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(h->property("downloadProgress").toInt(), 0);
}
