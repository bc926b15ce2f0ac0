#include "hostwindow.h"

#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QSurfaceFormat>

#include "main/approot.h"
#include "utils/assets.h"
#include "utils/translations.h"

HostWindow::HostWindow(QWindow *parent) : QQuickView(parent) {
    setTitle(QStringLiteral("Velmora"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    // Logical units: Qt scales them by the monitor's DPI.
    setGeometry(kX, kY, kWidth, kHeight);
    setColor(QColor(0x0b, 0x0b, 0x12));
    // Everything the window shows is flat 2D, clipped by rectangles only: a depth and stencil
    // buffer would be cleared and tested for every pixel of every frame, which a software
    // rasterizer pays for in full, and they hold four bytes per pixel besides.
    QSurfaceFormat surface = format();
    surface.setDepthBufferSize(0);
    surface.setStencilBufferSize(0);
    setFormat(surface);
    QQuickGraphicsConfiguration graphics = graphicsConfiguration();
    graphics.setDepthBufferFor2D(false);
    setGraphicsConfiguration(graphics);
    // Qt 6.4 does not search the resource root of compiled modules by default.
    engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

bool HostWindow::load() {
    if (!Translations::instance().isLoaded() && !app::loadInterfaceTexts()) {
        qCritical().noquote() << "Failed to create view controller. Cannot read the interface texts in"
                              << Assets::localesFolder();
        return false;
    }
    setInitialProperties({{QStringLiteral("startup"), true}});
    setSource(app::mainQmlUrl());
    if (status() == QQuickView::Error || !rootObject()) {
        // One line: the first thing that went wrong.
        const QList<QQmlError> problems = errors();
        qCritical().noquote() << "Failed to create view controller." << (problems.isEmpty() ? QString() : problems.first().toString());
        return false;
    }
    return true;
}
