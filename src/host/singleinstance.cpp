#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include "core/trace.h"
#include "main/deeplinks.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "platform/windowtofront.h"
#include "routes/webrouter.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    : QObject(parent),
      m_name(serverName(dataFolder)),
      m_lockPath(QDir(dataFolder).filePath(QStringLiteral("instance.lock"))) {}

SingleInstance::~SingleInstance() {
    if (m_lock >= 0) ::close(m_lock);
}

SingleInstance::Lock SingleInstance::tryLock() {
    if (m_lock >= 0) return Lock::Taken;
    // Close-on-exec: a helper process the client starts must not keep the lock after it ends.
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        TRACE("single instance: cannot open the lock file", m_lockPath);
        return Lock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Lock::Held : Lock::Unavailable;
    }
    m_lock = fd;
    return Lock::Taken;
}

SingleInstance::Claim SingleInstance::claim(const QStringList &links, int waitMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Lock lock = tryLock();
        if (lock == Lock::Taken) return {Claim::Own, {}};
        if (auto refusals = forward(links)) return {Claim::Forwarded, *refusals};
        // Where no lock can be had at all, the socket alone decides, as best it can.
        if (lock == Lock::Unavailable) return {Claim::Own, {}};
        if (waited.elapsed() > waitMs) return {Claim::NoAnswer, {}};
        // The holder is between taking the lock and listening, or has just ended.
        QThread::msleep(25);
    }
}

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
    // Without the lock another client may be listening on the name: its name stays its own.
    if (tryLock() == Lock::Held) {
        TRACE("single instance: another client holds the lock", m_lockPath);
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(4);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(m_name)) return true;
    // Whoever holds the lock is the only one listening: what is left on the name without it is
    // from a run that ended without cleaning up.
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
        if (link == QLatin1String(kRouterQuestion)) {
            socket->write(WebRouter::instance().enabled()
                              ? QByteArray("ok\n")
                              : QByteArray("refused --router takes effect when it is started anew.\n"));
            socket->flush();
            continue;
        }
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
