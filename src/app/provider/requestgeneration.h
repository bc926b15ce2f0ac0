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
    Ticket supersede() {
        m_waiting = 0;
        return ++m_current;
    }
    // A ticket for a request that continues the current generation (a further page).
    Ticket current() const { return m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }

    // Whether a request of the current generation is still on its way. A dropped reply lowers no
    // flag, so whoever supersedes such a request lowers the flags it raised.
    bool waiting() const { return m_waiting > 0; }

    // A request of `ticket` starts and ends its wait (see paging::fetchCurrent).
    void beginWait(Ticket ticket) const {
        if (isCurrent(ticket)) ++m_waiting;
    }
    void endWait(Ticket ticket) const {
        if (isCurrent(ticket) && m_waiting > 0) --m_waiting;
    }

private:
    Ticket m_current = 0;
    mutable int m_waiting = 0;
};
