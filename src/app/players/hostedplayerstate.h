#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>
#include <chrono>

#include "model/playermodel.h"
#include "platform/playerplatform.h"
#include "players/hostedplayerendpoints.h"
#include "players/webplayerchannel.h"
#include "webview/webviewbridge.h"

// What the players of outside hosts share: the request, the web view that shows the host's
// player (kept on the host's origin), the channel into its page, the device slot taken and
// given back with the application's life cycle, and closing the page with a result.
class HostedPlayerState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The route's PlayerModel; read once, by start().
    Q_PROPERTY(QVariant model READ modelValue WRITE setModel NOTIFY changed)
    Q_PROPERTY(WebViewBridge *bridge READ bridge CONSTANT)
    Q_PROPERTY(WebPlayerChannel *channel READ channel CONSTANT)
    // The address the web view shows; empty while there is nothing to show.
    Q_PROPERTY(QUrl playerUrl READ playerUrl NOTIFY changed)
    // An interface-text key telling why nothing plays; empty while nothing failed.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
public:
    // How long closing the application waits for the slot release.
    static constexpr std::chrono::milliseconds kQuitGrace{2000};

    explicit HostedPlayerState(QObject *parent = nullptr);
    ~HostedPlayerState() override;

    // Tests point the pages at the stand-in's look-alikes; without a call, the environment decides.
    static void setEndpoints(std::optional<HostedPlayerEndpoints> endpoints);
    static HostedPlayerEndpoints endpoints();

    void setModel(const QVariant &model);
    QVariant modelValue() const;
    const PlayerModel &request() const { return m_model; }
    WebViewBridge *bridge() { return &m_bridge; }
    WebPlayerChannel *channel() { return &m_channel; }
    QUrl playerUrl() const { return m_playerUrl; }
    QString failure() const { return m_failure; }

    // After the first frame.
    Q_INVOKABLE virtual void start();
    // The page's back button and the back request.
    Q_INVOKABLE void backRequested();

    // A title or an episode, not a trailer.
    bool titlePlay() const;
    bool signedIn() const;
    bool online() const;
    // Signed in and a premium title.
    bool premiumPlay() const { return signedIn() && m_model.isPremium == 1; }
    // A premium title played online holds a device slot.
    bool holdsSlot() const { return online() && titlePlay() && premiumPlay(); }
    bool closed() const { return m_closed; }

signals:
    void changed();
    // The page closed itself with `result`.
    void closedWith(const QVariant &result);

protected:
    // The start steps, after the first frame.
    virtual QCoro::Task<> playerInit();
    // The leaving steps; each page closes itself at their end.
    virtual QCoro::Task<> onBackPressed();
    // Whether the page is still in the navigator (and not closed by itself).
    bool isOpen() const;
    // Shows `url` in the view, kept on its origin; an empty address: nothing to play.
    void showPlayer(const QUrl &url);
    const WebViewBridge &view() const { return m_bridge; }
    void fail(const QString &key);
    void closePage(const QVariant &result);
    // Takes a device slot for a premium title; when the account has none free, the device-limit
    // dialog decides. False when the page must not go on (the page has been closed, or the
    // dialog answered false and closed it). Throws when the slot request fails.
    QCoro::Task<bool> takeSlotOrAsk();
    // Portrait with the system bars back.
    static void leaveLandscape();
    void countView();

    PlayerModel m_model;

private:
    void onLifecycle(platform::LifecycleState state);
    void onQuit();

    WebViewBridge m_bridge;
    WebPlayerChannel m_channel;
    QUrl m_playerUrl;
    QString m_failure;
    bool m_started = false;
    bool m_closed = false;
    bool m_leaving = false;
    mutable bool m_wasShown = false;
};
