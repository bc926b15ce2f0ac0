#include "platform/applinks.h"

#include <utility>

#include "core/trace.h"

namespace platform {

void AppLinks::deliver(const QString &link) {
    if (link.isEmpty() || link.size() > kMaxLinkLength) {
        TRACE("link dropped: length", link.size());
        return;
    }
    if (m_listening) {
        emit linkReceived(link);
    } else if (m_waiting.size() < kMaxWaiting) {
        m_waiting << link;
    }
}

QStringList AppLinks::listen() {
    m_listening = true;
    return std::exchange(m_waiting, {});
}

}  // namespace platform
