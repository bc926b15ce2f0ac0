#pragma once
#include <QObject>
#include <QtQml/qqml.h>

class QQuickItem;

// Moves an item among its siblings, which is where Tab goes next. A view that makes its
// delegates out of turn (scrolling up, or handing a pooled delegate to another row) keeps them in
// the order the viewer reads them by placing each after the one before it.
//
// From QML:  TabOrder.placeAfter(row, rowBefore)
class TabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // Both no-ops unless the two are different items with the same parent.
    Q_INVOKABLE static void placeAfter(QQuickItem *item, QQuickItem *sibling);
    Q_INVOKABLE static void placeBefore(QQuickItem *item, QQuickItem *sibling);
};
