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
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The local socket's name for a data folder; runs with their own VELMORA_HOME never meet.
    static QString serverName(const QString &dataFolder);
    // The links among command-line arguments: velmora: links and https share links.
    static QStringList linksIn(const QStringList &arguments);

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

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

    QString m_name;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_pending;  // an unfinished line per sender
    QHash<QLocalSocket *, qint64> m_received;
};
