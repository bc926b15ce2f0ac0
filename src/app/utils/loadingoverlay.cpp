/*
 * Holds the overlay's single flag and emits shownChanged only when it really flips.
 */
#include "utils/loadingoverlay.h"

#include <QJSEngine>

LoadingOverlay &LoadingOverlay::instance() {
    static LoadingOverlay *overlay = new LoadingOverlay;
    return *overlay;
}

LoadingOverlay *LoadingOverlay::create(QQmlEngine *, QJSEngine *) {
    // Without this the QML engine could take ownership and delete an object C++ still uses.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void LoadingOverlay::show() {
    if (m_shown) return;
    m_shown = true;
    emit shownChanged();
}

void LoadingOverlay::hide() {
    if (!m_shown) return;
    m_shown = false;
    emit shownChanged();
}
