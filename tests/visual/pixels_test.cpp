/*
 * Draws single QML components in a real window and checks either the grabbed pixels or the places
 * the items ended up at. The pixel tests go through one fixture helper that loads the QML, waits
 * for a steady picture and hands it back, so they judge a finished frame. The two tests about
 * layout positions load the QML directly and ask the items for their scene coordinates. The
 * right-to-left tests run the same QML with mirroring off and on, and compare the two directions
 * or expect opposite sides.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>

#include "common/quickwindow.h"
#include "common/testsupport.h"

namespace {

// The plain mean of the channels, so a pure colour counts as dark: full red gives 255 / 3 = 85.
// The limits below rely on this.
int brightness(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }

// GoogleTest builds a new fixture for each test, so the window and its size never carry over from
// one test to the next.
class Pixels : public ::testing::Test {
protected:
    // Shows `qml` in the window and waits until what it draws is on screen.
    QImage shown(const QByteArray &qml, const std::function<bool(const QImage &)> &drawn) {
        // A null image tells the caller that the QML did not load, which is why the tests assert
        // on isNull() before they read pixels.
        if (!window.show(qml)) return {};
        // Shapes are painted and morphed after the first frames: the picture counts once it is
        // drawn and has stayed the same for a while.
        QImage image;
        QElapsedTimer unchanged;
        // The result of the wait is not used: when time runs out the last grab is returned, and
        // the test's own pixel checks then fail with real values.
        testsupport::waitUntil([&] {
            const QImage grabbed = window.view.grabWindow();
            // The first usable grab differs from the null image, so it always lands here and
            // starts the timer before elapsed() is read. A later change, or a picture that `drawn`
            // rejects, starts the 150 ms again.
            if (grabbed.isNull() || grabbed != image || !drawn(grabbed)) {
                image = grabbed;
                unchanged.start();
                return false;
            }
            return unchanged.elapsed() >= 150;
        });
        return image;
    }
    // The "something is drawn" condition for light shapes on black. A pure red, green or blue
    // shape would not pass, as its mean is 85.
    static bool anyBright(const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (brightness(image.pixel(x, y)) > 128) return true;
        return false;
    }
    testsupport::QuickWindow window;
};

}  // namespace

TEST_F(Pixels, AGradientDecorationIsDrawn) {
    window.view.resize(300, 100);
    const QImage image = shown(R"(Rectangle {
        color: "black"
        Decoration {
            anchors.fill: parent
            box: ({gradient: {colors: ["#ff0000", "#0000ff"], vertical: false}})
        }
    })", [](const QImage &i) { return qRed(i.pixel(4, 50)) > 200; });
    ASSERT_FALSE(image.isNull());
    // The samples lie a few pixels inside each edge, at x 4 and 295 of 300, where a left-to-right
    // blend is still almost the pure end colour. A vertical gradient would give both the same
    // mixture and fail.
    const QRgb left = image.pixel(4, 50), right = image.pixel(image.width() - 5, 50);
    EXPECT_GT(qRed(left), 200);
    EXPECT_LT(qBlue(left), 60);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 60);
}

TEST_F(Pixels, ThePlayTriangleHasNoSeam) {
    window.view.resize(32, 32);
    // The wait looks at x 12, outside the columns checked below, so a seam shows as a failed check
    // and not as a wait that runs out. Two edges that each cover half of a pixel would leave it 75
    // % white, about 191, well below 250.
    const QImage image = shown(R"(Rectangle {
        color: "black"
        AnimatedPlayPause { width: 32; height: 32; color: "white"; playing: false }
    })", [](const QImage &i) { return brightness(i.pixel(12, 16)) > 200; });
    ASSERT_FALSE(image.isNull());
    // Where the two halves of the triangle meet, in the middle of its height.
    for (int x = 15; x <= 19; ++x) EXPECT_GE(brightness(image.pixel(x, 16)), 250) << "x " << x;
}

TEST_F(Pixels, ARightToLeftLayoutMirrorsTheBackArrow) {
    window.view.resize(57, 57);
    const char *page = R"(Rectangle {
        color: "black"
        LayoutMirroring.enabled: %1
        LayoutMirroring.childrenInherit: true
        BackBtnDesign { anchors.centerIn: parent }
    })";
    // Each call fills in a fresh copy of the template, so `page` still holds its %1 for the second
    // one.
    const QImage ltr = shown(QByteArray(page).replace("%1", "false"), anyBright);
    const QImage rtl = shown(QByteArray(page).replace("%1", "true"), anyBright);
    ASSERT_FALSE(ltr.isNull() || rtl.isNull());
    // The expected picture is the left-to-right one flipped: column x moves to 56 - x in this 57
    // wide window.
    const QImage expected = ltr.mirrored(true, false);
    int asymmetric = 0, different = 0;
    for (int y = 0; y < ltr.height(); ++y) {
        for (int x = 0; x < ltr.width(); ++x) {
            // Counts where the arrow differs from its own mirror image. Without this a symmetric
            // drawing would pass the comparison below even if nothing had been mirrored.
            asymmetric += std::abs(brightness(ltr.pixel(x, y)) - brightness(expected.pixel(x, y))) > 60;
            different += std::abs(brightness(rtl.pixel(x, y)) - brightness(expected.pixel(x, y))) > 60;
        }
    }
    ASSERT_GT(asymmetric, 20) << "the arrow should point one way";
    // A few pixels may differ, since smoothed edges need not fall exactly the same way in both
    // directions.
    EXPECT_LE(different, 4);
}

TEST_F(Pixels, ARightToLeftLayoutMirrorsTheCornerTagShape) {
    window.view.resize(200, 60);
    for (const bool rtl : {false, true}) {
        const QByteArray qml = QByteArray(R"(Rectangle {
            color: "black"
            LayoutMirroring.enabled: %1
            LayoutMirroring.childrenInherit: true
            RentPremiumTag { anchors.fill: parent; anchors.margins: 10; isPremium: 1 }
        })").replace("%1", rtl ? "true" : "false");
        // The tag is all that is not black: its box is where anything is drawn. The shape is
        // painted after the white label shows, so wait for its coloured fill.
        QRect box;
        // The box is measured anew on each call, or it would keep the extent of earlier frames.
        // When the wait succeeds, the last call measured a grab equal to the returned image, so
        // `box` and `image` belong together.
        const QImage image = shown(qml, [&](const QImage &i) {
            box = QRect();
            int coloured = 0;
            for (int y = 0; y < i.height(); ++y)
                for (int x = 0; x < i.width(); ++x) {
                    const QRgb p = i.pixel(x, y);
                    if (brightness(p) > 30) box |= QRect(x, y, 1, 1);
                    // The spread between the strongest and weakest channel is 0 for white and
                    // grey, so the label cannot pass for the tag's fill, however bright it is.
                    const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
                    const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
                    if (high - low > 60) ++coloured;
                }
            return box.width() > 20 && box.height() > 10 && coloured > 50;
        });
        ASSERT_FALSE(image.isNull()) << rtl;
        // After a wait that ran out, the box may be empty or tiny, and the corner samples below
        // would mean nothing.
        ASSERT_GT(box.width(), 20) << rtl;
        // The rounded end leaves its corner dark; the square end fills it.
        const int top = box.top() + 1;
        // Both samples are taken one pixel in from the box's upper corners. A corner counts as
        // dark below 30 and as filled above 60, so a half-covered pixel between the two fails
        // either way.
        const int left = brightness(image.pixel(box.left() + 1, top));
        const int right = brightness(image.pixel(box.right() - 1, top));
        if (rtl) {
            EXPECT_GT(left, 60) << "the square end at the left edge";
            EXPECT_LT(right, 30) << "the rounded end at the right";
        } else {
            EXPECT_LT(left, 30) << "the rounded end at the left";
            EXPECT_GT(right, 60) << "the square end at the right edge";
        }
    }
}

TEST_F(Pixels, ATintedBenefitMarkKeepsItsTickOrCrossVisible) {
    struct Case {
        const char *picture;
        QPointF onMark;  // a point of the tick or cross, in parts of the picture
        QPointF onDisk;
    };
    // The points are fractions of the picture, scaled to the 96 pixel window: {0.42, 0.73} becomes
    // pixel (40, 70), and {0.5, 0.15} becomes (48, 14), the pixel the wait looks at.
    const Case cases[] = {{"tick_mark.png", {0.42, 0.73}, {0.5, 0.15}},
                          {"cross_mark.png", {0.5, 0.5}, {0.5, 0.15}}};
    window.view.resize(96, 96);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        const QImage image = shown(QByteArray(R"(Rectangle {
            color: "black"
            MyImage { anchors.fill: parent; name: ")") + c.picture + R"("; color: "red"; fit: "contain" }
        })", [](const QImage &i) { return qRed(i.pixel(48, 14)) > 200; });
        ASSERT_FALSE(image.isNull());
        const QRgb disk = image.pixel((c.onDisk * 96).toPoint());
        const QRgb mark = image.pixel((c.onMark * 96).toPoint());
        EXPECT_GT(qRed(disk), 200);
        // Pure red has a brightness of 85, so a mark covered by the tint cannot stay below 40.
        EXPECT_LT(brightness(mark), 40) << "the mark is drawn over by the tint";
    }
}

TEST_F(Pixels, ARightToLeftTransactionCardStartsItsRowsAtTheRight) {
    window.view.resize(600, 100);
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        // Just the items' geometry is read here, so the test does not wait for a picture.
        QQuickItem *root = window.show(QByteArray(R"(Rectangle {
            color: "black"
            LayoutMirroring.enabled: %1
            LayoutMirroring.childrenInherit: true
            TransactionCard {
                width: parent.width
                card: ({name: "Basic", price: "$9", expiry: "2030-01-01", expiryLabel: "expire_on",
                        status: "current", hasBadge: false, background: "black", border: "grey",
                        titleColor: "white", textColor: "white", badgeBackground: "black", badgeText: "white"})
            }
        })").replace("%1", rtl ? "true" : "false"));
        ASSERT_TRUE(root);
        for (const char *name : {"transactionPrice", "transactionExpiry"}) {
            auto *text = window.find(QString::fromLatin1(name));
            ASSERT_TRUE(text) << name;
            // Mirroring moves an item but does not flip its own coordinates, so x 0 is its left
            // edge in both directions.
            const qreal left = text->mapToScene(QPointF(0, 0)).x();
            const qreal right = left + text->width();
            // The row hugs the start edge: the card's 12 inset on the left, or on the right.
            if (rtl) EXPECT_LT(right, 600 - 12 - 30) << name << " is not the row's far end";
            // Beyond the right inset of 12, at least 30 more must be free for what starts the row,
            // so the text has to end before 558 while staying in the right half.
            if (rtl) EXPECT_GT(left, 300) << name;
            else EXPECT_LT(right, 300) << name;
        }
    }
}

TEST_F(Pixels, ARankNumberStandsBeforeItsTileInTheReadingDirection) {
    window.view.resize(400, 300);
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        QQuickItem *root = window.show(QByteArray(R"(Item {
            LayoutMirroring.enabled: %1
            LayoutMirroring.childrenInherit: true
            HomeTile {
                x: 100; y: 20
                index: 0
                modelData: ({name: "A", isTitle: 1})
                geo: ({kind: "ranked", tileWidth: 120, tileHeight: 180, picture: "thumbnail"})
            }
        })").replace("%1", rtl ? "true" : "false"));
        ASSERT_TRUE(root);
        // Mirroring acts on anchors and positioners, not on a plain x, so the tile starts at 100
        // in both directions and spans 100 to 220.
        QQuickItem *number = testsupport::findItem(root, QStringLiteral("rankNumber"));
        ASSERT_TRUE(number);
        // The number's centre is compared, not its edges, so it may overlap the tile as long as
        // its middle lies outside.
        const qreal centre = number->mapToScene(QPointF(number->width() / 2, 0)).x();
        if (rtl) EXPECT_GT(centre, 100 + 120) << "the number is not at the tile's right";
        else EXPECT_LT(centre, 100) << "the number is not at the tile's left";
    }
}
