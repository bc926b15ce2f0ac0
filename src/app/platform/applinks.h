#pragma once
#include <QList>
#include <QObject>
#include <QString>

namespace platform {

// Links handed to the running application from outside: its own command line, or a second start
// that forwarded its link. A link that comes before anybody listens waits for the first listener.
//
// Each delivered link gets a ticket; whoever follows the links tells, through settle(), what
// became of it, so whoever handed it over can say so where it was given.
class AppLinks : public QObject {
    Q_OBJECT
public:
    // Longer texts are no link of ours and are dropped on arrival.
    static constexpr qsizetype kMaxLinkLength = 2048;
    // At most this many links wait for a listener; later ones are dropped.
    static constexpr qsizetype kMaxWaiting = 8;

    using Ticket = quint64;
    enum class Outcome {
        Opened,     // its page is shown (the words, if any, say what of the link was left unread)
        Refused,    // nothing of it opened, or its page says there is no such title: the words say why
        Unconfirmed,  // its page is shown but whether it has anything to show is not known yet
    };
    Q_ENUM(Outcome)

    struct Waiting {
        QString link;
        Ticket ticket = 0;
    };

    using QObject::QObject;

    // The link's ticket; 0 when it was dropped (too long, empty, or too many waiting).
    Ticket deliver(const QString &link);
    // From now on every link goes to `linkReceived`; returns the links that came before.
    QList<Waiting> listen();
    // What became of the link of `ticket`; told once.
    void settle(Ticket ticket, Outcome outcome, const QString &words = {});

signals:
    void linkReceived(const QString &link, quint64 ticket);
    void linkSettled(quint64 ticket, platform::AppLinks::Outcome outcome, const QString &words);

private:
    bool m_listening = false;
    QList<Waiting> m_waiting;
    Ticket m_lastTicket = 0;
};

}  // namespace platform
