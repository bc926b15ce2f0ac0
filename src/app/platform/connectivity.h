#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

namespace platform {

enum class ConnectivityResult { None, Mobile, Wifi, Ethernet, Vpn, Bluetooth, Other };

// The machine's network links. `changed` reports the new set whenever it changes.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The links present now; [None] when there is none.
    virtual QCoro::Task<QList<ConnectivityResult>> checkConnectivity() = 0;

signals:
    void changed(const QList<platform::ConnectivityResult> &results);
};

}  // namespace platform
