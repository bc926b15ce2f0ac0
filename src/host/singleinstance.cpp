#include "singleinstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include "core/trace.h"
#include "main/deeplinks.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "platform/windowtofront.h"

namespace {
constexpr int kWaitMs = 2000;
// What one start may send: a few links of the longest kind.
constexpr qint64 kMaxBytes = platform::AppLinks::kMaxWaiting * (platform::AppLinks::kMaxLinkLength + 1);
}  // namespace

QString SingleInstance::serverName(const QString &dataFolder) {
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("velmora-") + QString::fromLatin1(hash.left(24));
}

QStringList SingleInstance::linksIn(const QStringList &arguments) {
    QStringList links;
    for (const QString &argument : arguments) {
        const QString scheme = QUrl(argument).scheme().toLower();
        if (scheme == QLatin1String("velmora") || scheme == QLatin1String("https"))
            links << argument;
    }
    return links;
}

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_name(serverName(dataFolder)) {}

std::optional<QStringList> SingleInstance::forward(const QStringList &links) const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kWaitMs)) return std::nullopt;
    QByteArray message;
    for (const QString &link : links) message += link.toUtf8().replace('\n', ' ') + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(kWaitMs) && socket.bytesToWrite() > 0) return std::nullopt;
    QStringList refusals;
    QByteArray answers;
    while (refusals.size() < links.size()) {
        const qsizetype end = answers.indexOf('\n');
        if (end < 0) {
            if (answers.size() > kMaxBytes || !socket.waitForReadyRead(kWaitMs)) break;
            answers += socket.readAll();
            continue;
        }
        const QString answer = QString::fromUtf8(answers.left(end));
        answers.remove(0, end + 1);
        refusals << (answer == QLatin1String("ok") ? QString() : answer.section(QLatin1Char(' '), 1));
    }
    // A client that went away before it answered took nothing for certain.
    while (refusals.size() < links.size())
        refusals << QStringLiteral("The running window did not say whether it opens this.");
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
    return refusals;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(4);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(m_name)) return true;
    // Nobody answered on the name (forward() came first), so what is left there is from a run
    // that ended without cleaning up.
    QLocalServer::removeServer(m_name);
    if (m_server->listen(m_name)) return true;
    TRACE("single instance: cannot listen", m_server->errorString());
    return false;
}

void SingleInstance::accept() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(kMaxBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
        // A second start means the viewer wants this window, links or not.
        platform::PlatformServices::windowToFront().activate();
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket) {
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QString link = QString::fromUtf8(pending.left(end)).trimmed();
        pending.remove(0, end + 1);
        m_received[socket] += end + 1;
        // The answer goes first: opening the page may take a moment.
        const QString refused = DeepLinks::refusal(link);
        socket->write(refused.isEmpty() ? QByteArray("ok\n")
                                        : "refused " + refused.toUtf8().replace('\n', ' ') + '\n');
        socket->flush();
        platform::PlatformServices::appLinks().deliver(link);
    }
    // A sender that goes on and on is no start of ours.
    if (m_received[socket] + pending.size() > kMaxBytes) {
        TRACE("single instance: too much from one start; bytes", m_received[socket] + pending.size());
        socket->abort();
    }
}

void SingleInstance::forget(QLocalSocket *socket) {
    m_pending.remove(socket);
    m_received.remove(socket);
    socket->deleteLater();
}
