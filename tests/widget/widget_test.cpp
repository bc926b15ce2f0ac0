#include <gtest/gtest.h>

#include <QImage>
#include <QJSValue>
#include <QQuickItem>
#include <QTemporaryDir>

#include "common/quickwindow.h"
#include "common/textgeometry.h"
#include "standin/server.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "widget/imagefallback.h"
#include "widget/picturesize.h"

namespace {

// A missing item gives an empty name, so the comparison fails with a message instead of a crash.
// The file name alone is compared, which keeps the folder of the packaged pictures out of the
// tests.
QString shownFile(QQuickItem *image) {
    return image ? image->property("source").toUrl().fileName() : QString();
}

TEST(ImageFallback, TheStandInPictureFollowsTheBoxAndTheAddress) {
    // An address holding "no_img": a square box is landscape.
    EXPECT_EQ(ImageFallback::noImgPicture(100, 150), QStringLiteral("no_image_port.png"));
    // The tall box that gets the portrait picture is also fitted by width.
    EXPECT_TRUE(ImageFallback::noImgFitsWidth(100, 150));
    EXPECT_EQ(ImageFallback::noImgPicture(100, 100), QStringLiteral("no_image_land.png"));
    EXPECT_EQ(ImageFallback::noImgPicture(0, 0), QStringLiteral("no_image_land.png"));
    // Loading and failed: a square box is portrait.
    EXPECT_EQ(ImageFallback::loadingPicture(100, 100), QStringLiteral("no_image_port.png"));
    EXPECT_EQ(ImageFallback::loadingPicture(160, 90), QStringLiteral("no_image_land.png"));
    // The address alone decides here, as no box is passed.
    EXPECT_EQ(ImageFallback::userPicture(QStringLiteral("http://x/land_12.png")),
              QStringLiteral("no_image_land.png"));
    EXPECT_EQ(ImageFallback::userPicture(QStringLiteral("http://x/12.png")),
              QStringLiteral("no_image_port.png"));
}

TEST(PictureSize, APictureDrawnSmallerThanItIsIsDecodedAtTheBoxAndNeverScaledUp) {
    struct Case {
        const char *what;
        QSizeF box;
        QSize natural;
        qreal pixelRatio;
        bool stretched;
        QSizeF decoded;
    };
    // Boxes and results are in logical pixels, natural sizes in device pixels. At a ratio of 2, a
    // 60 box needs 120 device pixels and the file has 96, so 96 is decoded, which is 48 logical. A
    // 48 box needs just 96 and gets its own size. Without stretching, a box larger than the
    // picture gives the picture's size; with an unknown size the box is all there is to go by.
    const Case cases[] = {
        {"smaller both ways", {24, 24}, {96, 96}, 1, false, {24, 24}},
        {"smaller one way: the box still covers it", {48, 20}, {96, 96}, 1, false, {48, 20}},
        {"larger: its own size", {1280, 720}, {512, 512}, 1, false, {512, 512}},
        {"just its size", {96, 96}, {96, 96}, 1, false, {96, 96}},
        {"a dense screen counts device pixels", {48, 48}, {96, 96}, 2, false, {48, 48}},
        {"a dense screen: drawn larger in device pixels", {60, 60}, {96, 96}, 2, false, {48, 48}},
        {"stretched: the decoder only shrinks", {300, 20}, {96, 96}, 1, true, {300, 20}},
        {"size unknown", {24, 24}, {}, 1, false, {24, 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PictureSize::toDecode(c.box.width(), c.box.height(), c.natural, c.pixelRatio, c.stretched), c.decoded);
    }
}

TEST(PictureSize, TheOwnSizeComesFromTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.png"));
    // The pixels are left unset, as the test reads nothing but the size.
    QImage(30, 20, QImage::Format_ARGB32).save(file);
    EXPECT_EQ(PictureSize::ofFile(QUrl::fromLocalFile(file)), QSize(30, 20));
    EXPECT_EQ(PictureSize::ofFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.png")))), QSize());
    // Like the missing file, a network address gives the invalid QSize(), which is the "size
    // unknown" case of toDecode.
    EXPECT_EQ(PictureSize::ofFile(QUrl(QStringLiteral("https://example.com/p.png"))), QSize());
}

// One server serves the whole suite and is started before the first test, while the window is new
// for each test. A scene from one test therefore cannot be found by the next.
class ElementsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new standin::Server;
        ASSERT_NE(server->start(0, media.path().toStdString()), 0);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // Request counts below are exact, so requests of earlier tests must not be in the journal.
    void SetUp() override { server->clearJournal(); }

    // A QByteArray, so that it can be joined with the literals of a QML text. It can be called
    // only while the server exists.
    static QByteArray address(const char *path) {
        return QByteArray::fromStdString(server->baseUrl()) + path;
    }

    static inline QTemporaryDir media;
    static inline standin::Server *server = nullptr;
    testsupport::QuickWindow window;
};

TEST_F(ElementsTest, MyTextShowsAKeyOnlyInKeyModeAndCutsToItsLines) {
    window.show(R"(Item {
        MyText { objectName: "literal"; text: "watch_now" }
        MyText { objectName: "key"; text: "watch_now"; multilanguage: true }
        MyText { objectName: "cut"; width: 120; maxline: 1; overflow: Text.ElideRight
                 text: "A title much too long for one line of one hundred and twenty" }
    })");
    // "watch_now" is a known key, as the next check shows, so the flag alone makes the difference
    // between the two texts.
    EXPECT_EQ(window.find(QStringLiteral("literal"))->property("shownText"), QStringLiteral("watch_now"));
    EXPECT_EQ(window.find(QStringLiteral("key"))->property("shownText"), QStringLiteral("Watch Now"));
    auto *label = window.find(QStringLiteral("cut"))->findChild<QQuickItem *>(QStringLiteral("myTextLabel"));
    // One line alone would also fit a short text; together with `truncated` it shows that the rest
    // was cut off.
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_EQ(label->property("font").value<QFont>().family(), QStringLiteral("Inter"));
}

// A poster's rent tag writes its price as every screen does, and again in Arabic digits when the
// viewer switches to Arabic, the symbol still left of the amount and the text on its tag.
TEST_F(ElementsTest, ThePostersRentTagWritesItsPriceInTheLanguagesDigits) {
    // The destructor brings English back however the test ends, a failed ASSERT included. The
    // language is shared by the process, so later tests would otherwise read Arabic digits.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    window.show(R"(Item {
        LayoutMirroring.enabled: Translations.rightToLeft
        LayoutMirroring.childrenInherit: true
        Item {
            width: 200; height: 300
            RentPremiumTag { objectName: "tags"; anchors.right: parent.right; isRent: 1; price: 74; currencySymbol: "$" }
        }
    })");
    // A repeater's delegates are the column's visual children only.
    auto tagPart = [&](const char *name) -> QQuickItem * {
        // Looks the tag up afresh at each call, so that one rebuilt by the language switch is the
        // one that is read. When the tags or the part are missing the result is null, which the
        // ASSERT after each call catches.
        QQuickItem *tags = window.find(QStringLiteral("tags"));
        for (QQuickItem *tag : tags ? tags->childItems() : QList<QQuickItem *>())
            if (tag->objectName() == QLatin1String("posterTag"))
                return tag->objectName() == QLatin1String(name) ? tag : tag->findChild<QQuickItem *>(QLatin1String(name));
        return nullptr;
    };
    auto text = [&] { return tagPart("posterTagText"); };
    ASSERT_TRUE(text());
    EXPECT_EQ(text()->property("shownText").toString(), QStringLiteral("Rent : $74"));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // Lets the event loop run, so that the label is laid out again before its glyphs are measured.
    QTest::qWait(50);
    QQuickItem *label = text();
    ASSERT_TRUE(label);
    // U+2066 and U+2069 are Unicode's left-to-right isolate and its end. They hold symbol and
    // amount together, so right-to-left text around them cannot move the symbol to the other side.
    EXPECT_EQ(label->property("shownText").toString(), u"Rent : \u2066$٧٤\u2069"_qs);
    // The string alone does not tell the order on screen, so the drawn glyphs are compared.
    EXPECT_TRUE(testsupport::drawnLeftOf(label, QStringLiteral("$"), u"٧"_qs));
    QQuickItem *tag = tagPart("posterTag");
    ASSERT_TRUE(tag);
    // Compares the drawn text with the tag's box, both in scene coordinates, so a label that
    // sticks out on either side fails.
    EXPECT_TRUE(tag->mapRectToScene(QRectF(0, 0, tag->width(), tag->height())).contains(testsupport::drawnBox(label)));
}

// A ranked poster's number is written in the digits of the interface language, again when the
// viewer switches it.
TEST_F(ElementsTest, ARankNumberTakesTheLanguagesDigits) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    // `index` counts from 0, so the tile with index 2 is the third and shows 3.
    QQuickItem *root = window.show(R"(Item {
        HomeTile {
            x: 100; y: 20
            index: 2
            modelData: ({name: "A", isTitle: 1})
            geo: ({kind: "ranked", tileWidth: 120, tileHeight: 180, picture: "thumbnail"})
        }
    })");
    ASSERT_TRUE(root);
    QQuickItem *number = testsupport::findItem(root, QStringLiteral("rankNumber"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->property("text").toString(), QStringLiteral("3"));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // Read from the same item without a wait: the binding has to follow the language by itself,
    // without a new tile.
    EXPECT_EQ(number->property("text").toString(), u"٣"_qs);
}

TEST_F(ElementsTest, APictureThatIsNotPackagedGivesWayToThePortraitFallback) {
    window.show(R"(Item { MyImage { objectName: "img"; width: 40; height: 60; name: "not_packaged.png"; color: "red" } })");
    auto *img = window.find(QStringLiteral("img"));
    auto *picture = img->findChild<QQuickItem *>(QStringLiteral("assetImage"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return img->property("failed").toBool(); }));
    EXPECT_EQ(shownFile(picture), QStringLiteral("no_image_port.png"));
    EXPECT_EQ(picture->property("status").toInt(), 1);  // Image.Ready
    EXPECT_EQ(picture->width(), 40);
    EXPECT_EQ(picture->height(), 60);
    EXPECT_TRUE(picture->isVisible());  // untinted
}

// A small icon drawn from a large file is decoded at its box instead of being mipmapped; its
// own size still lays it out.
TEST_F(ElementsTest, APackagedPictureDrawnSmallerIsDecodedAtItsBoxNotMipmapped) {
    window.show(R"(Item {
        MyImage { objectName: "icon"; width: 18; height: 18; name: "ic_home.png"; fit: "contain" }
        Item { width: 40; height: 40; MyImage { objectName: "shrunk"; anchors.fill: parent; name: "ic_home.png" } }
        MyImage { objectName: "natural"; name: "ic_home.png" }
    })");
    // The inner image is what decodes and draws, while the element around it is what a layout
    // sees. The checks below keep the two apart.
    auto picture = [&](const char *name) {
        return window.find(QLatin1String(name))->findChild<QQuickItem *>(QStringLiteral("assetImage"));
    };
    QQuickItem *icon = picture("icon");
    ASSERT_EQ(icon->property("status").toInt(), 1);  // Image.Ready
    // The box of 18 is passed on as the decode size, so scaling happens once, while the file is
    // read.
    EXPECT_EQ(icon->property("sourceSize").toSize(), QSize(18, 18));
    EXPECT_EQ(icon->implicitWidth(), 18);  // the decoded picture
    EXPECT_FALSE(icon->property("mipmap").toBool());
    // In Qt Quick an Image's implicit size follows its sourceSize, so the inner image now says 18.
    // The element must still report 96, or a layout would take the decode size for the size of the
    // picture.
    EXPECT_EQ(window.find(QStringLiteral("icon"))->implicitWidth(), 96);  // the file's own size

    // Shrunk to fit its parent, never grown.
    EXPECT_EQ(picture("shrunk")->width(), 40);
    EXPECT_EQ(picture("shrunk")->property("sourceSize").toSize(), QSize(40, 40));
    QQuickItem *natural = window.find(QStringLiteral("natural"));
    // With no size given, the element, the drawn picture and the decoded picture all stay at the
    // file's 96.
    EXPECT_EQ(natural->width(), 96);
    EXPECT_EQ(picture("natural")->width(), 96);
    EXPECT_EQ(picture("natural")->implicitWidth(), 96);
}

// A shader effect costs items, a texture and a render pass: only the elements that show one
// have one.
TEST_F(ElementsTest, OnlyTintedPicturesAndGradientTextsMakeAnEffect) {
    window.show(R"(Item {
        MyImage { objectName: "plain"; width: 24; height: 24; name: "ic_help.png" }
        MyImage { objectName: "tinted"; width: 24; height: 24; name: "ic_help.png"; color: "red" }
        MyImage { objectName: "orange"; width: 24; height: 24; name: "ic_help.png"; gradient: true }
        MyText { objectName: "shadowed"; text: "Name"; isShadowText: true }
        MyText { objectName: "masked"; text: "Name"; withShaderMask: true }
    })");
    // Counts shader effects at any depth below the element. They are recognised by class name,
    // because Qt has no public C++ class for them.
    auto effects = [&](const char *name) {
        int count = 0;
        for (QQuickItem *item : window.find(QLatin1String(name))->findChildren<QQuickItem *>())
            if (item->inherits("QQuickShaderEffect")) ++count;
        return count;
    };
    EXPECT_EQ(effects("plain"), 0);
    EXPECT_GT(effects("tinted"), 0);
    EXPECT_GT(effects("orange"), 0);
    // A shadow must not cost an effect, unlike the mask, which needs one.
    EXPECT_EQ(effects("shadowed"), 0);
    EXPECT_GT(effects("masked"), 0);
    auto *label = window.find(QStringLiteral("shadowed"))->findChild<QQuickItem *>(QStringLiteral("myTextLabel"));
    EXPECT_EQ(label->property("style").toInt(), 2);  // Text.Raised: the shadow is drawn with the glyphs
}

TEST_F(ElementsTest, ANetworkPictureShowsFromTheCacheAndAFailureShowsItsFallback) {
    // Pieces of plain text instead of one raw literal, since the server's address is known only at
    // run time. Two elements share an address on purpose.
    window.show("Item {\n"
                "  MyNetworkImage { objectName: \"poster\"; width: 100; height: 150; url: \"" +
                address("/media/image/100x150/5/Poster.png") + "\" }\n"
                "  MyNetworkImage { objectName: \"again\"; width: 100; height: 150; url: \"" +
                address("/media/image/100x150/5/Poster.png") + "\" }\n"
                "  MyNetworkImage { objectName: \"missing\"; width: 100; height: 100; url: \"" +
                address("/media/image/missing.png") + "\" }\n"
                "  MyUserNetworkImage { objectName: \"person\"; width: 90; height: 90; url: \"" +
                address("/media/land_missing.png") + "\" }\n"
                "  MyNetworkImage { objectName: \"empty\"; width: 160; height: 90; url: \"\" }\n"
                "}");
    auto part = [&](const char *element, const char *name) {
        return window.find(QLatin1String(element))->findChild<QQuickItem *>(QLatin1String(name));
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return part("poster", "networkImage")->isVisible(); }));
    EXPECT_FALSE(part("poster", "fallbackImage")->isVisible());
    // The element was given an http address but shows a local file, so the picture went through
    // the cache.
    EXPECT_TRUE(part("poster", "networkImage")->property("source").toUrl().isLocalFile());
    ASSERT_TRUE(testsupport::waitUntil([&] { return part("again", "networkImage")->isVisible(); }));
    // Two elements showing the same address have cost one request.
    EXPECT_EQ(server->requestCount("/media/image/100x150/5/Poster.png"), 1);

    // A 404: the fallback of a square box.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server->requestCount("/media/image/missing.png") == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return part("missing", "fallbackImage")->isVisible(); }));
    EXPECT_FALSE(part("missing", "networkImage")->isVisible());
    EXPECT_EQ(shownFile(part("missing", "fallbackImage")->findChild<QQuickItem *>(QStringLiteral("assetImage"))),
              QStringLiteral("no_image_port.png"));
    // A person's landscape picture that fails, whatever the box.
    EXPECT_EQ(shownFile(part("person", "fallbackImage")->findChild<QQuickItem *>(QStringLiteral("assetImage"))),
              QStringLiteral("no_image_land.png"));
    // No address at all.
    EXPECT_TRUE(part("empty", "fallbackImage")->isVisible());
    // A box of 160 by 90 is wider than high, so it gets the landscape picture.
    EXPECT_EQ(shownFile(part("empty", "fallbackImage")->findChild<QQuickItem *>(QStringLiteral("assetImage"))),
              QStringLiteral("no_image_land.png"));
}

TEST_F(ElementsTest, ANetworkPictureIsDecodedAtTheSizeDrawnButNeverAboveItsOwn) {
    // A 100x150 picture in boxes smaller and larger than itself.
    const struct {
        const char *name;
        const char *fit;
        int width, height;
        // The size the picture should be decoded at. Covering 50 by 50 takes half of 100 by 150,
        // which is 50 by 75. Covering 400 by 200 would take 400 by 600, more than the file has, so
        // it stays at 100 by 150.
        QSize decoded;
    } cases[] = {
        {"coverSmaller", "cover", 50, 50, {50, 75}},      {"coverLarger", "cover", 400, 200, {100, 150}},
        {"containWide", "contain", 400, 100, {100, 150}}, {"containLarger", "contain", 400, 200, {100, 150}},
        {"fillLarger", "fill", 400, 200, {100, 150}},     {"coverBanner", "cover", 1280, 560, {100, 150}},
    };
    QString qml = "Item {\n";
    // The elements share one address but differ in box and fit, so the expected sizes differ by
    // layout and not by picture.
    for (const auto &c : cases)
        qml += QStringLiteral("  MyNetworkImage { objectName: \"%1\"; fit: \"%2\"; width: %3; height: %4; url: \"%5\" }\n")
                   .arg(QLatin1String(c.name), QLatin1String(c.fit))
                   .arg(c.width)
                   .arg(c.height)
                   .arg(address("/media/image/100x150/7/Sizes.png"));
    window.show((qml + "}").toUtf8());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *picture = window.find(QLatin1String(c.name))->findChild<QQuickItem *>(QStringLiteral("networkImage"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return picture->isVisible(); }));
        // An Image's implicit size is the size it was decoded at. It is a real number, so it is
        // rounded before the comparison.
        EXPECT_EQ(QSize(qRound(picture->implicitWidth()), qRound(picture->implicitHeight())), c.decoded);
    }
}

TEST_F(ElementsTest, APictureThatGivesWayToOneOfAnotherSizeIsNotDecodedAgainAtTheNewSize) {
    const QString small = address("/media/image/100x150/8/Small.png");
    const QString large = address("/media/image/400x600/8/Large.png");
    // `seen`: the source the picture holds each time its decode size changes.
    window.show(("Item {\n"
                 "  property var seen: []\n"
                 "  MyNetworkImage { objectName: \"box\"; width: 200; height: 200; url: \"" + small + "\" }\n"
                 "  Connections { objectName: \"watch\"; target: null\n"
                 "    function onSourceSizeChanged() { seen = seen.concat([String(target.source)]) } }\n"
                 "}").toUtf8());
    QQuickItem *box = window.find(QStringLiteral("box"));
    auto *picture = box->findChild<QQuickItem *>(QStringLiteral("networkImage"));
    // Tells the two pictures apart by size, since visibility alone could still belong to the one
    // before.
    const auto decoded = [&] { return QSize(qRound(picture->implicitWidth()), qRound(picture->implicitHeight())); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return picture->isVisible() && decoded() == QSize(100, 150); }));
    // Attached only now, after the first picture is shown, so the size changes of the first load
    // are not recorded.
    window.find<QObject>(QStringLiteral("watch"))->setProperty("target", QVariant::fromValue<QObject *>(picture));
    // The first from the network, the second from the disk.
    for (const QString &url : {large, small}) {
        box->setProperty("url", url);
        // Covering 200 by 200 takes half of the large picture, 200 by 300. The small one would
        // have to grow to do it, so it keeps its own 100 by 150.
        const QSize expected = url == large ? QSize(200, 300) : QSize(100, 150);
        ASSERT_TRUE(testsupport::waitUntil([&] { return picture->isVisible() && decoded() == expected; }));
    }
    // `seen` is a JavaScript array in a QML var property, so it arrives as a QJSValue and has to
    // be unwrapped into a list.
    const QStringList seen = box->parentItem()->property("seen").value<QJSValue>().toVariant().toStringList();
    // An empty list would pass the next check too, but would mean that no size change was watched.
    ASSERT_FALSE(seen.isEmpty());
    // An address holds a colon, an empty source does not. An entry with one would mean that the
    // decode size changed while a picture was still set, and the image would decode that picture
    // again at a size meant for another. The source must be empty at each change.
    EXPECT_EQ(seen.filter(QStringLiteral(":")), QStringList());
}

TEST_F(ElementsTest, AnAddressWithNoImgIsNeverFetched) {
    window.show("Item {\n"
                "  MyNetworkImage { objectName: \"tall\"; width: 100; height: 150; url: \"" +
                address("/media/image/no_img.png") + "\" }\n"
                "  MyNetworkImage { objectName: \"square\"; width: 100; height: 100; url: \"" +
                address("/media/image/no_img.png") + "\" }\n"
                "  MyNetworkImage { objectName: \"witness\"; width: 100; height: 150; url: \"" +
                address("/media/image/100x150/6/Witness.png") + "\" }\n"
                "}");
    auto fallback = [&](const char *element) {
        return window.find(QLatin1String(element))->findChild<QQuickItem *>(QStringLiteral("fallbackImage"));
    };
    // 100 by 150 is portrait and the square is landscape. That is the rule for "no_img" addresses;
    // the loading and failure rule would make the square portrait.
    EXPECT_EQ(fallback("tall")->property("name").toString(), QStringLiteral("no_image_port.png"));
    EXPECT_EQ(fallback("tall")->property("fit").toString(), QStringLiteral("fitWidth"));
    EXPECT_EQ(fallback("square")->property("name").toString(), QStringLiteral("no_image_land.png"));
    // A picture asked for after them has arrived: had they been fetched, the stand-in would have seen them.
    QQuickItem *witness = window.find(QStringLiteral("witness"));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return witness->findChild<QQuickItem *>(QStringLiteral("networkImage"))->isVisible(); }));
    EXPECT_EQ(server->requestCount("/media/image/100x150/6/Witness.png"), 1);
    // The element finds "no_img" in the address and goes to its fallback without asking the
    // server.
    EXPECT_EQ(server->requestCount("/media/image/no_img.png"), 0);
}

TEST_F(ElementsTest, AFileThatCannotBeReadShowsThePortraitFallback) {
    window.show(R"(Item {
        MyFileImage { objectName: "none"; width: 80; height: 45; path: "" }
        MyFileImage { objectName: "gone"; width: 80; height: 45; path: "/nonexistent/thumb #1.png" }
    })");
    // An empty path and a missing file must end alike. The box of 80 by 45 is wider than high, so
    // the portrait picture shows that its shape has no say here.
    for (const char *name : {"none", "gone"}) {
        auto *fallback = window.find(QLatin1String(name))->findChild<QQuickItem *>(QStringLiteral("fallbackImage"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return fallback->isVisible(); })) << name;
        EXPECT_EQ(fallback->property("name").toString(), QStringLiteral("no_image_port.png"));
    }
}

TEST_F(ElementsTest, NoDataLeavesOutEmptyTexts) {
    window.show(R"(Item {
        NoData { objectName: "bare"; titleKey: ""; subtitleKey: "" }
        NoData { objectName: "full"; titleKey: "no_data"; subtitleKey: "no_video_show" }
    })");
    auto part = [&](const char *element, const char *name) {
        return window.find(QLatin1String(element))->findChild<QQuickItem *>(QLatin1String(name));
    };
    // Empty keys take the texts away but leave the picture.
    EXPECT_TRUE(part("bare", "noDataImage")->isVisible());
    EXPECT_FALSE(part("bare", "noDataTitle")->isVisible());
    EXPECT_FALSE(part("bare", "noDataSubtitle")->isVisible());
    EXPECT_EQ(part("full", "noDataTitle")->property("shownText"), QStringLiteral("No data found"));
    // 35 % of the window width, 448 at 1280.
    EXPECT_DOUBLE_EQ(window.find(QStringLiteral("full"))->width(), 1280 * 0.35);
}

TEST_F(ElementsTest, PlaybackButtonsFollowWhatTheyAreGiven) {
    // One `playing` on the root drives two buttons through their bindings. `toggled` starts at -1,
    // which is no button's index, so a click that never arrives is seen.
    window.show(R"(Item {
        property bool playing: true
        CenterPlayButton { objectName: "center"; playing: parent.playing; finished: true }
        AnimatedPlayPause { objectName: "morph"; playing: parent.playing }
        MuteUnmuteButton { objectName: "unknown"; index: 2; mutedMap: ({ 3: true }) }
        MuteUnmuteButton { objectName: "muted"; index: 3; mutedMap: ({ 3: true })
                           onToggle: index => parent.toggled = index }
        property int toggled: -1
    })");
    auto *center = window.find(QStringLiteral("center"));
    // `playing` is true here as well, so `finished` comes first: the replay icon takes the place
    // of play and pause.
    EXPECT_TRUE(center->findChild<QQuickItem *>(QStringLiteral("replayIcon"))->isVisible());
    EXPECT_FALSE(center->findChild<QQuickItem *>(QStringLiteral("playPause"))->isVisible());

    auto *morph = window.find(QStringLiteral("morph"));
    EXPECT_EQ(morph->property("progress").toReal(), 1.0);  // starts on pause, without animation
    // Changing the root is enough, as the button is bound to it.
    window.view.rootObject()->setProperty("playing", false);
    // Read right after the change: a value of 0 already here would mean a jump. The wait below
    // then sees the animation through to its end.
    EXPECT_GT(morph->property("progress").toReal(), 0.0);  // runs towards play, does not jump
    ASSERT_TRUE(testsupport::waitUntil([&] { return morph->property("progress").toReal() == 0.0; }));

    auto icon = [&](const char *button) {
        return window.find(QLatin1String(button))->findChild<QQuickItem *>(QStringLiteral("volumeIcon"))
            ->property("name").toString();
    };
    // Index 2 has no entry in the map, which counts as not muted.
    EXPECT_EQ(icon("unknown"), QStringLiteral("ic_volume_up.png"));
    EXPECT_EQ(icon("muted"), QStringLiteral("ic_volume_off.png"));
    auto *muted = window.find(QStringLiteral("muted"));
    QTest::mouseClick(&window.view, Qt::LeftButton, {},
                      muted->mapToScene(QPointF(20, 20)).toPoint());
    // The click hands the button's own index to the handler, and the handler leaves the map as it
    // was.
    EXPECT_EQ(window.view.rootObject()->property("toggled").toInt(), 3);
    EXPECT_EQ(icon("muted"), QStringLiteral("ic_volume_off.png"));  // the button never flips itself
}

}  // namespace

namespace {

// A Qt message handler is a plain function and cannot capture anything, so it finds its list
// through this pointer. The pointer must be set before the handler is installed and cleared only
// after the previous handler is back.
QStringList *qmlWarnings = nullptr;
void collectQmlWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
    // Keeps warnings and worse that name the program's own QML and drops the rest, which does not
    // reach the previous handler while this one is installed.
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String("qrc:/qt/qml/Velmora/")))
        qmlWarnings->append(message);
}

// Items by name, delegates of repeaters included (they are visual children only).
void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
    // A parent comes before its children and siblings keep the order of childItems(), so the
    // caller can compare the result as an ordered list.
    if (item->objectName() == name) out.append(item);
    for (QQuickItem *child : item->childItems()) collectItems(child, name, out);
}

// Opens a page of shared elements inside the real main window and closes it again, once by key and
// once by mouse. QML reports many errors as messages and goes on, so they are collected from
// before the window is made and must be none at the end.
TEST(SharedPieces, BuildWithoutErrorsAndTheBackButtonClosesThePage) {
    QStringList warnings;
    qmlWarnings = &warnings;
    const auto previous = qInstallMessageHandler(collectQmlWarnings);

    testsupport::QuickWindow window;
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    PageRegistry::instance().registerPage(
        QStringLiteral("Shared"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/Shared.qml")));
    Navigator &nav = Navigator::instance();
    // Pushed twice, so that one back press has a page to return to and the next one meets the last
    // page.
    nav.pushPage(QStringLiteral("Shared"));
    nav.pushPage(QStringLiteral("Shared"));
    ASSERT_EQ(nav.depth(), 2);
    QQuickItem *page = nav.currentPage();
    // A page just pushed may not be shown or laid out yet. The full width of 1280 tells that it
    // has its place before its items are read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->width() == 1280; }));

    QList<QQuickItem *> tags;
    collectItems(page, QStringLiteral("posterTagText"), tags);
    QStringList texts;
    for (QQuickItem *tag : tags) texts << tag->property("shownText").toString();
    // The order counts: the premium tag stands before the rent tag.
    EXPECT_EQ(texts, (QStringList{"Premium", "Rent : $42"}));

    // The back button has the keyboard focus as the page opens; Enter presses it.
    QQuickItem *back = page->findChild<QQuickItem *>(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->hasActiveFocus());
    // Return reaches the button only because it holds the focus, so the drop in depth checks both
    // the focus and the button.
    QTest::keyClick(&window.view, Qt::Key_Return);
    EXPECT_EQ(nav.depth(), 1);
    // currentPage() is asked again, since `page` is the one that was just closed.
    QTest::mouseClick(&window.view, Qt::LeftButton, {},
                      nav.currentPage()->findChild<QQuickItem *>(QStringLiteral("appBarBack"))
                          ->mapToScene(QPointF(12, 12)).toPoint());
    EXPECT_EQ(nav.depth(), 1);  // the only page stays

    // The Navigator outlives this test, so its pages are dropped here, while messages are still
    // being collected.
    nav.reset();
    qInstallMessageHandler(previous);
    qmlWarnings = nullptr;
    // Checked once the previous handler is back, with the messages joined into the failure text.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
