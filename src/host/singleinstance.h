#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/applinks.h"

class QLocalServer;
class QLocalSocket;
namespace core {
class ClockTimer;
}

// One running client per data folder: a second start hands its links and addresses to the running
// one (which comes to the front) and ends. The socket is the user's own; what arrives on it is
// untrusted text, bounded and handed to the platform's link service, which reads it strictly.
// The running client answers each line, in order, with "ok" (perhaps with a note), "refused
// <why>" or "unsure <why>" once it knows what became of it (a title once the backend has said
// whether it has it), and says "wait" every second meanwhile, so the second start can tell a
// window that is opening the link from one that does not answer.
//
// Who runs is settled by a lock on a file in the data folder, taken before anything else: two
// starts a moment apart both found nobody listening and both opened a window when the socket
// alone decided. The kernel drops the lock with its process however that ends, so a crashed run
// never blocks the next.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A line a second start started with --router sends after its links: the running client
    // answers "ok" when its window is in the browser layout already, a refusal otherwise.
    static constexpr const char *kRouterQuestion = "--router";
    // How long a second start waits, at most, for the running window's answers.
    static constexpr int kAnswerMs = 15000;
    // How often the running window says it is still at it.
    static constexpr int kStillThereMs = 1000;

    // The local socket's name for a data folder; runs with their own VELMORA_HOME never meet.
    static QString serverName(const QString &dataFolder);
    // The links among command-line arguments: velmora: links and https share links.
    static QStringList linksIn(const QStringList &arguments);

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // What the running window said of one line.
    struct Answer {
        enum Kind {
            Opened,       // `words`: what of it was not read, if anything
            Refused,      // `words`: why
            Unconfirmed,  // `words`: what is known
        } kind = Opened;
        QString words;
        bool operator==(const Answer &) const = default;
    };

    struct Claim {
        enum Kind {
            Own,        // this start holds the lock: it becomes the running client (listen() next)
            Forwarded,  // the running client took the lines; `answers` says what became of each
            NoAnswer,   // a client holds the lock but did not listen within the wait
        } kind = Own;
        QList<Answer> answers;
    };
    // Takes the lock, or hands `links` to the client that holds it. A client still starting
    // listens a moment after it took the lock: it is waited for up to `waitMs`.
    Claim claim(const QStringList &links, int waitMs = 20000, int answerMs = kAnswerMs);

    // Absent when no client runs; otherwise what the running client said of each of `links`,
    // in order, within `answerMs`. This start then ends.
    std::optional<QList<Answer>> forward(const QStringList &links, int answerMs = kAnswerMs) const;
    // Becomes the running client. False when the socket cannot be made (the client then runs
    // without taking links from later starts).
    bool listen();

private:
    // The answers one sender is owed, in the order of its lines; empty until known.
    struct Sender {
        QByteArray pending;  // an unfinished line
        qint64 received = 0;
        QList<std::optional<QByteArray>> answers;
    };

    void accept();
    void read(QLocalSocket *socket);
    void forget(QLocalSocket *socket);
    void settled(quint64 ticket, platform::AppLinks::Outcome outcome, const QString &words);
    // Writes the answers now known, in order.
    void flush(QLocalSocket *socket);
    void stillThere();

    enum class Lock { Taken, Held, Unavailable };
    Lock tryLock();

    QString m_name;
    QString m_lockPath;
    int m_lock = -1;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, Sender> m_senders;
    // Which sender's line each link ticket answers.
    QHash<quint64, QPair<QLocalSocket *, qsizetype>> m_tickets;
    // Answers that came while their link was being delivered, before its ticket was known.
    QHash<quint64, QByteArray> m_early;
    bool m_delivering = false;
    core::ClockTimer *m_stillThere = nullptr;
};
