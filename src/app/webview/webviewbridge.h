#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <functional>

// The in-app web view as the application's logic sees it: what it shows (address, load progress,
// loading, a failed load) and what it may open. The view itself (AppWebView.qml, over the web
// engine) reports into the bridge and asks it before every navigation; tests drive the same
// calls with FakeWebEngine, so no page logic needs a browser to be tested.
//
// Every navigation passes the navigation policy: http and https load in the view, mailto, tel
// and sms go to the URL launcher, anything else is refused. An interceptor set by the page's
// logic sees each web address first and may take it over (a sign-in's completion address).
class WebViewBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The address the view should show; setting it starts a load.
    Q_PROPERTY(QUrl url READ url WRITE load NOTIFY urlChanged)
    // 0 to 100 while a page loads; 100 once it has stopped.
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The last main-frame load failed (nothing sensible on screen).
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY failedChanged)
    // The title of the document shown (empty until the page names itself).
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
public:
    explicit WebViewBridge(QObject *parent = nullptr) : QObject(parent) {}

    QUrl url() const { return m_url; }
    int progress() const { return m_progress; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString errorString() const { return m_errorString; }
    QString title() const { return m_title; }

    // Opens `url` in the view when the policy lets it load there; a refused address fails the
    // load at once.
    Q_INVOKABLE void load(const QUrl &url);
    // Loads the current address again (after a failure).
    Q_INVOKABLE void reload();

    // An address the page's logic takes over: return true to keep the view from opening it.
    using Interceptor = std::function<bool(const QUrl &)>;
    void setInterceptor(Interceptor interceptor) { m_interceptor = std::move(interceptor); }
    // Addresses whose path carries a secret (a checkout's token): only their host is traced.
    void setPrivateAddresses(bool privateAddresses) { m_privateAddresses = privateAddresses; }
    // Keeps the view on the pages of one origin (scheme, host and port): a page elsewhere that
    // the view would open in its main frame goes to the system's browser instead. An empty
    // origin lifts the lock.
    void setHomeOrigin(const QUrl &origin) { m_homeOrigin = origin; }

    // ---- the view's side ---------------------------------------------------------------------
    // Asked before every navigation of the view; true lets the view open it.
    Q_INVOKABLE bool allowNavigation(const QUrl &url, bool mainFrame);
    Q_INVOKABLE void reportLoadStarted(const QUrl &url);
    Q_INVOKABLE void reportProgress(int percent);
    Q_INVOKABLE void reportLoadFinished(const QUrl &url, bool ok, const QString &error = {});
    Q_INVOKABLE void reportUrl(const QUrl &url);
    Q_INVOKABLE void reportTitle(const QString &title);
    Q_INVOKABLE void reportConsoleMessage(const QString &message);

signals:
    void urlChanged();
    void progressChanged();
    void loadingChanged();
    void failedChanged();
    void titleChanged();
    // For the view: load `url` now (also when the address did not change: a reload).
    void loadRequested(const QUrl &url);
    // An address the policy refused or handed to the system.
    void navigationRefused(const QUrl &url);
    void launched(const QUrl &url);
    // A main-frame load of `url` started, or ended (ok: the page is shown).
    void loadStarted(const QUrl &url);
    void loadFinished(const QUrl &url, bool ok);

private:
    void setProgress(int percent);
    void setLoading(bool loading);
    void setFailed(bool failed, const QString &error);
    QString shown(const QUrl &url) const;

    QUrl m_url;
    int m_progress = 0;
    bool m_loading = false;
    bool m_failed = false;
    QString m_title;
    QString m_errorString;
    Interceptor m_interceptor;
    bool m_privateAddresses = false;
    QUrl m_homeOrigin;
};
