/*
 * Draws banner backdrops from picture files and checks the pixels that come back. The tests write
 * their input into the fixture's temporary folder, pass the path, a target size and a darkness to
 * BannerBackdrop::paint, and read the returned QImage. A null image is the answer for a file that
 * gives no picture, so a test for a drawn banner asserts against null before it reads a pixel.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "widget/bannerbackdrop.h"

namespace {

class BannerBackdropPaint : public ::testing::Test {
protected:
    QString save(const QImage &image, const char *name) {
        const QString file = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(file));
        return file;
    }
    QTemporaryDir folder;
};

TEST_F(BannerBackdropPaint, APictureIsDrawnOpaqueAtTheBannerSizeDarkenedFromTheTopAndTowardsTheBottom) {
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage shown = BannerBackdrop::paint(save(white, "white.png"), QSize(200, 100), 0.9);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(200, 100));
    EXPECT_FALSE(shown.hasAlphaChannel());
    const auto grey = [&](int y) { return qGray(shown.pixel(100, y)); };
    // A tenth of white's 255 is 25.5; the tolerance of 4 leaves room for rounding.
    EXPECT_NEAR(grey(0), 26, 4);        // 90 % black at the top
    EXPECT_NEAR(grey(50), 255, 4);      // clear at the middle
    EXPECT_LT(grey(85), grey(70));      // darkening again towards the bottom
    EXPECT_EQ(grey(95), 0);             // below the picture: black
}

TEST_F(BannerBackdropPaint, APictureOfAnotherShapeIsCroppedAboutItsCentre) {
    // A wide picture in a square box keeps its middle: the red band, not the blue sides.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QPainter(&wide).fillRect(150, 0, 100, 100, Qt::red);
    const QImage shown = BannerBackdrop::paint(save(wide, "wide.png"), QSize(100, 100), 1.0);
    ASSERT_FALSE(shown.isNull());
    // At scale 1 the box holds columns 150 to 249 of the picture, so both edges must be red as
    // well as the middle.
    for (int x : {2, 50, 97}) {
        SCOPED_TRACE(x);
        const QRgb middle = shown.pixel(x, 50);
        EXPECT_GT(qRed(middle), 200);
        EXPECT_LT(qBlue(middle), 40);
    }
}

TEST_F(BannerBackdropPaint, AFileThatIsNoPictureGivesNoneSoTheStandInStays) {
    QFile junk(folder.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing flushes the bytes, so paint meets junk and not an empty file.
    junk.close();
    EXPECT_TRUE(BannerBackdrop::paint(junk.fileName(), QSize(200, 100), 0.9).isNull());
    EXPECT_TRUE(BannerBackdrop::paint(folder.filePath(QStringLiteral("missing.png")), QSize(200, 100), 0.9).isNull());
}

}  // namespace
