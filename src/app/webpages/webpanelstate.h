#pragma once
#include <QObject>
#include <QtQml/qqml.h>

// The measures shared by the browser layout's sign-in and TV panels.
class WebPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    // The panel's width in a window `screenWidth` wide: a third and a bit on a wide window,
    // half on a middle one, all of a narrow one.
    Q_INVOKABLE static double panelWidth(double screenWidth);
};
