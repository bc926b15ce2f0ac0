#include "webservice/backendreach.h"

#include <QMetaObject>

BackendReach &BackendReach::instance() {
    static BackendReach *reach = new BackendReach();
    return *reach;
}

void BackendReach::noteAnswered() {
    if (m_pending) return;
    m_pending = true;
    // Not from inside the request that answered: a listener that sends at once finds that
    // request's connection given back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit answered();
        },
        Qt::QueuedConnection);
}
