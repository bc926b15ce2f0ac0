/*
 * Lets one process per data folder own the window and passes the links of later starts to it. A
 * lock file decides who owns it; a local socket carries the links, one per line, and brings the
 * answers back in the same order. A start calls claim(), which tries the lock and otherwise
 * forward(). The owner then calls listen(), and from there signals drive read(), settled() and
 * flush(). An open link's ticket in m_tickets points at its place in its sender's answer queue in
 * m_senders, so the two must change together.
 */
#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include "core/clock.h"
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
// Bounds each single step of connecting, writing and disconnecting. The wait for answers has its
// own limit, answerMs.
constexpr int kWaitMs = 2000;
// What one start may send: a few links of the longest kind.
constexpr qint64 kMaxBytes = platform::AppLinks::kMaxWaiting * (platform::AppLinks::kMaxLinkLength + 1);
}  // namespace

// The hash gives a name of fixed length without slashes, however long the path: 8 characters of
// prefix and 24 hex digits. Both sides must pass the folder spelled alike, or they get different
// names.
QString SingleInstance::serverName(const QString &dataFolder) {
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("velmora-") + QString::fromLatin1(hash.left(24));
}

QStringList SingleInstance::linksIn(const QStringList &arguments) {
    QStringList links;
    for (const QString &argument : arguments) {
        // Plain words and options have no scheme and are passed over, and so is an http address.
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
    // Closing the descriptor gives up the lock. The file stays: removing it could let two starts
    // hold locks on two different files.
    if (m_lock >= 0) ::close(m_lock);
}

SingleInstance::Lock SingleInstance::tryLock() {
    // flock() through a second descriptor would conflict with this process's own lock, so listen()
    // after claim() must stop here.
    if (m_lock >= 0) return Lock::Taken;
    // Close-on-exec: a helper process the client starts must not keep the lock after it ends.
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        TRACE("single instance: cannot open the lock file", m_lockPath);
        return Lock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read errno before close(), which may change it. Only EWOULDBLOCK means another holder;
        // any other error means that locking does not work here.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Lock::Held : Lock::Unavailable;
    }
    m_lock = fd;
    return Lock::Taken;
}

// Each round tries the lock first, then the running client. The time is checked after a failed
// round, so at least one attempt is made and the wait can overrun waitMs by a round. On Own with
// the lock taken, this object must live as long as the client, since its destructor releases the
// lock.
SingleInstance::Claim SingleInstance::claim(const QStringList &links, int waitMs, int answerMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Lock lock = tryLock();
        if (lock == Lock::Taken) return {Claim::Own, {}};
        // Once the message is written, forward() returns an answer for each link, even if only
        // Unconfirmed, so the loop ends instead of sending the links again.
        if (auto answers = forward(links, answerMs)) return {Claim::Forwarded, *answers};
        // Where no lock can be had at all, the socket alone decides, as best it can.
        if (lock == Lock::Unavailable) return {Claim::Own, {}};
        if (waited.elapsed() > waitMs) return {Claim::NoAnswer, {}};
        // The holder is between taking the lock and listening, or has just ended.
        QThread::msleep(25);
    }
}

namespace {
// Splits at the first space: "refused No such title" gives Refused with "No such title", and a
// bare "ok" gives Opened without words.
SingleInstance::Answer answerOf(const QByteArray &line) {
    const QString text = QString::fromUtf8(line);
    const QString word = text.section(QLatin1Char(' '), 0, 0);
    const QString words = text.section(QLatin1Char(' '), 1);
    if (word == QLatin1String("ok")) return {SingleInstance::Answer::Opened, words};
    if (word == QLatin1String("refused")) return {SingleInstance::Answer::Refused, words};
    if (word == QLatin1String("unsure")) return {SingleInstance::Answer::Unconfirmed, words};
    return {SingleInstance::Answer::Unconfirmed,
            QStringLiteral("The running window answered in a way this start does not know: %1").arg(text.left(200))};
}
}  // namespace

std::optional<QList<SingleInstance::Answer>> SingleInstance::forward(const QStringList &links, int answerMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kWaitMs)) return std::nullopt;
    QElapsedTimer since;
    since.start();
    QByteArray message;
    // A newline ends a link, so one inside a link becomes a space. Otherwise the link would count
    // as two and shift all later answers.
    for (const QString &link : links) message += link.toUtf8().replace('\n', ' ') + '\n';
    socket.write(message);
    // The wait also returns false when nothing is left to write, as with an empty list of links,
    // so only bytes still queued count as a failure.
    if (!socket.waitForBytesWritten(kWaitMs) && socket.bytesToWrite() > 0) return std::nullopt;
    QList<Answer> answers;
    QByteArray received;
    bool heard = false;   // the window said it is at it
    bool closed = false;  // the window went away
    while (answers.size() < links.size()) {
        // Complete lines are used up before the time or the connection is looked at, so answers
        // that came just before a close still count.
        const qsizetype end = received.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = received.left(end);
            received.remove(0, end + 1);
            heard = true;
            if (line != "wait") answers << answerOf(line);
            continue;
        }
        // The limit covers all answers together, and "wait" lines do not extend it: with answerMs
        // 5000 and 1200 ms gone, the next wait lasts at most 3800.
        const qint64 left = answerMs - since.elapsed();
        if (received.size() > kMaxBytes || left <= 0) break;
        if (socket.state() != QLocalSocket::ConnectedState) {
            closed = true;
            break;
        }
        if (socket.waitForReadyRead(int(left))) received += socket.readAll();
        else if (socket.state() != QLocalSocket::ConnectedState) received += socket.readAll();
    }
    // What the window did not say is not known: the viewer hears what is.
    const int seconds = (answerMs + 999) / 1000;
    // The caller matches answers to links by position, so the list is filled up to full length.
    // The seconds are rounded up: 1500 ms reads as 2.
    while (answers.size() < links.size()) {
        if (closed)
            answers << Answer{Answer::Unconfirmed, QStringLiteral("The running window closed before it said whether it "
                                                                  "opened this.")};
        else if (heard)
            answers << Answer{Answer::Unconfirmed, QStringLiteral("The running window is still at it and did not say "
                                                                  "within %1 seconds whether it opened this.")
                                                       .arg(seconds)};
        else
            answers << Answer{Answer::Unconfirmed, QStringLiteral("The running window did not answer within %1 seconds "
                                                                  "(it may be busy or not responding); it may still "
                                                                  "open this when it answers.")
                                                       .arg(seconds)};
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
    return answers;
}

// Only a lock held by another client stops this; without a usable lock it goes on, as claim()
// does. Connections are served through signals, so senders get their answers once the event loop
// runs.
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
    connect(&platform::PlatformServices::appLinks(), &platform::AppLinks::linkSettled, this,
            &SingleInstance::settled);
    m_stillThere = new core::ClockTimer(this);
    m_stillThere->setInterval(std::chrono::milliseconds(kStillThereMs));
    connect(m_stillThere, &core::ClockTimer::timeout, this, &SingleInstance::stillThere);
    m_stillThere->start();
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
        // The links may have arrived before readyRead was connected, and then no signal would
        // announce them. The call also creates the sender's entry.
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket) {
    Sender &sender = m_senders[socket];
    sender.pending += socket->readAll();
    qsizetype end;
    // An unfinished line stays in pending until the rest of it arrives.
    while ((end = sender.pending.indexOf('\n')) >= 0) {
        const QString link = QString::fromUtf8(sender.pending.left(end)).trimmed();
        sender.pending.remove(0, end + 1);
        // Together with pending this counts all the connection has sent, so many short lines reach
        // the limit as one endless line does.
        sender.received += end + 1;
        // The question is no link and is answered at once, but its answer still queues behind
        // those of earlier links.
        if (link == QLatin1String(kRouterQuestion)) {
            sender.answers << (WebRouter::instance().enabled()
                                   ? QByteArray("ok")
                                   : QByteArray("refused --router takes effect when it is started anew."));
            continue;
        }
        // The answer comes when the link's handling knows it: opening a title takes the backend's word.
        m_delivering = true;
        // linkSettled may fire before deliver() has returned the ticket. While m_delivering is
        // set, settled() keeps such an answer in m_early for the lookup below.
        const platform::AppLinks::Ticket ticket = platform::PlatformServices::appLinks().deliver(link);
        m_delivering = false;
        if (ticket == 0) {
            sender.answers << QByteArray("refused The window could not take this: it is too long, or too many links "
                                         "came at once.");
            continue;
        }
        // A link refused by its form is answered while it is delivered.
        if (m_early.contains(ticket)) {
            sender.answers << m_early.take(ticket);
        } else {
            // The size before the append is the new entry's index: with two answers queued, the
            // ticket gets place 2. The empty entry holds that place until settled() fills it.
            m_tickets.insert(ticket, {socket, sender.answers.size()});
            sender.answers << std::nullopt;
        }
    }
    flush(socket);
    // A sender that goes on and on is no start of ours.
    if (sender.received + sender.pending.size() > kMaxBytes) {
        TRACE("single instance: too much from one start; bytes", sender.received + sender.pending.size());
        // This can run forget() at once, which removes the entry that sender refers to, so nothing
        // may use it afterwards.
        socket->abort();
    }
}

void SingleInstance::settled(quint64 ticket, platform::AppLinks::Outcome outcome, const QString &words) {
    QByteArray answer = outcome == platform::AppLinks::Outcome::Opened    ? QByteArray("ok")
                        : outcome == platform::AppLinks::Outcome::Refused ? QByteArray("refused")
                                                                            : QByteArray("unsure");
    // A newline in the words would reach the other start as a further answer.
    if (!words.isEmpty()) answer += ' ' + words.toUtf8().replace('\n', ' ');
    if (!m_tickets.contains(ticket)) {
        // Still being delivered by read(), or a link of someone else (the command line's).
        if (m_delivering) m_early.insert(ticket, answer);
        return;
    }
    const auto owner = m_tickets.take(ticket);
    QLocalSocket *socket = owner.first;
    // Without this check, operator[] would create an entry for a socket already forgotten.
    if (!m_senders.contains(socket)) return;
    Sender &sender = m_senders[socket];
    if (owner.second >= sender.answers.size()) return;
    sender.answers[owner.second] = answer;
    flush(socket);
}

// Writes answers up to the first open one, since the other side matches them by order. With the
// queue ok, open, ok, the first goes out and the open ticket's place drops from 1 to 0; once it is
// settled, the remaining two follow.
void SingleInstance::flush(QLocalSocket *socket) {
    Sender &sender = m_senders[socket];
    bool wrote = false;
    while (!sender.answers.isEmpty() && sender.answers.constFirst()) {
        socket->write(*sender.answers.takeFirst() + '\n');
        wrote = true;
        // The later lines' places move up by one.
        for (auto &place : m_tickets)
            if (place.first == socket) --place.second;
    }
    if (wrote) socket->flush();
}

// After flush() a queue that is not empty starts with an open answer, so only starts still waiting
// get this line. It comes from the event loop, so a window that hangs sends none, and forward()
// can tell the two cases apart.
void SingleInstance::stillThere() {
    for (auto it = m_senders.begin(); it != m_senders.end(); ++it) {
        if (it->answers.isEmpty()) continue;
        it.key()->write("wait\n");
        it.key()->flush();
    }
}

void SingleInstance::forget(QLocalSocket *socket) {
    m_senders.remove(socket);
    // A link settled later then finds no ticket and never reaches the deleted socket.
    for (auto it = m_tickets.begin(); it != m_tickets.end();) {
        if (it->first == socket) it = m_tickets.erase(it);
        else ++it;
    }
    // This runs inside the socket's own signal, perhaps with read() still on the stack, so the
    // socket must outlive the call.
    socket->deleteLater();
}
