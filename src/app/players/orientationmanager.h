#pragma once
#include <QCoro/QCoroTask>

// The players' requests for the screen's orientation and the system bars: landscape with the
// bars hidden while a player shows, portrait with the bars back when it goes.
class OrientationManager {
public:
    static QCoro::Task<> forceLandscape();
    static QCoro::Task<> forcePortrait();
};
