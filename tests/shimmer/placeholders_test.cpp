// Each placeholder drawn in a real window at two widths: the boxes sit where the layout puts
// them, in their fills, and the highlight moves across them between two frames.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <cmath>
#include <functional>
#include <QStringList>

#include "common/quickwindow.h"
#include "core/clock.h"
#include "shimmer/shimmerticker.h"
#include "shimmer/shimmerutils.h"
#include "shimmer/shimmerwidget.h"
#include "utils/responsive.h"

namespace {

using namespace std::chrono_literals;

// Expected fills, alpha first. kBlack is the page behind the boxes as well as the fill of shapes
// drawn on them, so a black probe can mean either a gap or a mark.
const QRgb kTile = 0xFF171A1B;
const QRgb kLine = 0xFF0C0C0D;
const QRgb kBlack = 0xFF000000;
const QRgb kBadge = 0xFF1F2229;

// One pixel to sample, in window coordinates, with the colour it must show. The text in what only
// names the spot in a failure message.
struct Probe {
    qreal x;
    qreal y;
    QRgb colour;
    const char *what;
};

// Each channel is compared on its own and alpha is ignored. The closest two fills above, kTile and
// kBadge, are 8 apart in red and green, so a tolerance of 2 or 3 cannot take one for the other.
bool near(QRgb a, QRgb b, int tolerance = 2) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Items named `name` under `item`, in the order they are laid out.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found) {
    // Goes down the tree of visual children, adding an item before those below it. The list is
    // added to and not cleared, so callers pass an empty one.
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name) found.append(child);
        collect(child, name, found);
    }
}

// Drops the alpha and pads to six digits: 0xFF0C0C0D becomes #0c0c0d.
QString hex(QRgb c) { return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

// Runs the app on a hand-moved clock, so the phase of the shimmer is chosen by the test and not by
// how long a frame takes. showFlat builds a screen and brings it to rest, grab takes a frame and
// expectProbes compares it; restAt moves to another moment in between.
class PlaceholderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so the test body does not run and the clock is not
        // installed.
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "pixel checks need an X display (Xvfb)";
        core::Clock::install(&clock);
    }
    // The clock is a member of the fixture, so its address has to be withdrawn before the fixture
    // is destroyed.
    void TearDown() override { core::Clock::install(nullptr); }

    // Shows `element` on a black page `w` × `h` with the highlight between sweeps.
    QQuickItem *showFlat(const QByteArray &element, int w, int h) {
        // The size is set before the element is built, so bindings on Responsive start out with
        // the width under test.
        Responsive::instance().setWindowWidth(w);
        Responsive::instance().setWindowHeight(h);
        window.view.resize(w, h);
        QQuickItem *root = window.show("Rectangle { color: \"black\"\n" + element + "\n}");
        // Null means that the QML did not load or the window was not exposed in time; callers
        // assert on it before they read pixels.
        if (!root || !QTest::qWaitForWindowExposed(&window.view)) return nullptr;
        restAt(1000ms);
        return root;
    }
    // Moves the app clock to `at` into the shimmer's cycle and waits until the boxes follow.
    void restAt(std::chrono::milliseconds at) {
        // Without an active ticker no sweep is running, and the wait below would have nothing to
        // follow.
        if (!ShimmerTicker::instance().active()) return;
        const qint64 start = ShimmerTicker::instance().cycleStart();
        // Whole cycles already past, plus one, put the target in a later cycle, so the clock never
        // has to go back. With start 0, the clock at 1000 and at 280, cycles is 1, the target is
        // 1880 and the clock advances by 880.
        const qint64 cycles = (clock.nowMs() - start) / 1600 + 1;
        const qint64 target = start + cycles * 1600 + at.count();
        clock.advance(std::chrono::milliseconds(target - clock.nowMs()));
        const qreal sweep = ShimmerTicker::sweepAt(at.count());
        // The comparison is exact: the ticker must arrive at the very value sweepAt gives for this
        // offset, not merely close to it.
        EXPECT_TRUE(testsupport::waitUntil([&] { return ShimmerTicker::instance().sweep() == sweep; }));
    }
    // With VELMORA_SHOT_DIR set, every frame checked is kept there as `name`.png for a look.
    QImage grab(const QString &name = {}) {
        QImage image = window.view.grabWindow().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("VELMORA_SHOT_DIR");
        // A frame grabbed without a name is not saved, even with the directory set.
        if (!dir.isEmpty() && !name.isEmpty()) image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

    void expectProbes(const QImage &image, const std::vector<Probe> &probes) {
        for (const Probe &p : probes) {
            // Fractions are cut off, so y 48.5 reads row 48. Probes must lie inside the window, as
            // there is no pixel to read beyond it.
            const QRgb seen = image.pixel(int(p.x), int(p.y));
            EXPECT_TRUE(near(seen, p.colour))
                << p.what << " at " << p.x << "," << p.y << ": saw " << hex(seen).toStdString()
                << ", expected " << hex(p.colour).toStdString();
        }
    }

    core::ManualClock clock{0};
    testsupport::QuickWindow window;
};

// A QML element and the points to check on it. The probes are a function of the window size, so
// one entry serves both widths.
struct Screen {
    const char *name;
    QByteArray element;
    std::function<std::vector<Probe>(qreal w, qreal h)> probes;
};

// Many entries pair a point inside a box with one just outside it, so a box that is shifted or has
// the wrong size fails on one of the two. Offsets from the far side are written as w or h minus a
// number, which keeps them right at each size.
std::vector<Screen> screens() {
    return {
        {"home", "HomeMobileShimmer { height: parent.height }",
         [](qreal w, qreal) -> std::vector<Probe> {
             // A group 0.45 w + 55 wide is centred and the button begins at its left edge. At 420
             // the group is 244 wide and starts at 88, so the button is probed at 172 and the
             // black beside it at 85.
             const qreal watchLeft = (w - (0.45 * w + 55)) / 2;
             // The first landscape tile is 195 wide from x 20 and so ends at 215: 217 has to show
             // the gap and 222 the second tile.
             return {{10, 150, kTile, "banner picture below the upper shade"},
                     {w / 2, 236, kLine, "first title line of the banner"},
                     {watchLeft + 0.2 * w, 330, kLine, "watch button"},
                     {watchLeft - 3, 330, kBlack, "left of the watch button"},
                     {70, 389, kLine, "title bar of the first section"},
                     {w - 29, 389, kLine, "view-all square of the first section"},
                     {w / 2 + 40, 389, kBlack, "between title and square"},
                     {100, 470, kTile, "first landscape tile"},
                     {217, 470, kBlack, "gap after the first landscape tile"},
                     {222, 470, kTile, "second landscape tile"},
                     {10, 470, kBlack, "row inset"},
                     {82, 700, kTile, "first portrait tile of the second section"}};
         }},
        {"detail video", "DetailMobileShimmer { contentType: \"video\" }",
         [](qreal w, qreal) -> std::vector<Probe> {
             return {{10, 20, kTile, "header"},
                     {w / 2, 93, kBlack, "play circle"},
                     {w / 2 + 36, 93, kTile, "header beside the play circle"},
                     {50, 150, kTile, "poster over the header"},
                     {50, 205, kTile, "poster below the header"},
                     {w - 30, 153, kLine, "first poster line"},
                     {70, 251, kLine, "title line"},
                     {70, 281, kBlack, "no season selector"},
                     {w / 2, 348, kLine, "watch button"}};
         }},
        {"detail show", "DetailMobileShimmer { contentType: \"show\" }",
         [](qreal w, qreal) -> std::vector<Probe> {
             // The season selector pushes what follows down by 30: the title line from 251 to 281,
             // the watch button from 348 to 378. The spot at 281 that is black for a video is
             // therefore a line here.
             return {{70, 246, kLine, "season selector"},
                     {70, 281, kLine, "title line below the season selector"},
                     {w / 2, 378, kLine, "watch button"}};
         }},
        {"search", "FindShimmer {}",
         [](qreal w, qreal h) -> std::vector<Probe> {
             // Posters at least 140 wide, 8 apart, 16 in from the sides and 105 down.
             const qreal available = w - 32;
             // The column count is asked of ShimmerUtils, so the probes follow the width instead
             // of assuming a number of posters.
             const int n = ShimmerUtils::gridColumns(2, 140, 8, available, 40);
             const qreal tw = ShimmerUtils::cellWidth(n, 8, available);
             const qreal th = std::round(tw * 1.44);
             std::vector<Probe> probes{{16 + tw / 2, 105 + th / 2, kTile, "first poster"},
                                       {16 + tw + 4, 105 + th / 2, kBlack, "gap after the first poster"},
                                       {16 + tw + 8 + tw / 2, 105 + th / 2, kTile, "second poster"},
                                       {8, 105 + th / 2, kBlack, "side inset"},
                                       {w - 8, 105 + th / 2, kBlack, "side inset at the far end"},
                                       {16 + tw / 2, 100, kBlack, "top inset"}};
             // The second row is probed only if its middle is inside the window. With posters 190
             // wide, th is 274 and that middle lies at 105 + 274 + 8 + 137 = 524, well within a
             // height of 800.
             if (105 + th + 8 + th / 2 < h) {
                 probes.push_back({16 + tw / 2, 105 + th + 4, kBlack, "gap between the rows"});
                 probes.push_back({16 + tw / 2, 105 + th + 8 + th / 2, kTile, "second row"});
             }
             return probes;
         }},
        {"watchlist", "WatchlistShimmer {}",
         [](qreal w, qreal) -> std::vector<Probe> {
             return {{w * 0.44 + 2, 60, kLine, "row band"},
                     {25, 80, kBlack, "play mark"},
                     {100, 105, kBlack, "progress bar"},
                     {w * 0.44 + 58, 17, kBlack, "title bar"},
                     {w - 22, 88, kBlack, "more-options mark"},
                     {10, 114, kBlack, "gap between rows"},
                     {10, 125, kLine, "second row"}};
         }},
        {"avatars", "AvatarGridShimmer {}",
         [](qreal w, qreal) -> std::vector<Probe> {
             // Four columns share what is left after 20 at each side and three gaps of 8. At 420 a
             // column is 89 wide, so the circle keeps its full 77; a column narrower than that
             // would shrink it.
             const qreal column = (w - 40 - 24) / 4;
             const qreal d = std::min<qreal>(77, column);
             // The third point is 0.4 d across and 0.4 d up, about 0.57 d from the centre and so
             // past the radius of 0.5 d. A square drawn in place of the circle would cover it.
             return {{20 + column / 2, 10 + 38.5, kLine, "first circle"},
                     {20 + column / 2 + d / 2 - 3, 10 + 38.5, kLine, "first circle's right side"},
                     {20 + column / 2 + d * 0.4, 10 + 38.5 - d * 0.4, kBlack, "outside the circle"},
                     {20 + column + 8 + column / 2, 10 + 77 + 8 + 38.5, kLine, "circle of the second row"}};
         }},
        {"plans", "SubscribeShimmer {}",
         [](qreal w, qreal) -> std::vector<Probe> {
             return {{88, 103, kLine, "plan name"},
                     {w - 68, 103, kLine, "plan price"},
                     {60, 158, kLine, "first benefit"},
                     {w - 45, 158, kLine, "first benefit's circle"},
                     {60, 140, kBlack, "above the first benefit"}};
         }},
        {"history", "HistoryShimmer {}",
         [](qreal w, qreal) -> std::vector<Probe> {
             // The two points at w - 85 differ only in height, so together they hold the top edge
             // of the badge between 30 and 45.
             return {{20, 5, kTile, "row background"},
                     {80, 22, kBlack, "plan bar"},
                     {w - 85, 45, kBlack, "status badge"},
                     {w - 85, 30, kTile, "above the status badge"},
                     {10, 45, kBlack, "side inset"},
                     {20, 96, kBlack, "gap between rows"},
                     {20, 105, kTile, "second row"}};
         }},
        {"episodes", "EpisodeShimmer { count: 5 }",
         [](qreal w, qreal) -> std::vector<Probe> {
             // The download square is held in the same way: filled at 37 and black at 15, on one
             // vertical line.
             return {{50, 40, kTile, "first thumbnail"},
                     {50, 80, kBlack, "gap between rows"},
                     {50, 130, kTile, "second thumbnail"},
                     {w - 17, 37, kTile, "download square"},
                     {w - 17, 15, kBlack, "above the download square"}};
         }},
        {"clips tab", "ClipsShimmer { hideBack: true }",
         [](qreal w, qreal h) -> std::vector<Probe> {
             // The lower boxes hang from the bottom edge, so their probes count from h. For the
             // top side button at a height of 800 that gives 800 - 41 - 347 + 16 = 428.
             return {{w / 2, h / 2, kBlack, "play button"},
                     {w / 2 + 40, h / 2, kTile, "video area"},
                     {20, 28, kBlack, "title bar from 14"},
                     {10, 28, kTile, "left of the title bar"},
                     {20, h - 111, kBlack, "first caption line"},
                     {w - 45, h - 41 - 347 + 16, kBlack, "top side button"}};
         }},
        {"episode feed", "ClipsEpisodeShimmer {}",
         [](qreal w, qreal h) -> std::vector<Probe> {
             // The two probes at h - 62 show that the progress bar stops short of the window's
             // edge, where the tile colour remains.
             return {{60, 28, kBlack, "title bar"},
                     {w / 2, h - 62, kBlack, "progress bar"},
                     {2, h - 62, kTile, "progress bar inset"},
                     {45, h - 27, kBlack, "first control"},
                     {w - 32, h - 32, kBlack, "round control at the right"}};
         }},
        {"section list grid", "ShimmerResponsiveGrid2 { count: 12; cellHeight: 175; leastCellWidth: 125 }",
         [](qreal w, qreal) -> std::vector<Probe> {
             const int n = ShimmerUtils::gridColumns(3, 125, 3, w);
             // The cells share the width left after n - 1 gaps of 3. With three columns at 420 a
             // cell is 138 wide, so 139.5 is the middle of the first gap. Down the page, 175 plus
             // a gap of 3 starts the second row at 178.
             const qreal cell = (w - (n - 1) * 3) / n;
             return {{cell / 2, 87, kTile, "first cell"},
                     {cell + 1.5, 87, kBlack, "gap between cells"},
                     {cell + 3 + cell / 2, 87, kTile, "second cell"},
                     {cell / 2, 176.5, kBlack, "gap between rows"},
                     {cell / 2, 178 + 87, kTile, "second row"}};
         }},
    };
}

TEST_F(PlaceholderTest, BoxesSitWhereTheLayoutPutsThemAtTwoWidths) {
    for (const Screen &screen : screens()) {
        // One size is wide and low, the other narrow and tall, so a length that should scale but
        // is fixed, or the reverse, cannot fit both.
        for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
            SCOPED_TRACE(testing::Message() << screen.name << " at " << size.width());
            ASSERT_TRUE(showFlat(screen.element, size.width(), size.height()));
            // Spaces become hyphens for the file name: "detail video" at 420 is kept as
            // detail-video-420.
            const QString shot = QString::fromUtf8(screen.name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                 QLatin1Char('-') + QString::number(size.width());
            expectProbes(grab(shot), screen.probes(size.width(), size.height()));
        }
    }
}

// Every placeholder is taken down once its data has come: it must go without a binding
// tripping over an item that has already lost its parent.
QStringList gWarnings;
// A Qt message handler is a plain function and cannot capture, so it collects into a global. While
// it is installed, messages of other levels are dropped.
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtWarningMsg || type == QtCriticalMsg) gWarnings << message;
}

TEST_F(PlaceholderTest, EachGoesWithoutAWarning) {
    for (const Screen &screen : screens()) {
        SCOPED_TRACE(screen.name);
        // The extra item around the element lets the test remove a whole page while the root stays
        // in the window.
        ASSERT_TRUE(showFlat("Item { objectName: \"page\"; anchors.fill: parent\n" + screen.element + "\n}", 420, 800));
        auto *page = window.find(QStringLiteral("page"));
        ASSERT_TRUE(page);
        // Empties what an earlier screen left. The handler is installed only around the removal,
        // so warnings from loading do not count.
        gWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
        // As a page goes: out of the window at once, destroyed a moment later.
        page->setParentItem(nullptr);
        page->deleteLater();
        // deleteLater only queues the deletion. Sending the queued event here destroys the page
        // while the handler is still listening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qInstallMessageHandler(previous);
        EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(QLatin1Char('\n')).toStdString();
    }
}

// What a view made (a page of a router, a section of a list) goes with its contexts at once and
// its items a moment later: a placeholder row inside may leave the engine no tile to make in
// between. The engine makes items here only when the test says.
TEST(PlaceholderTeardown, ARowGoingWithWhatAViewMadeLeavesTheEngineNoTileToMake) {
    // Declared before the window and so destroyed after it: the engine keeps a pointer to the
    // controller without owning it.
    QQmlIncubationController held;
    testsupport::QuickWindow window;
    // Set before any content loads, so that no tile is made by the controller it replaces.
    window.view.engine()->setIncubationController(&held);
    Responsive::instance().setWindowWidth(900);
    window.view.resize(900, 300);
    int frames = 0;
    // With the view as context object the counter runs on the view's thread, even where a render
    // thread swaps the frames, so it needs no lock.
    QObject::connect(&window.view, &QQuickWindow::frameSwapped, &window.view, [&] { ++frames; });
    // The aliases give the test two handles: made is the model of the repeater, and waiting is the
    // running flag of a 200 ms animation that barely changes the opacity but keeps animation steps
    // coming.
    QQuickItem *root = window.show(
        "Item {\n"
        "  property alias made: views.model\n"
        "  property alias waiting: wait.running\n"
        "  Repeater { id: views; model: 1; Item { Loader { sourceComponent: ShimmerListView {} } } }\n"
        "  NumberAnimation on opacity { id: wait; running: false; from: 1; to: 0.99; duration: 200 }\n"
        "}");
    ASSERT_TRUE(root);
    ASSERT_TRUE(testsupport::waitUntil([&] { return frames > 0; }));
    // A row lays out the tiles ahead of its edge a few animation steps after its first frame: past
    // these, any of them would be waiting for the engine.
    root->setProperty("waiting", true);
    // The animation clears its running flag by itself at the end, which tells the test that the
    // steps have gone by.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !root->property("waiting").toBool(); }));

    // A model of 0 drops the single delegate and the row inside it. The engine is then given up to
    // a second to make whatever is still queued, before the deferred deletions are sent; a tile
    // asked for by the vanishing row would be made in that gap.
    root->setProperty("made", 0);
    held.incubateFor(1000);
    EXPECT_EQ(held.incubatingObjectCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The detail placeholder read right to left: each box stands as far from the right edge as it
// stands from the left one left to right.
TEST_F(PlaceholderTest, TheDetailPlaceholderStartsAtTheReadingStartInBothDirections) {
    struct Box {
        const char *name;
        qreal inset;  // from the start edge of the window
    };
    const Box boxes[] = {{"detailPoster", 20},      {"detailPosterLines", 97}, {"detailSeasonSelector", 20},
                         {"detailTitleLine", 20},   {"detailRating", 20},      {"detailTagRow", 20},
                         {"detailRelatedHeading", 20}, {"detailCastHeading", 20}, {"detailCastTabs", 20}};
    const int w = 900;
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        // childrenInherit passes the mirroring on from the wrapper to the placeholder inside it,
        // so the same element is read in both directions.
        ASSERT_TRUE(showFlat(QByteArray("Item { anchors.fill: parent; LayoutMirroring.childrenInherit: true; "
                                        "LayoutMirroring.enabled: ") +
                                 (rtl ? "true" : "false") + "\nDetailMobileShimmer { contentType: \"show\" }\n}",
                             w, 800));
        // The cast grid's first tile too, in a row shorter than the window.
        QList<QQuickItem *> tiles;
        collect(window.find(QStringLiteral("detailCast")), QStringLiteral("shimmerTile"), tiles);
        // The assertion guards first(), which must not be called on an empty list.
        ASSERT_FALSE(tiles.isEmpty());
        const QRectF first = tiles.first()->mapRectToScene(QRectF(0, 0, tiles.first()->width(), tiles.first()->height()));
        if (rtl) EXPECT_NEAR(first.right(), w - 20, 0.5);
        else EXPECT_NEAR(first.left(), 20, 0.5);
        for (const Box &box : boxes) {
            SCOPED_TRACE(box.name);
            QQuickItem *item = window.find(QLatin1String(box.name));
            ASSERT_TRUE(item);
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // A box without width has its left and right edges in one place and could meet the
            // inset without showing anything.
            ASSERT_GT(area.width(), 0);
            // Mirrored, the start edge is the right one: in a window 900 wide an inset of 20 puts
            // it at 880 and one of 97 at 803.
            if (rtl) EXPECT_NEAR(area.right(), w - box.inset, 0.5);
            else EXPECT_NEAR(area.left(), box.inset, 0.5);
        }
    }
}

TEST_F(PlaceholderTest, TheFeedTabShowsNoBackArrow) {
    for (const bool hideBack : {false, true}) {
        ASSERT_TRUE(showFlat(QByteArray("ClipsShimmer { hideBack: ") + (hideBack ? "true" : "false") + " }",
                             420, 800));
        auto *back = window.find(QStringLiteral("shimmerBack"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->isVisible(), !hideBack);
        // Without the arrow the black title bar starts at 14 and covers this point; with the arrow
        // it must not. The pixel is therefore black exactly when hideBack is set.
        const QRgb seen = grab().pixel(20, 28);
        EXPECT_EQ(near(seen, kBlack), hideBack) << hex(seen).toStdString();
    }
}

TEST_F(PlaceholderTest, TheEpisodePageLaysThePanelBesideTheVideoAbove1200) {
    // The widths stand on both sides of the limit, and 1200 itself still belongs to the narrow
    // layout.
    struct Case {
        int w;
        std::vector<Probe> probes;
    };
    const int h = 720;
    // The divider probe falls at 0.7 × 1280 - 16 = 880. In the 1200 case the video box is 360
    // wide; centred, it runs from 420 to 780, so 600 hits it and 400 misses.
    const Case cases[] = {
        {1280,
         {{1000, 80, kLine, "first panel line beside the video"},
          {0.7 * 1280 - 16, 300, kBadge, "divider"},
          {432, 300, kTile, "video box, 0.3 of the window"},
          {200, 300, kBlack, "left of the video box"}}},
        {1200,
         {{600, 500, kTile, "video box, 0.3 of the window, below the narrow layout's panel"},
          {400, 500, kBlack, "left of the video box"},
          {1000, 80, kBlack, "no panel beside the video"}}},
        {700,
         {{350, 300, kTile, "video box across the window"},
          {350, 120, kBlack, "above the video box"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        ASSERT_TRUE(showFlat("ClipsEpisodeWEBShimmer {}", c.w, h));
        expectProbes(grab(QStringLiteral("episode-page-%1").arg(c.w)), c.probes);
    }
}

TEST_F(PlaceholderTest, HomeShowsTheSectionsInTheHomePattern) {
    ASSERT_TRUE(showFlat("SectionShimmer { objectName: \"sections\" }", 1280, 720));
    auto *sections = window.find(QStringLiteral("sections"));
    ASSERT_TRUE(sections);
    const QList<qreal> rowHeights{120, 180, 150, 102, 120, 120, 120, 120, 120, 120};
    QList<QQuickItem *> rows;
    collect(sections, QStringLiteral("sectionRow"), rows);
    // The loop reads both lists by one index, so their sizes must agree before it starts.
    ASSERT_EQ(rows.size(), rowHeights.size());
    qreal top = 0;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->height(), rowHeights[i]);
        EXPECT_EQ(rows[i]->mapToItem(sections, QPointF(0, 0)).y(), top + 18 + 12);
        // A section is a title of 18, a gap of 12, its row and 25 below. The first row thus starts
        // at 30 and the next section at 175, which puts the second row at 205.
        top += 18 + 12 + rowHeights[i] + 25;
    }
    // After the loop top is the sum of all sections, including the 25 under the last one, which is
    // not trimmed.
    EXPECT_EQ(sections->height(), top);
}

TEST_F(PlaceholderTest, ASectionOfAnUnknownLayoutKeepsOnlyItsTitleAndGaps) {
    ASSERT_TRUE(showFlat("ShimmerHomeSections { objectName: \"section\"; layout: \"channel\" }", 420, 800));
    // For this layout the row adds no height, which leaves 55; a section with a row of 120 would
    // be 175 high.
    EXPECT_EQ(window.find(QStringLiteral("section"))->height(), 18 + 12 + 25);
}

TEST_F(PlaceholderTest, EmptyGridsTakeOnlyTheirInset) {
    ASSERT_TRUE(showFlat("Column { width: parent.width\n"
                         "  ShimmerResponsiveGrid { objectName: \"grid\"; count: 0 }\n"
                         "  ShimmerResponsiveGrid2 { objectName: \"grid2\"; count: 0 }\n"
                         "  EpisodeShimmer { objectName: \"episodes\"; count: 0 } }",
                         420, 800));
    // Only the first grid has an inset of its own to keep. With no rows, a gap counted as rows
    // minus one would come out negative, and these exact heights would show it.
    EXPECT_EQ(window.find(QStringLiteral("grid"))->height(), 16);
    EXPECT_EQ(window.find(QStringLiteral("grid2"))->height(), 0);
    EXPECT_EQ(window.find(QStringLiteral("episodes"))->height(), 0);
}

TEST_F(PlaceholderTest, TheHighlightMovesAcrossATileBetweenTwoFrames) {
    ASSERT_TRUE(showFlat("HomeMobileShimmer { height: parent.height }", 1280, 720));
    // The first landscape tile of the first section: 195 × 120 at 20, 410.
    const QRectF tile(20, 410, 195, 120);
    // Walks the middle line of the tile from x 23 to 211, clear of its edges, and returns the
    // position and red value of the brightest pixel. Among equals the leftmost wins, so a flat
    // tile would answer 23.
    const auto brightest = [&](const QImage &image) {
        int best = -1, bestLight = -1;
        for (int x = int(tile.left()) + 3; x < int(tile.right()) - 3; ++x) {
            const int light = qRed(image.pixel(x, int(tile.center().y())));
            if (light > bestLight) {
                bestLight = light;
                best = x;
            }
        }
        return std::pair{best, bestLight};
    };

    expectProbes(grab(), {{tile.center().x(), tile.center().y(), kTile, "flat between sweeps"}});
    // Each call goes on to a later cycle, so the two frames come from different sweeps; they
    // compare as one movement because only the offset within the cycle sets the highlight's place.
    restAt(280ms);
    const QImage early = grab(QStringLiteral("sweep-early"));
    restAt(480ms);
    const QImage late = grab(QStringLiteral("sweep-late"));

    const auto [earlyX, earlyLight] = brightest(early);
    const auto [lateX, lateLight] = brightest(late);
    // The light checks belong to this one: without a highlight clearly brighter than the tile, the
    // two positions would say nothing about movement.
    EXPECT_GT(lateX, earlyX + 30);
    EXPECT_GT(earlyLight, qRed(kTile) + 10);
    EXPECT_GT(lateLight, qRed(kTile) + 10);
    // The frames show what the box computes for those moments.
    const QPointF at(lateX - tile.left(), tile.height() / 2);
    // The progress passed is 0.6. The divisor is written as 800.0 because whole-number division
    // would give 0.
    const QColor expected = ShimmerWidget::shadeAt(QColor::fromRgba(kTile), tile.size(), at, 480 / 800.0);
    EXPECT_TRUE(near(late.pixel(lateX, int(tile.center().y())), expected.rgb(), 3));
}

}  // namespace
