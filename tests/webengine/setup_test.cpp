// The process is set up for web views without the engine linked in: the engine loads with its QML
// module, and the cache row of the settings reaches it the same way.
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QQmlEngine>

#include "webview/webengine.h"

TEST(WebEngineSetUp, TheSharedContextIsThereAndTheCacheClearsThroughTheModule) {
    // Made by the application object itself, as the set-up before it asked.
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    QQmlEngine engine;
    EXPECT_TRUE(webview::clearHttpCache(&engine));
    EXPECT_FALSE(webview::clearHttpCache(nullptr));
}
