// The hover elements of the browser layout.
#include <QColor>
#include <QtTest/QTest>

#include "common/quickwindow.h"
#include "support.h"

using namespace webpagestest;

namespace {

// Shows a text link and an icon in one window, moves a simulated pointer onto and off each, and
// polls their colours until the hover look appears and then goes again.
TEST(HoverElements, ChangeTheirLookOnlyWhileThePointerIsOverThem) {
    testsupport::QuickWindow window;
    QQuickItem *root = window.show(R"(
Item {
    width: 400; height: 200
    InteractiveText { objectName: "link"; x: 10; y: 10; width: 200; text: "Terms of use" }
    InteractiveIcon {
        id: icon; objectName: "icon"; x: 10; y: 100; width: 40; height: 40
        Rectangle { objectName: "face"; anchors.fill: parent; color: icon.hovered ? "red" : "blue" }
    }
}
)");
    ASSERT_NE(root, nullptr);
    QQuickItem *link = findItem(root, QStringLiteral("link"));
    QQuickItem *label = findItem(link, QStringLiteral("interactiveLabel"));
    QQuickItem *face = findItem(root, QStringLiteral("face"));
    ASSERT_TRUE(label && face);
    const QColor grey(QStringLiteral("#FF9E9E9E"));
    // Reads the QML property by name, so one helper serves both the label and the rectangle; an
    // item without it gives an invalid colour, which equals none of those expected.
    auto colour = [](QQuickItem *item) { return item->property("color").value<QColor>(); };

    // Never reached by the pointer: the plain look.
    EXPECT_EQ(colour(label), grey);
    EXPECT_EQ(colour(face), QColor(Qt::blue));

    // Hover needs a shown window and a pointer that enters from somewhere.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
    // This point is outside both elements: the link ends at x = 210 and the icon spans x 10 to 50,
    // y 100 to 140.
    QTest::mouseMove(&window.view, QPoint(300, 180));
    QTest::mouseMove(&window.view, QPoint(30, 15));
    ASSERT_TRUE(testsupport::waitUntil([&] { return colour(label) == QColor(Qt::white); }));
    QTest::mouseMove(&window.view, QPoint(300, 180));
    ASSERT_TRUE(testsupport::waitUntil([&] { return colour(label) == grey; }));

    // The icon's centre. The face's colour is bound to icon.hovered, so red proves the property
    // changes even with a child filling the icon.
    QTest::mouseMove(&window.view, QPoint(30, 120));
    ASSERT_TRUE(testsupport::waitUntil([&] { return colour(face) == QColor(Qt::red); }));
    QTest::mouseMove(&window.view, QPoint(300, 180));
    ASSERT_TRUE(testsupport::waitUntil([&] { return colour(face) == QColor(Qt::blue); }));
}
}  // namespace
