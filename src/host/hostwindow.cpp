#include "hostwindow.h"

#include <QQmlEngine>

#include "main/approot.h"
#include "utils/assets.h"
#include "utils/translations.h"

HostWindow::HostWindow(QWindow *parent) : QQuickView(parent) {
    setTitle(QStringLiteral("Velmora"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    // Logical units: Qt scales them by the monitor's DPI.
    setGeometry(kX, kY, kWidth, kHeight);
    setColor(QColor(0x0b, 0x0b, 0x12));
    // Qt 6.4 does not search the resource root of compiled modules by default.
    engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

bool HostWindow::load() {
    if (!Translations::instance().isLoaded() && !app::loadInterfaceTexts()) {
        qCritical().noquote() << "cannot read the interface texts in" << Assets::localesFolder();
        return false;
    }
    setInitialProperties({{QStringLiteral("startup"), true}});
    setSource(app::mainQmlUrl());
    if (status() == QQuickView::Error) {
        for (const auto &error : errors()) qCritical().noquote() << error.toString();
        return false;
    }
    return rootObject() != nullptr;
}
