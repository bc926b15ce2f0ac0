/*
 * Hands each accepted link to the listener at once, or queues it until listen() is called.
 * Settling only passes the outcome on by signal; no record of open tickets is kept.
 */
#include "platform/applinks.h"

#include <utility>

#include "core/trace.h"

namespace platform {

AppLinks::Ticket AppLinks::deliver(const QString &link) {
    if (link.isEmpty() || link.size() > kMaxLinkLength) {
        TRACE("link dropped: length", link.size());
        return 0;
    }
    if (!m_listening && m_waiting.size() >= kMaxWaiting) {
        TRACE("link dropped: links waiting", m_waiting.size());
        return 0;
    }
    // Incremented first, so tickets start at 1 and 0 can mean dropped.
    const Ticket ticket = ++m_lastTicket;
    if (m_listening) emit linkReceived(link, ticket);
    else m_waiting.append({link, ticket});
    return ticket;
}

QList<AppLinks::Waiting> AppLinks::listen() {
    m_listening = true;
    return std::exchange(m_waiting, {});
}

void AppLinks::settle(Ticket ticket, Outcome outcome, const QString &words) {
    if (ticket == 0) return;
    emit linkSettled(ticket, outcome, words);
}

}  // namespace platform
