#pragma once
#include <QObject>
#include <QStringList>

namespace platform {

// Links handed to the running application from outside: its own command line, or a second start
// that forwarded its link. A link that comes before anybody listens waits for the first listener.
class AppLinks : public QObject {
    Q_OBJECT
public:
    // Longer texts are no link of ours and are dropped on arrival.
    static constexpr qsizetype kMaxLinkLength = 2048;
    // At most this many links wait for a listener; later ones are dropped.
    static constexpr qsizetype kMaxWaiting = 8;

    using QObject::QObject;

    void deliver(const QString &link);
    // From now on every link goes to `linkReceived`; returns the links that came before.
    QStringList listen();

signals:
    void linkReceived(const QString &link);

private:
    bool m_listening = false;
    QStringList m_waiting;
};

}  // namespace platform
