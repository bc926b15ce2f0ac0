#pragma once
#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>

#include "webview/webviewbridge.h"

// One web page of the service (about, privacy, terms) in the in-app web view, with a thin
// progress bar until it has loaded and an empty state with a retry when it cannot be loaded.
class AboutPrivacyTermsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(WebViewBridge *web READ web CONSTANT)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The app bar's title: the page's own (`title`) while its first address is shown, the
    // document's title once the viewer has followed a link to another page.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY changed)
public:
    explicit AboutPrivacyTermsState(QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    WebViewBridge *web() { return &m_web; }
    // The bar shows from the first frame until the page has stopped loading.
    bool progressShown() const { return !m_web.failed() && m_web.progress() < 100; }
    bool failed() const { return m_web.failed(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString shownTitle() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    QUrl m_url;
    QString m_title;
    WebViewBridge m_web;
};
