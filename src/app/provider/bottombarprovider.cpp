/*
 * Keeps the tab index and bar visibility for QML; each setter stores before it notifies, so
 * bindings that re-read get the new value.
 */
#include "provider/bottombarprovider.h"

#include "provider/holders.h"

BottombarProvider::BottombarProvider(QObject *parent) : Holder(parent) {}

BottombarProvider *BottombarProvider::create(QQmlEngine *, QJSEngine *) { return Holders::bottombar(); }

void BottombarProvider::setBottomNavIndex(int index) {
    m_bottomNavIndex = index;
    notifyListeners();
}

void BottombarProvider::setAppbarVisibility(bool visible) {
    m_appbarVisible = visible;
    notifyListeners();
}
