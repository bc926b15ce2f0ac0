#pragma once
// A backend that hangs, as a stopped process does: connections are taken, nothing is answered,
// and what was sent meanwhile takes effect once it goes on. The client's waits are short while it
// lasts, so a screen meets its time-outs within a test. For folders that link the stand-in.
//
//   testsupport::HeldBackend held(server);
//   ... the screen meets the hang ...
//   held.release();  // the backend goes on: the requests the client gave up on still land
#include <chrono>
#include <standin/server.h>

#include "webservice/dioclient.h"

namespace testsupport {

class HeldBackend {
public:
    static constexpr std::chrono::milliseconds kConnect{3000};
    static constexpr std::chrono::milliseconds kReceive{1000};

    explicit HeldBackend(standin::Server &server)
        : m_server(server),
          m_connect(DioClient::instance().connectTimeout()),
          m_receive(DioClient::instance().receiveTimeout()) {
        DioClient::instance().setTimeouts(kConnect, kReceive);
        m_server.hold();
    }
    ~HeldBackend() { release(); }
    HeldBackend(const HeldBackend &) = delete;
    HeldBackend &operator=(const HeldBackend &) = delete;

    void release() {
        if (m_released) return;
        m_released = true;
        m_server.release();
        DioClient::instance().setTimeouts(m_connect, m_receive);
    }

private:
    standin::Server &m_server;
    std::chrono::milliseconds m_connect;
    std::chrono::milliseconds m_receive;
    bool m_released = false;
};

}  // namespace testsupport
