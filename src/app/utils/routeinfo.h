#pragma once
#include <QMetaType>
#include <QString>
#include <QVariantMap>


// What the route observer learns of a route: its page name, the arguments it was opened with,
// its kind and a number that tells two openings of the same page apart. An empty RouteInfo
// (id 0) stands for "no route".
class RouteInfo {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(quint64 id MEMBER id)
    Q_PROPERTY(QVariantMap arguments MEMBER arguments)
public:
    QString name;
    QVariantMap arguments;
    // "page", "sheet" or "dialog".
    QString kind;
    quint64 id = 0;

    bool isNull() const { return id == 0; }
    friend bool operator==(const RouteInfo &a, const RouteInfo &b) { return a.id == b.id; }
};
Q_DECLARE_METATYPE(RouteInfo)
