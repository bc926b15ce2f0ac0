#pragma once
// The ways a backend fails the client, as one table for the fault tests of the screens: an
// error status, a 200 whose body is an HTML page (a captive portal, a web server's error page),
// a 200 whose JSON has other kinds than the operation's, a connection refused and a request that
// gets no answer until the client gives up. For folders that link the stand-in.
//
//   for (const auto &failure : backendfailures::kFailures) {
//       SCOPED_TRACE(failure.name);
//       backendfailures::Outage outage(server(), "get_type", failure.kind);
//       ... the screen meets the failure ...
//       outage.end();  // the backend is back
//       ... the retry works ...
//   }
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <chrono>
#include <standin/server.h>
#include <string>
#include <utility>

#include "webservice/dioclient.h"

namespace backendfailures {

enum class Kind { Http500, HtmlPage, WrongKind, Refused, NoAnswer };

struct Failure {
    const char *name;
    Kind kind;
};

inline constexpr Failure kFailures[] = {
    {"HTTP 500", Kind::Http500},
    {"HTTP 200 with an HTML page", Kind::HtmlPage},
    {"HTTP 200 with JSON of the wrong kinds", Kind::WrongKind},
    {"connection refused", Kind::Refused},
    {"no answer until the time-out", Kind::NoAnswer},
};

// The client's waits while a backend fails: a request without an answer is given up this soon.
// The wait for a connection is longer: no failure here needs it short, and on a loaded machine a
// short one gave up on requests that were still on their way to a working backend.
inline constexpr std::chrono::milliseconds kShortTimeout{1000};
inline constexpr std::chrono::milliseconds kShortConnectTimeout{3000};

// A loopback port nobody listens on.
inline quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

inline void pointClientAt(const std::string &apiRoot) {
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(apiRoot));
    DioClient::instance().reloadConfiguration();
}

// While it lasts the backend fails with `kind` on `word` (a path word, "*" for every path); a
// refused connection takes the whole backend away. The client's time-outs are short meanwhile.
// end(), or the destructor, brings the stand-in back as it was.
class Outage {
public:
    Outage(standin::Server &server, std::string word, Kind kind)
        : m_server(server),
          m_word(std::move(word)),
          m_kind(kind),
          m_connect(DioClient::instance().connectTimeout()),
          m_receive(DioClient::instance().receiveTimeout()) {
        DioClient::instance().setTimeouts(kShortConnectTimeout, kShortTimeout);
        switch (kind) {
        case Kind::Http500: m_server.setFault(m_word, standin::Fault::Http500); break;
        case Kind::HtmlPage: m_server.setFault(m_word, standin::Fault::HtmlPage); break;
        case Kind::WrongKind: m_server.setFault(m_word, standin::Fault::WrongKind); break;
        case Kind::NoAnswer: m_server.setFault(m_word, standin::Fault::NoAnswer); break;
        case Kind::Refused:
            pointClientAt("http://127.0.0.1:" + std::to_string(closedPort()) + "/admin_panel/public/api/");
            break;
        }
    }
    ~Outage() { end(); }
    Outage(const Outage &) = delete;
    Outage &operator=(const Outage &) = delete;

    void end() {
        if (m_ended) return;
        m_ended = true;
        if (m_kind == Kind::Refused) pointClientAt(m_server.apiRoot());
        else m_server.clearFault(m_word);
        DioClient::instance().setTimeouts(m_connect, m_receive);
    }

private:
    standin::Server &m_server;
    std::string m_word;
    Kind m_kind;
    std::chrono::milliseconds m_connect;
    std::chrono::milliseconds m_receive;
    bool m_ended = false;
};

}  // namespace backendfailures
