#pragma once
#include <QObject>

#include "utils/routeinfo.h"

// Observer of the root navigator's page changes. `previous` is the route that was below the
// pushed route (didPush) or that is on top again after the pop (didPop); it is null when none.
class RouteObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void didPush(const RouteInfo &route, const RouteInfo &previous);
    void didPop(const RouteInfo &route, const RouteInfo &previous);
    void didReplace(const RouteInfo &newRoute, const RouteInfo &oldRoute);
    void didRemove(const RouteInfo &route, const RouteInfo &previous);
};
