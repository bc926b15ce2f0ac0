#include "webview/webcache.h"

#include <QCoreApplication>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace webview {

void clearHttpCache() {
    // The engine's set-up before the application object shares the GL contexts; without it,
    // touching a profile would start the browser in a process that never shows a page.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) return;
    QQuickWebEngineProfile::defaultProfile()->clearHttpCache();
}

}  // namespace webview
