/*
 * Keeps one shared window size for C++ and QML and derives the breakpoint name from the width.
 */
#include "utils/responsive.h"

#include <QJSEngine>

Responsive &Responsive::instance() {
    static Responsive *responsive = new Responsive;
    return *responsive;
}

Responsive *Responsive::create(QQmlEngine *, QJSEngine *) {
    // Keeps the QML engine from deleting the static object.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

QString Responsive::breakpointFor(qreal width) {
    if (width <= 450) return QStringLiteral("MOBILE");
    if (width <= 800) return QStringLiteral("TABLET");
    if (width <= 1920) return QStringLiteral("DESKTOP");
    return QStringLiteral("4K");
}

void Responsive::setWindowWidth(qreal width) {
    // An unchanged value emits nothing; a changed one notifies all three properties.
    if (qFuzzyCompare(width, m_width)) return;
    m_width = width;
    emit sizeChanged();
}

void Responsive::setWindowHeight(qreal height) {
    if (qFuzzyCompare(height, m_height)) return;
    m_height = height;
    emit sizeChanged();
}
