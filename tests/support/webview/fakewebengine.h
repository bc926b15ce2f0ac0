#pragma once
// Test stand-in for the web engine behind a WebViewBridge: it does what AppWebView.qml does
// when the real engine loads, reports progress, or is asked to follow a link.
#include <QList>
#include <QObject>
#include <QUrl>

#include "webview/webviewbridge.h"

class FakeWebEngine {
public:
    explicit FakeWebEngine(WebViewBridge &bridge) : m_bridge(bridge) {
        QObject::connect(&bridge, &WebViewBridge::loadRequested, &bridge,
                         [this](const QUrl &url) { requested.append(url); });
    }

    // The addresses the bridge told the view to load, in order.
    QList<QUrl> requested;

    void start(const QUrl &url) { m_bridge.reportLoadStarted(url), m_bridge.reportUrl(url); }
    void progress(int percent) { m_bridge.reportProgress(percent); }
    void finish(bool ok = true, const QString &error = {}) { m_bridge.reportLoadFinished(m_bridge.url(), ok, error); }
    // A link the viewer followed: true when the view went there (and started loading it).
    bool follow(const QUrl &url) {
        if (!m_bridge.allowNavigation(url, true)) return false;
        start(url);
        return true;
    }

private:
    WebViewBridge &m_bridge;
};
