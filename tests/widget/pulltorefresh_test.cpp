// Pull-to-refresh over a list: F5 and a drag past the top by more than the displacement ask for
// a refresh; a shorter drag and a key while refreshing do not.
#include <gtest/gtest.h>

#include <QQuickItem>

#include "common/quickwindow.h"

namespace {

// The list can be dragged beyond its top because of DragOverBounds; without it the content would
// stop at the edge. `pulls` counts the signal, and its handler does nothing else.
const QByteArray kList = R"(Item {
    width: 400; height: 600
    Flickable {
        id: list
        objectName: "list"
        anchors.fill: parent
        contentHeight: 2000
        boundsBehavior: Flickable.DragOverBounds
    }
    PullToRefresh {
        objectName: "pull"
        property int pulls: 0
        anchors.top: parent.top
        flickable: list
        onPulled: pulls++
    }
})";

class PullToRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show(kList);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
        // Key events need an active window, and F5 is sent to it.
        window.view.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));
    }
    int pulls() { return window.find(QStringLiteral("pull"))->property("pulls").toInt(); }
    // Twenty moves of 10 ms, like a finger and not a jump. 60 gives steps of 3, and 300 gives
    // steps of 15 and ends at y 400, inside the window. The division is whole, so `dy` should be a
    // multiple of 20.
    void drag(int dy) {
        QPoint at(200, 100);
        QTest::mousePress(&window.view, Qt::LeftButton, {}, at);
        for (int step = 0; step < 20; ++step) {
            at.ry() += dy / 20;
            QTest::mouseMove(&window.view, at, 10);
        }
        QTest::mouseRelease(&window.view, Qt::LeftButton, {}, at, 10);
    }

    testsupport::QuickWindow window;
};

TEST_F(PullToRefreshTest, F5AsksForARefreshOnceAndNotWhileRefreshing) {
    QTest::keyClick(&window.view, Qt::Key_F5);
    EXPECT_EQ(pulls(), 1);
    // Set by hand, as the handler in kList only counts.
    window.find(QStringLiteral("pull"))->setProperty("refreshing", true);
    QTest::keyClick(&window.view, Qt::Key_F5);
    EXPECT_EQ(pulls(), 1);
}

TEST_F(PullToRefreshTest, OnlyADragPastTheDisplacementAsksForARefresh) {
    drag(60);
    // The list must be at rest again before the second drag starts from its top.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return !window.find(QStringLiteral("list"))->property("moving").toBool();
    }));
    EXPECT_EQ(pulls(), 0);
    drag(300);
    EXPECT_TRUE(testsupport::waitUntil([&] { return pulls() == 1; }));
}

}  // namespace
