#pragma once
#include <QtQml/qqml.h>

#include "provider/holder.h"

// The selected tab of the main frame's bottom navigation and whether the frame shows its bars.
class BottombarProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int bottomNavIndex READ bottomNavIndex NOTIFY changed)
    Q_PROPERTY(bool appbarVisible READ appbarVisible NOTIFY changed)
public:
    // No default argument: QML must reach the one instance through create(), not make its own.
    explicit BottombarProvider(QObject *parent);
    static BottombarProvider *create(QQmlEngine *, QJSEngine *);

    int bottomNavIndex() const { return m_bottomNavIndex; }
    bool appbarVisible() const { return m_appbarVisible; }

    // Both notify, also when the value does not change.
    Q_INVOKABLE void setBottomNavIndex(int index);
    Q_INVOKABLE void setAppbarVisibility(bool visible);

private:
    int m_bottomNavIndex = 0;
    bool m_appbarVisible = true;
};
