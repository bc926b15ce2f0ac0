#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One running client per data folder: a second start hands its links and addresses to the running
// one (which comes to the front) and ends. The socket is the user's own; what arrives on it is
// untrusted text, bounded and handed to the platform's link service, which reads it strictly.
// The running client answers each line, in order, with "ok" or "refused <why>", so the second
// start can tell the viewer what did not open.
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

    // The local socket's name for a data folder; runs with their own VELMORA_HOME never meet.
    static QString serverName(const QString &dataFolder);
    // The links among command-line arguments: velmora: links and https share links.
    static QStringList linksIn(const QStringList &arguments);

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    struct Claim {
        enum Kind {
            Own,        // this start holds the lock: it becomes the running client (listen() next)
            Forwarded,  // the running client took `links`; `refusals` says why any did not open
            NoAnswer,   // a client holds the lock but did not listen within the wait
        } kind = Own;
        QStringList refusals;
    };
    // Takes the lock, or hands `links` to the client that holds it. A client still starting
    // listens a moment after it took the lock: it is waited for up to `waitMs`.
    Claim claim(const QStringList &links, int waitMs = 20000);

    // Absent when no client runs; otherwise, for each of `links` in order, why the running
    // client cannot open it (the empty text when it opens). This start then ends.
    std::optional<QStringList> forward(const QStringList &links) const;
    // Becomes the running client. False when the socket cannot be made (the client then runs
    // without taking links from later starts).
    bool listen();

private:
    void accept();
    void read(QLocalSocket *socket);
    void forget(QLocalSocket *socket);

    enum class Lock { Taken, Held, Unavailable };
    Lock tryLock();

    QString m_name;
    QString m_lockPath;
    int m_lock = -1;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_pending;  // an unfinished line per sender
    QHash<QLocalSocket *, qint64> m_received;
};
