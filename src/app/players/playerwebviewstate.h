#pragma once
#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>

#include "webview/webviewbridge.h"

// The backend's web player page of a title whose source is an embedded web player. Only a page
// of the backend's own host is shown, and the view stays on it.
class PlayerWebViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(WebViewBridge *controller READ controller CONSTANT)
    // An interface-text key telling why nothing shows; empty while nothing failed.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    explicit PlayerWebViewState(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    WebViewBridge *controller() { return &m_controller; }
    QString failure() const { return m_failure; }
    bool loading() const;

    // Whether `url` is a page of the backend's host.
    static bool isBackendPage(const QUrl &url);

    Q_INVOKABLE void start();
    Q_INVOKABLE void leave();

signals:
    void changed();

private:
    QString m_url;
    QString m_failure;
    bool m_started = false;
    WebViewBridge m_controller;
};
