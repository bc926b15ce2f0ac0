#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QTimer>

#include "hostwindow.h"

TEST(HostWindow, OpensTheRootAndQuitsWhenClosed) {
    HostWindow window;
    ASSERT_TRUE(window.load());
    EXPECT_EQ(window.title(), QStringLiteral("Velmora"));
    EXPECT_EQ(window.position(), QPoint(10, 10));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    ASSERT_NE(window.rootObject(), nullptr);
    EXPECT_EQ(window.rootObject()->objectName(), QStringLiteral("appRoot"));

    window.show();
    EXPECT_EQ(window.rootObject()->width(), 1280);
    QTimer::singleShot(50, &window, &QWindow::close);
    EXPECT_EQ(QGuiApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}
