// The keyboard focus is seen on every background a control stands on: light, dark, the accent
// colour and a bright frame of a clip.
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

#include "common/quickwindow.h"
#include "common/testsupport.h"

namespace {

// How far apart two colours are: the largest difference of one channel.
int focusContrast(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

TEST(FocusMark, TheFocusShowsOnEveryBackground) {
    testsupport::QuickWindow window;
    window.view.resize(600, 120);
    // Each control on each background; the icons are the ones the clip feed and the app bars use.
    QQuickItem *root = window.show(R"(Row {
        Repeater {
            model: ["#ffffff", "#000000", "#fffaa134", "#ffffee00", "#ff808080"]
            Rectangle {
                required property string modelData
                required property int index
                width: 120
                height: 120
                color: modelData
                FeedSideButton {
                    objectName: "side" + index
                    x: 10
                    y: 20
                    icon: "ic_heart"
                    label: "12"
                }
                IconButton {
                    objectName: "icon" + index
                    x: 66
                    y: 30
                    icon: "ic_share.png"
                    iconSize: 20
                }
            }
        }
    })");
    ASSERT_NE(root, nullptr);
    window.view.requestActivate();
    testsupport::settle(200);
    const QImage plain = window.view.grabWindow();
    ASSERT_FALSE(plain.isNull());
    for (const char *kind : {"side", "icon"}) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(kind) + std::to_string(i));
            QQuickItem *control = testsupport::findItem(root, QLatin1String(kind) + QString::number(i));
            ASSERT_NE(control, nullptr);
            control->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::waitUntil([&] { return control->hasActiveFocus(); }));
            testsupport::settle(100);
            const QImage focused = window.view.grabWindow();
            // Around the control: the pixels the focus changed plainly, whatever they were.
            const QRect around = control->mapRectToScene(QRectF(-8, -8, control->width() + 16, control->height() + 16))
                                     .toRect()
                                     .intersected(focused.rect());
            int seen = 0;
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    seen += focusContrast(focused.pixel(x, y), plain.pixel(x, y)) > 90;
            EXPECT_GE(seen, 60) << "plainly changed pixels: " << seen;
        }
    }
}
