/*
 * Loads small QML scenes that use shared elements and checks where they end up. The window size
 * and the snack bar messages live in the shared instances Responsive and Messenger, which the
 * tests change from C++ and the QML follows. The fixture puts both back after each test. Movements
 * are waited for before a position is read.
 */
#include <gtest/gtest.h>

#include <QQuickItem>

#include "common/quickwindow.h"
#include "utils/messenger.h"
#include "utils/responsive.h"

namespace {

class SharedElements : public ::testing::Test {
protected:
    // These instances outlive the test, so a size or message left in them would reach the tests
    // that run next.
    void TearDown() override {
        Responsive::instance().setWindowWidth(1280);
        Responsive::instance().setWindowHeight(720);
        Messenger::instance().clear();
    }
    testsupport::QuickWindow window;
};

}  // namespace

TEST_F(SharedElements, TheSnackBarIsFixedAcrossTheWholeBottomOfTheWindow) {
    QQuickItem *root = window.show("Item { SnackBarHost { anchors.fill: parent } }");
    ASSERT_TRUE(root);
    Messenger::instance().showSnackbar(QStringLiteral("success"), QStringLiteral("Saved"), false);
    auto *bar = window.find("snackBar");
    ASSERT_TRUE(bar);
    // Once it has risen into place.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar->isVisible() && bar->property("rise").toReal() == 0; }));
    // Mapped to the scene, so the box can be compared with the root's own size whatever items lie
    // between them.
    const QRectF box = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.width(), root->width());
    EXPECT_EQ(box.bottom(), root->height());
    EXPECT_EQ(bar->property("radius").toReal(), 0);
}

TEST_F(SharedElements, HeightsOfTheWindowFollowAResize) {
    QQuickItem *root = window.show(R"(Item {
        property real banner: Dimens.bannerHeight(Responsive.windowHeight)
        property real poster: Dimens.responsiveHeight(Responsive.windowWidth, 20)
        property real tall: Dimens.responsivePortHeight(Responsive.windowWidth)
    })");
    ASSERT_TRUE(root);
    // The size changes after the scene is loaded, so the values below are right only if the
    // bindings are worked out again.
    Responsive::instance().setWindowWidth(975);
    Responsive::instance().setWindowHeight(1000);
    EXPECT_DOUBLE_EQ(root->property("banner").toReal(), 720);
    EXPECT_DOUBLE_EQ(root->property("poster").toReal(), 500);
    EXPECT_DOUBLE_EQ(root->property("tall").toReal(), 1156.25);
}

TEST_F(SharedElements, ARowScrollStopsAtTheEdgeOfTheRow) {
    // `furthest` keeps the largest offset reached, so a scroll that overshoots the edge and comes
    // back is still caught. The alias makes the scroller reachable from C++.
    QQuickItem *root = window.show(R"(Item {
        property real furthest: 0
        property alias scroller: scroller
        ListView {
            id: row
            objectName: "row"
            width: 400; height: 50
            orientation: ListView.Horizontal
            model: 10
            delegate: Rectangle { width: 100; height: 50 }
            onContentXChanged: parent.furthest = Math.max(parent.furthest, contentX)
        }
        ScrollContentView { id: scroller; flickable: row }
    })");
    ASSERT_TRUE(root);
    Responsive::instance().setWindowWidth(1000);  // a step of 500
    auto *row = window.find("row");
    ASSERT_TRUE(row);
    // Ten tiles of 100 in a width of 400 end at offset 600. From 300 a step of 500 would lead to
    // 800, so the scroll has to stop short.
    row->setProperty("contentX", 300);
    // Setting contentX has already raised the mark to 300; cleared, it holds what the scroll
    // itself reaches.
    root->setProperty("furthest", 0);
    auto *scroller = root->property("scroller").value<QObject *>();
    ASSERT_TRUE(scroller);
    // Functions written in QML take their arguments as QVariant. True scrolls towards the end,
    // false towards the start.
    QMetaObject::invokeMethod(scroller, "scroll", Q_ARG(QVariant, true));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !scroller->property("running").toBool(); }, 3000));
    EXPECT_EQ(row->property("contentX").toReal(), 600);
    EXPECT_EQ(root->property("furthest").toReal(), 600);

    // Back from 100: it stops at the start.
    row->setProperty("contentX", 100);
    // 100 less a step of 500 would be -400.
    QMetaObject::invokeMethod(scroller, "scroll", Q_ARG(QVariant, false));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !scroller->property("running").toBool(); }, 3000));
    EXPECT_EQ(row->property("contentX").toReal(), 0);
}
