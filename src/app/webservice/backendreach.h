#pragma once
// Tells who waits on it that the backend has answered a request again: the screens that show a
// failure over what they kept read quietly once more, and the kept continue-watching places go
// out. Told once per turn of the event loop however many replies came in it.
#include <QObject>

class BackendReach : public QObject {
    Q_OBJECT
public:
    static BackendReach &instance();
    // A request got a reply with a 2xx status.
    void noteAnswered();

signals:
    void answered();

private:
    explicit BackendReach(QObject *parent = nullptr) : QObject(parent) {}
    bool m_pending = false;
};
