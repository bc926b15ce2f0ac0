// One request over TLS: a local TLS front with a certificate from a CA generated for this run
// forwards to the stand-in. The client trusts that CA only through VELMORA_EXTRA_CA.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include "core/errors.h"
#include "core/task.h"
#include "standinfixture.h"
#include "model/successmodel.h"
#include "webservice/dioclient.h"

namespace {

// Runs the openssl command inside dir, so the arguments can use bare file names. It is true only
// if the program started, ended normally within 30 seconds and returned 0; a missing program
// counts as a failure too.
bool openssl(const QString &dir, const QStringList &args) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), args);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A CA and a server certificate for 127.0.0.1 signed by it.
bool makeCertificates(const QString &dir) {
    QFile ext(dir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    // Closing writes the text out before openssl reads the file in the last step.
    ext.close();
    // Shared by both key pairs. The -nodes option leaves the keys unencrypted, so TlsFront can
    // load the server's key without a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Three steps in a fixed order: the CA's own certificate, the server's signing request, then
    // the signing, which reads the files of the first two along with server.ext. The && stops at
    // the first step that fails. The certificates last two days, enough for a run that makes its
    // own.
    return openssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                            QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                        QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                        QStringLiteral("-subj"), QStringLiteral("/CN=Velmora test CA"),
                                        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
           openssl(dir, QStringList{QStringLiteral("req")} + ec +
                            QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                        QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           openssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                         QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                         QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
}

// Gives empty bytes when the file cannot be opened.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Accepts TLS on loopback and pipes each connection to the stand-in's plain port.
class TlsFront : public QObject {
public:
    TlsFront(const QString &dir, quint16 backendPort) : m_backendPort(backendPort) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(readFile(dir + QStringLiteral("/server.pem")), QSsl::Pem));
        // The key type must match the elliptic-curve keys made in makeCertificates(); a QSslKey
        // told to read another algorithm would be null.
        config.setPrivateKey(QSslKey(readFile(dir + QStringLiteral("/server.key")), QSsl::Ec, QSsl::Pem));
        m_server.setSslConfiguration(config);
        // This signal comes once a connection is in the pending queue, which QSslServer fills only
        // after the TLS handshake. The data piped onwards is therefore already decrypted.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (m_server.hasPendingConnections()) pipe(m_server.nextPendingConnection());
        });
    }
    // Returns the port the system chose, or 0 when listening failed, which the test checks for.
    quint16 listen() { return m_server.listen(QHostAddress::LocalHost, 0) ? m_server.serverPort() : 0; }

private:
    void pipe(QTcpSocket *client) {
        auto *backend = new QTcpSocket(client);
        QObject::connect(client, &QTcpSocket::readyRead, backend, [client, backend] { backend->write(client->readAll()); });
        QObject::connect(backend, &QTcpSocket::readyRead, client, [client, backend] { client->write(backend->readAll()); });
        QObject::connect(backend, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Data may have been decrypted before readyRead was connected above, and no further signal
        // would announce it. The last line forwards such bytes.
        backend->connectToHost(QHostAddress::LocalHost, m_backendPort);
        // Writes made while the backend connection opens are buffered until it is up.
        if (client->bytesAvailable() > 0) backend->write(client->readAll());
    }
    QSslServer m_server;
    quint16 m_backendPort;
};

// Goes through the real client and the envelope's reader, so a status of 200 in the model shows
// that the reply came back whole through the TLS front.
QCoro::Task<SuccessModel> getType() {
    const QByteArray bytes = co_await DioClient::instance().post(
        DioClient::instance().operationUrl(QStringLiteral("get_type")), JsonBody{QByteArrayLiteral("{\"user_id\":0,\"device_id\":null}")});
    co_return rec::readReply<SuccessModel>(bytes);
}

}  // namespace

TEST(Tls, RequestOverTlsWithAnExtraTrustedCa) {
    ASSERT_TRUE(QSslSocket::supportsSsl());
    QTemporaryDir dir;
    // The test needs the openssl program on the machine; without it the test fails here and is not
    // skipped.
    ASSERT_TRUE(makeCertificates(dir.path())) << "openssl could not make the test certificates";
    TlsFront front(dir.path(), quint16(webtest::server().port()));
    const quint16 port = front.listen();
    ASSERT_NE(port, 0);
    const QString root = QStringLiteral("https://127.0.0.1:%1/admin_panel/public/api/").arg(port);
    // Requests made by earlier tests must not count in the checks below.
    webtest::server().clearJournal();

    // Without the extra CA the certificate is not trusted, and verification is never skipped.
    webtest::useBackend(root);
    EXPECT_THROW(core::runTask(getType()), core::TransportError);
    EXPECT_EQ(webtest::server().requestCount("get_type"), 0);

    // Same front and same address as before; the CA file is the only change, so it alone explains
    // why the request now succeeds.
    webtest::useBackend(root, dir.filePath(QStringLiteral("ca.pem")));
    const SuccessModel model = core::runTask(getType());
    EXPECT_EQ(model.status, 200);
    const auto request = webtest::server().lastRequest("get_type");
    // Fatal, because the request is dereferenced on the next line.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, "{\"user_id\":0,\"device_id\":null}");

    // A CA file that cannot be read, or holds no certificate, is a clear failure before any request,
    // not a silent fallback to the system's trust alone.
    const QString unreadable[] = {dir.filePath(QStringLiteral("server.ext")), dir.filePath(QStringLiteral("none.pem")),
                                  dir.path()};
    for (const QString &file : unreadable) {
        SCOPED_TRACE(file.toStdString());
        webtest::server().clearJournal();
        webtest::useBackend(root, file);
        // If the request wrongly succeeds, this text stays and the comparison below fails with it,
        // so no separate check for a missing exception is needed.
        std::string message = "no failure";
        try {
            core::runTask(getType());
        } catch (const core::TransportError &e) {
            message = e.what();
        }
        // The whole message is compared, including the path, so each of the three cases must name
        // its own file.
        const QString expected = QStringLiteral("the extra CA file \"%1\" holds no readable certificate").arg(file);
        EXPECT_EQ(message, expected.toStdString());
        EXPECT_EQ(webtest::server().requestCount("get_type"), 0);
    }
    // The front ends with this test, so the client must not stay pointed at it. This also removes
    // the extra CA from the environment.
    webtest::useStandin();
}
