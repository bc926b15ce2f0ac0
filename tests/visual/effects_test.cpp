#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include "common/quickwindow.h"
#include "common/testsupport.h"
#include "utils/assets.h"

// The visual effects' shaders are compiled with the program. Each effect is drawn in a real window
// and checked where its look is the point: cut corners, painted shapes, a soft shadow.
namespace {

class Effects : public ::testing::Test {
protected:
    // Shows `qml` and waits until `drawn` holds and the picture has settled.
    QImage shown(const QByteArray &qml, const std::function<bool(const QImage &)> &drawn) {
        if (!window.show(qml)) return {};
        return settled(drawn);
    }
    // Waits until the window's picture holds `drawn` and has settled.
    QImage settled(const std::function<bool(const QImage &)> &drawn) {
        QImage image;
        QElapsedTimer unchanged;
        testsupport::waitUntil([&] {
            const QImage grabbed = window.view.grabWindow();
            if (grabbed.isNull() || grabbed != image || !drawn(grabbed)) {
                image = grabbed;
                unchanged.start();
                return false;
            }
            return unchanged.elapsed() >= 150;
        });
        return image;
    }
    testsupport::QuickWindow window;
};

int grey(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }

}  // namespace

TEST_F(Effects, ARoundedMaskCutsTheCornersOrKeepsARing) {
    window.view.resize(200, 100);
    const QImage image = shown(R"(Rectangle {
        color: "black"
        Rectangle { x: 10; y: 10; width: 80; height: 80; color: "white"
                    layer.enabled: true; layer.effect: RoundedMask { radius: 40 } }
        Rectangle { x: 110; y: 10; width: 80; height: 80; color: "white"
                    layer.enabled: true; layer.effect: RoundedMask { radius: 12; borderWidth: 4 } }
    })", [](const QImage &i) { return grey(i.pixel(50, 50)) > 250 && grey(i.pixel(150, 12)) > 250; });
    ASSERT_FALSE(image.isNull());
    // The disc: its corners gone, its middle and the middles of its edges kept.
    EXPECT_LT(grey(image.pixel(12, 12)), 5);
    EXPECT_LT(grey(image.pixel(87, 87)), 5);
    EXPECT_GT(grey(image.pixel(50, 50)), 250);
    EXPECT_GT(grey(image.pixel(50, 11)), 200);
    EXPECT_GT(grey(image.pixel(11, 50)), 200);
    // Half-covered pixels along the curve are smoothed.
    int between = 0;
    for (int x = 10; x < 50; ++x) {
        const int g = grey(image.pixel(x, 20));
        between += g > 20 && g < 235;
    }
    EXPECT_GE(between, 1);
    // The ring: its edge kept, its inside and its rounded-off corner gone.
    EXPECT_GT(grey(image.pixel(150, 11)), 250);
    EXPECT_GT(grey(image.pixel(111, 50)), 250);
    EXPECT_LT(grey(image.pixel(150, 50)), 5);
    EXPECT_LT(grey(image.pixel(110, 10)), 5);
}

TEST_F(Effects, ATintPaintsTheShapeInOneColourOrATopToBottomBlend) {
    window.view.resize(200, 60);
    const QImage image = shown(R"(Rectangle {
        color: "black"
        Rectangle { id: shape; x: 10; y: 10; width: 40; height: 40; radius: 20; color: "white"; visible: false }
        Tint { x: 10; y: 10; width: 40; height: 40; sourceItem: shape; color: "#FF0000" }
        Rectangle { id: bar; x: 60; y: 10; width: 40; height: 40; color: "blue"; visible: false }
        Tint { x: 60; y: 10; width: 40; height: 40; sourceItem: bar; color: "#FFFF0000"; endColor: "#FF0000FF" }
        Rectangle { id: grey; x: 110; y: 10; width: 40; height: 40; color: "#808080"; visible: false }
        Tint { x: 110; y: 10; width: 40; height: 40; sourceItem: grey; color: Qt.rgba(1, 1, 1, 0.5) }
    })", [](const QImage &i) { return qRed(i.pixel(30, 30)) > 200; });
    ASSERT_FALSE(image.isNull());
    // The disc in red, its corners left out.
    const QRgb middle = image.pixel(30, 30);
    EXPECT_GT(qRed(middle), 250);
    EXPECT_LT(qGreen(middle) + qBlue(middle), 5);
    EXPECT_LT(grey(image.pixel(11, 11)), 5);
    // Red at the top, blue at the bottom, a blend half way.
    EXPECT_GT(qRed(image.pixel(80, 10)), 240);
    EXPECT_GT(qBlue(image.pixel(80, 49)), 240);
    EXPECT_NEAR(qRed(image.pixel(80, 30)), 128, 12);
    EXPECT_NEAR(qBlue(image.pixel(80, 30)), 128, 12);
    // A half-transparent white over grey: half way to white.
    EXPECT_NEAR(grey(image.pixel(130, 30)), (128 + 255) / 2, 6);
}

// A tinted packaged picture is painted from the picture's own texture: where the picture paints,
// as the picture would be shown (fitted or cropped), and anew when the picture changes.
TEST_F(Effects, ATintedPictureCoversWhatThePictureShowsAndFollowsANewOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("assets/images"))));
    auto picture = [&](const char *name, QSize size, QRect opaque) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = opaque.top(); y <= opaque.bottom(); ++y)
            for (int x = opaque.left(); x <= opaque.right(); ++x) image.setPixel(x, y, qRgba(255, 255, 255, 255));
        ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("assets/images/") + QLatin1String(name))));
    };
    picture("tall.png", {20, 40}, {0, 0, 20, 40});    // all opaque, half as wide as high
    picture("wide.png", {80, 40}, {0, 0, 20, 40});    // only its left quarter opaque
    picture("right.png", {40, 40}, {20, 0, 20, 40});  // only its right half opaque
    Assets::setDataFolder(folder.path());
    window.view.resize(200, 60);
    const QImage image = shown(R"(Rectangle {
        color: "black"
        MyImage { x: 10; y: 10; width: 40; height: 40; name: "tall.png"; fit: "contain"; color: "red" }
        MyImage { x: 60; y: 10; width: 40; height: 40; name: "wide.png"; fit: "cover"; color: "red" }
        MyImage { objectName: "changing"; x: 110; y: 10; width: 40; height: 40; name: "tall.png"; fit: "fill"; color: "red" }
    })", [](const QImage &i) { return qRed(i.pixel(30, 30)) > 200; });
    ASSERT_FALSE(image.isNull());
    // Fitted: red only across the picture's middle half, black on either side.
    EXPECT_GT(qRed(image.pixel(30, 30)), 240);
    EXPECT_LT(grey(image.pixel(14, 30)), 5);
    EXPECT_LT(grey(image.pixel(46, 30)), 5);
    // Cropped to its middle half, which is all transparent: nothing red.
    for (const int x : {62, 70, 80, 97}) EXPECT_LT(qRed(image.pixel(x, 30)), 5) << x;
    // A new picture: its right half red, its left half black.
    window.find(QStringLiteral("changing"))->setProperty("name", QStringLiteral("right.png"));
    const QImage changed = settled([](const QImage &i) { return qRed(i.pixel(140, 30)) > 200; });
    EXPECT_GT(qRed(changed.pixel(140, 30)), 240);
    EXPECT_LT(grey(changed.pixel(120, 30)), 5);
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
}

TEST_F(Effects, ASoftShadowFallsBelowAndAGlowAllAround) {
    window.view.resize(300, 140);
    const QImage image = shown(R"(Rectangle {
        color: "white"
        Rectangle { x: 0; y: 0; width: 300; height: 40; color: "black"; layer.enabled: true
                    layer.effect: SoftShadow { verticalOffset: 2; radius: 5; samples: 11; color: "#80000000" } }
        Rectangle { color: "black"; x: 100; y: 60; width: 100; height: 80
            Rectangle { x: 30; y: 20; width: 40; height: 40; color: "white"; layer.enabled: true
                        layer.effect: SoftShadow { radius: 8; samples: 17; color: "#FF0000"; spread: 0.2 } } }
    })", [](const QImage &i) { return grey(i.pixel(150, 41)) < 240 && qRed(i.pixel(127, 100)) > 60; });
    ASSERT_FALSE(image.isNull());
    // The bar itself, then a shadow that fades out within its radius.
    EXPECT_LT(grey(image.pixel(150, 20)), 5);
    const int near = grey(image.pixel(150, 41)), mid = grey(image.pixel(150, 44)), far = grey(image.pixel(150, 50));
    EXPECT_LT(near, mid) << near << " " << mid;
    EXPECT_LT(mid, 255);
    EXPECT_GT(far, 250);
    // The glow: red round the white box, strongest at its edge, nothing past its radius.
    EXPECT_GT(grey(image.pixel(150, 100)), 250);
    const QRgb edge = image.pixel(129, 100), out = image.pixel(126, 100), past = image.pixel(105, 100);
    EXPECT_GT(qRed(edge), qRed(out)) << qRed(edge);
    EXPECT_GT(qRed(out), 20) << qRed(out);
    EXPECT_LT(qGreen(edge) + qBlue(edge), 10);
    EXPECT_LT(qRed(past), 5);
}
