// The hover arrows of a horizontal row: shown while the pointer is over a row that has more to
// show on their side, scrolling by half the window's width per click or arrow key.
#include <gtest/gtest.h>

#include <QQuickItem>

#include "common/quickwindow.h"
#include "utils/responsive.h"

namespace {

// QML for a row of `count` tiles in a box `width` wide, with `extra` set into the body of the
// hover element. The row lies from y 100 to 280, which leaves room above it for a pointer that is
// outside. Its furthest offset is count * 130 - 5 - width.
QByteArray rowOf(int count, int width, const QByteArray &extra = {}) {
    // Each arg() call fills the lowest marker still left, so width, count and extra must follow in
    // this order. `extra` goes last, so a percent sign in its text is not taken for a marker by a
    // later call.
    return QStringLiteral(R"(Item {
        LeftRightScrollOnHover {
            id: wrap
            objectName: "wrap"
            property int calls: 0
            y: 100
            width: %1
            height: 180
            arrowHeight: 180
            itemWidth: 125
            itemGap: 5
            itemCount: list.count
            scrollController: list
            %3
            ListView {
                id: list
                objectName: "list"
                anchors.fill: parent
                orientation: ListView.Horizontal
                spacing: 5
                model: %2
                delegate: Rectangle { width: 125; height: 180; color: "grey" }
            }
        }
    })")
        .arg(width)
        .arg(count)
        .arg(QString::fromUtf8(extra))
        .toUtf8();
}

class HoverArrowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Responsive is one shared instance, so the size is set anew before each test. Half of
        // 1280 is the 640 that the tests expect of one scroll.
        Responsive::instance().setWindowWidth(1280);
        Responsive::instance().setWindowHeight(720);
    }
    QQuickItem *show(const QByteArray &qml) {
        QQuickItem *root = window.show(qml);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
        // return the root.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window.view));
        return root;
    }
    // The arrows are looked up at each call, since a test may load another row into the same
    // window.
    bool leftShown() { return window.find(QStringLiteral("scrollLeftArrow"))->isVisible(); }
    bool rightShown() { return window.find(QStringLiteral("scrollRightArrow"))->isVisible(); }
    qreal offset() { return window.find(QStringLiteral("list"))->property("contentX").toReal(); }
    // Enters the row from outside: a move to where the pointer already is would be no move.
    void hover() {
        // The row begins at y 100, so y 20 is above it and y 190 is halfway down its height.
        QTest::mouseMove(&window.view, QPoint(500, 20));
        QTest::mouseMove(&window.view, QPoint(500, 190));
    }
    void click(const QString &arrow) {
        QQuickItem *item = window.find(arrow);
        // The arrow's centre in scene coordinates, so the click lands on it wherever the layout or
        // mirroring has put it.
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, at);
    }
    // The row has finished moving and rests at `x`.
    bool settlesAt(qreal x) {
        QObject *scroller = window.find(QStringLiteral("wrap"))->findChild<QObject *>(QStringLiteral("rowScroller"));
        auto *list = window.find(QStringLiteral("list"));
        // The offset alone could match while the row is still passing `x`, and a stopped scroller
        // alone says nothing of where the row rests, so the conditions must hold together. Half a
        // pixel allows for rounding in the animation.
        return testsupport::waitUntil(
            [&] {
                return !scroller->property("running").toBool() && !list->property("moving").toBool() &&
                       std::abs(offset() - x) < 0.5;
            },
            10000);
    }

    testsupport::QuickWindow window;
};

TEST_F(HoverArrowsTest, ArrowsShowOnlyWhileHoveringARowThatHasMoreOnTheirSide) {
    struct Case {
        int count;
        int width;
        bool right;
    };
    const Case cases[] = {
        {10, 1000, true},  // ten tiles of 130 overflow 1000
        {9, 1000, true},   // the ninth tile is partly out of view: it must stay reachable
        {7, 1000, false},  // 7 · 130 − 5 = 905 fits
        {0, 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        // Moved away before the new row is loaded, so that the row does not appear under the
        // pointer and start out hovered.
        QTest::mouseMove(&window.view, QPoint(500, 20));  // outside the row
        show(rowOf(c.count, c.width));
        EXPECT_FALSE(leftShown());
        EXPECT_FALSE(rightShown());
        hover();
        // Waits for the hover state and not for an arrow: a row that fits shows none, and the
        // checks below would then pass before the hover had arrived.
        ASSERT_TRUE(testsupport::waitUntil([&] { return window.find(QStringLiteral("wrap"))->property("hovering").toBool(); }));
        EXPECT_FALSE(leftShown());  // at the row's start
        EXPECT_EQ(rightShown(), c.right);
        QTest::mouseMove(&window.view, QPoint(500, 20));
        // For a row that fits this holds at once; for the longer ones the right arrow must go when
        // the pointer leaves.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !rightShown(); }));
    }
}

TEST_F(HoverArrowsTest, AClickScrollsByHalfTheWindowAndTheArrowsHideAtTheEnds) {
    show(rowOf(30, 1280));
    hover();
    ASSERT_TRUE(testsupport::waitUntil([&] { return rightShown(); }));
    click(QStringLiteral("scrollRightArrow"));
    // Thirty tiles can scroll as far as 30 * 130 - 5 - 1280 = 2615, so 640 is between the two ends
    // and both arrows stay.
    ASSERT_TRUE(settlesAt(640));
    EXPECT_TRUE(leftShown());
    EXPECT_TRUE(rightShown());
    click(QStringLiteral("scrollLeftArrow"));
    ASSERT_TRUE(settlesAt(0));
    EXPECT_FALSE(leftShown());

    // Twelve tiles of 130 end 275 beyond a row 1280 wide: one click reaches the end.
    show(rowOf(12, 1280));
    hover();
    ASSERT_TRUE(testsupport::waitUntil([&] { return rightShown(); }));
    click(QStringLiteral("scrollRightArrow"));
    // A full step would be 640, but the row must stop at its end.
    ASSERT_TRUE(settlesAt(12 * 130 - 5 - 1280));
    EXPECT_FALSE(rightShown());
    EXPECT_TRUE(leftShown());
}

TEST_F(HoverArrowsTest, RightToLeftTheRowStartsAtTheRightAndTheArrowPointsToTheRest) {
    // The row's own Item is nested in one that mirrors its children. The newline ends the property
    // line before the nested item begins.
    show("Item { LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true\n" + rowOf(30, 1280) + "}");
    hover();
    ASSERT_TRUE(testsupport::waitUntil([&] { return leftShown(); }));
    EXPECT_FALSE(rightShown());
    QQuickItem *arrow = window.find(QStringLiteral("scrollLeftArrow"));
    // 640 is the middle of the window: mirroring must not carry the left arrow over to the right
    // half.
    EXPECT_LT(arrow->mapToScene(QPointF(0, 0)).x(), 640) << "the left arrow is not at the left";
}

TEST_F(HoverArrowsTest, ArrowKeysScrollTheFocusedRow) {
    show(rowOf(30, 1280));
    QQuickItem *wrap = window.find(QStringLiteral("wrap"));
    // Key events go to the item with active focus, so without this the keys below would not reach
    // the row.
    wrap->forceActiveFocus();
    ASSERT_TRUE(wrap->hasActiveFocus());
    QTest::keyClick(&window.view, Qt::Key_Right);
    ASSERT_TRUE(settlesAt(640));
    QTest::keyClick(&window.view, Qt::Key_Left);
    ASSERT_TRUE(settlesAt(0));
    QTest::keyClick(&window.view, Qt::Key_Left);  // already at the start
    // Read straight after the key, without a wait, so a scroll started by it would still be seen
    // running.
    EXPECT_FALSE(window.find(QStringLiteral("wrap"))->findChild<QObject *>(QStringLiteral("rowScroller"))->property("running").toBool());
    EXPECT_NEAR(offset(), 0, 0.5);
}

TEST_F(HoverArrowsTest, AGivenActionTakesThePlaceOfTheDefaultScroll) {
    // `wrap` is the id of the hover element and `calls` a counter declared in rowOf, so the action
    // leaves a trace that can be read from here.
    show(rowOf(30, 1280, "rightAction: function() { wrap.calls += 1 }"));
    hover();
    ASSERT_TRUE(testsupport::waitUntil([&] { return rightShown(); }));
    click(QStringLiteral("scrollRightArrow"));
    QQuickItem *wrap = window.find(QStringLiteral("wrap"));
    EXPECT_EQ(wrap->property("calls").toInt(), 1);
    auto *scroller = wrap->findChild<QObject *>(QStringLiteral("rowScroller"));
    ASSERT_TRUE(scroller);
    // Checked right after the click, when a default scroll would still be under way. One call and
    // no scroll means the action replaced the scroll instead of joining it.
    EXPECT_FALSE(scroller->property("running").toBool());
}

}  // namespace
