#pragma once
#include <QtGlobal>

// Tells the latest request of one held list or envelope from those it superseded. A load takes a
// ticket before it waits; when its reply (or failure) arrives and the ticket is no longer
// current, another tab, another search or a clear came in between, and the reply is dropped
// instead of being mixed into what the holder now shows.
class RequestGeneration {
public:
    using Ticket = quint64;

    // Starts a new generation: every ticket taken before is stale from now on.
    Ticket supersede() { return ++m_current; }
    // A ticket for a request that continues the current generation (a further page).
    Ticket current() const { return m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }

private:
    Ticket m_current = 0;
};
