#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <chrono>

class ConnectivityProvider;
namespace core {
class ClockTimer;
}

// The page that stands in for the whole navigation while the network is gone. It polls the
// connectivity holder and brings a new main frame back as soon as a link is up again; the
// holder's grace before it goes offline does not count as a return.
class NoInternetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *page MEMBER m_page)
    Q_PROPERTY(bool online READ online NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kPollInterval{200};

    explicit NoInternetState(QObject *parent = nullptr);

    bool online() const;

    // Registers the first-frame step that starts the poll.
    Q_INVOKABLE void start();
    // The main button: back to the main frame while online; nothing offline.
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void openDownloads();

    void _setTimer();

signals:
    void changed();

private:
    void tick();

    QPointer<QObject> m_page;
    QPointer<ConnectivityProvider> connectivityProvider;
    // Not tied to the page's closing: it stops once a tick finds the network back.
    QPointer<core::ClockTimer> pollTimer;
    bool m_shownOnline = false;
};
