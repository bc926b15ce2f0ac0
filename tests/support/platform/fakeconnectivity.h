#pragma once
#include "platform/connectivity.h"

namespace platform {

// Test stand-in: reports the links it is told.
class FakeConnectivity : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override { co_return QList(m_links); }
    void setLinks(const QList<ConnectivityResult> &links) {
        m_links = links;
        emit changed(links);
    }

private:
    QList<ConnectivityResult> m_links{ConnectivityResult::Wifi};
};

}  // namespace platform
