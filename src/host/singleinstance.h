#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running client per data folder: a second start hands its links to the running one (which
// comes to the front) and ends. The socket is the user's own; what arrives on it is untrusted
// text, bounded and handed to the platform's link service, which reads it strictly.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The local socket's name for a data folder; runs with their own VELMORA_HOME never meet.
    static QString serverName(const QString &dataFolder);
    // The links among command-line arguments: velmora: links and https share links.
    static QStringList linksIn(const QStringList &arguments);

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

    // True when a running client took `links`; this start then ends.
    bool forward(const QStringList &links) const;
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
