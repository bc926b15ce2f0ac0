#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>
#include <optional>

#include "subscription/paymentreturn.h"
#include "webview/webviewbridge.h"

// A gateway's hosted checkout in the in-app web view. The page closes with true as soon as the
// checkout's success address starts loading in the main frame (the gateway has taken the money,
// so the outcome never hangs on that page loading), with false as soon as its cancel address is
// asked for, and with no result when the viewer leaves otherwise.
class PaymentWebViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(QString successMarker READ successMarker WRITE setSuccessMarker NOTIFY changed)
    Q_PROPERTY(QString cancelMarker READ cancelMarker WRITE setCancelMarker NOTIFY changed)
    Q_PROPERTY(WebViewBridge *web READ web CONSTANT)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    // The gateway has returned with a payment: the page is closing to record it.
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
public:
    explicit PaymentWebViewState(QObject *parent = nullptr);
    ~PaymentWebViewState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString successMarker() const { return m_successMarker; }
    void setSuccessMarker(const QString &marker) { m_successMarker = marker; }
    QString cancelMarker() const { return m_cancelMarker; }
    void setCancelMarker(const QString &marker) { m_cancelMarker = marker; }
    WebViewBridge *web() { return &m_web; }
    bool progressShown() const { return !m_web.failed() && m_web.progress() < 100; }
    bool confirming() const { return m_confirming; }
    bool failed() const { return m_web.failed() && !m_confirming; }

    // Opens the checkout address (https, or http to a loopback host); any other address closes
    // the page with no result.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();

    // How the page ended: true, false or nothing (not closed yet, or closed with no result).
    std::optional<QVariant> closedWith() const { return m_closedWith; }

signals:
    void changed();

private:
    void onLoadStarted(const QUrl &url);
    void close(const QVariant &result);

    QString m_url;
    QString m_successMarker;
    QString m_cancelMarker;
    std::optional<PaymentReturn> m_return;
    WebViewBridge m_web;
    bool m_confirming = false;
    std::optional<QVariant> m_closedWith;
};
