#include "webview/webengine.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

namespace webview {

void prepareBeforeApplication() {
    // With this flag Qt makes the shared context when the application object is made; the engine,
    // loaded later by its QML module, finds it and the OpenGL interface it needs.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

bool clearHttpCache(QQmlEngine *engine) {
    // Without the set-up, touching a profile would start the browser in a process that never
    // shows a page.
    if (!engine || !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) return false;
    // The profile is reached through the engine's QML module, which loads the engine if no web
    // view has yet.
    QQmlComponent clear(engine);
    clear.setData("import QtQml\nimport QtWebEngine\n"
                  "QtObject { Component.onCompleted: WebEngine.defaultProfile.clearHttpCache() }",
                  QUrl());
    std::unique_ptr<QObject> done(clear.create());
    if (!done) qWarning().noquote() << "the web views' cache could not be cleared:" << clear.errorString();
    return done != nullptr;
}

}  // namespace webview
