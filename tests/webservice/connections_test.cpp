#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

#include "core/errors.h"
#include "core/task.h"
#include "standinfixture.h"
#include "webservice/dioclient.h"

namespace {

// A bare HTTP server for replies the stand-in does not give: it answers every request with the
// head and body it is told, and keeps the head of each request it received.
class BareHttp : public QTcpServer {
public:
    // Must end with a line break: serve() appends the length or close header straight after it and
    // then the blank line that ends the head. Tests add further headers in the same form.
    QByteArray replyHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    QByteArray replyBody = R"({"status":200,"message":"ok","result":[]})";
    // True sends Content-Length and keeps the connection open. False sends no length and closes
    // the connection, which is then the only mark of the body's end.
    bool announceLength = true;
    QList<QByteArray> requestHeads;

    // No port is given, so the system picks a free one and root() reads it back. Servers in
    // successive tests therefore need no agreed port number.
    BareHttp() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/api/").arg(serverPort()); }

private:
    // Collects bytes for each socket until a whole request is there, then answers it. A request
    // may arrive in pieces, and a kept-open connection may deliver several, so the loop goes on
    // until the buffer holds no complete one.
    void serve(QTcpSocket *socket) {
        QByteArray &pending = m_buffers[socket];
        pending += socket->readAll();
        for (;;) {
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = pending.left(end);
            qsizetype length = 0;
            // Header names ignore case, and "content-length:" is 15 characters long, so mid(15)
            // leaves the number, with the trailing carriage return trimmed off. Without the header
            // the length stays 0.
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n". A head of 100 bytes with the 13-byte body
            // {"user_id":0} is complete at 117 bytes; with fewer, the rest is awaited in the next
            // call.
            if (pending.size() < end + 4 + length) return;
            pending.remove(0, end + 4 + length);
            requestHeads << head;
            QByteArray reply = replyHead;
            if (announceLength) reply += "Content-Length: " + QByteArray::number(replyBody.size()) + "\r\n";
            else reply += "Connection: close\r\n";
            socket->write(reply + "\r\n" + replyBody);
            // Qt sends what is still waiting to be written before it closes the socket, so the
            // reply is not cut short.
            if (!announceLength) socket->disconnectFromHost();
        }
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QCoro::Task<QByteArray> postTo(QString word) {
    return DioClient::instance().post(DioClient::instance().operationUrl(word),
                                      JsonBody{QByteArrayLiteral("{\"user_id\":0}")});
}

class Connections : public ::testing::Test {
protected:
    void SetUp() override {
        webtest::useStandin();
        webtest::server().reset();
    }
    void TearDown() override {
        webtest::server().clearFaults();
        // Also brings back the normal time-outs, and turns the client away from a BareHttp server
        // that ended with its test.
        webtest::useStandin();
    }
};

}  // namespace

TEST_F(Connections, RequestsWaitingForAFreeConnectionAreNotTimedAsConnecting) {
    // More requests than connections to one host, each held by the backend longer than the
    // connect time-out: the later ones wait for a connection, and that wait is no failure.
    DioClient::instance().setTimeouts(std::chrono::milliseconds(250), std::chrono::seconds(5));
    standin::Fault slow{standin::Fault::Delay};
    slow.delayMs = 400;
    webtest::server().setFault("get_type", slow);
    // QCoro tasks start running when they are created, so all ten posts are started before the
    // loop below waits for the first.
    std::vector<QCoro::Task<QByteArray>> inFlight;
    for (int i = 0; i < 10; ++i) inFlight.push_back(postTo(QStringLiteral("get_type")));
    for (auto &request : inFlight) {
        try {
            // Each failure is caught on its own, so one timed-out request does not hide the
            // results of the others.
            EXPECT_FALSE(core::runTask(std::move(request)).isEmpty());
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
    // Exactly ten: none was dropped while waiting, and none was sent twice.
    EXPECT_EQ(webtest::server().requestCount("get_type"), 10);
}

TEST_F(Connections, ACookieTheBackendSetsIsNotSentBack) {
    BareHttp backend;
    backend.replyHead += "Set-Cookie: session=abc123; Path=/\r\n";
    webtest::useBackend(backend.root());
    core::runTask(postTo(QStringLiteral("get_type")));
    core::runTask(postTo(QStringLiteral("get_type")));
    // Fatal, because the second head is indexed below. The first request could not have carried
    // the cookie, so only the second one tells.
    ASSERT_EQ(backend.requestHeads.size(), 2);
    EXPECT_FALSE(backend.requestHeads[1].toLower().contains("cookie")) << backend.requestHeads[1].toStdString();
}

TEST_F(Connections, AReplyTooLargeForTheBackendFailsAsAFormatError) {
    struct Case {
        const char *what;
        bool announceLength;
    };
    for (const Case c : {Case{"length announced", true}, Case{"length not announced", false}}) {
        BareHttp backend;
        // The padding alone is as long as the limit, so the text around it takes the body over.
        // The body is still well-formed JSON, so its size is what must make it fail.
        backend.replyBody = R"({"status":200,"result":[],"pad":")" +
                            QByteArray(core::kMaxReplyBytes, 'x') + R"("})";
        backend.announceLength = c.announceLength;
        webtest::useBackend(backend.root());
        EXPECT_THROW(core::runTask(postTo(QStringLiteral("get_type"))), core::FormatError) << c.what;
    }
}
