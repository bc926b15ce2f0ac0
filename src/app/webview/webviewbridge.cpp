/*
 * Keeps the state of one web view and decides where each address goes. A load starts in load(),
 * which only emits loadRequested; the view then asks allowNavigation and answers through the
 * report methods, which move the loading, progress and failure state. The private setters emit
 * only on a real change, so repeated reports cause no extra signals. Both load() and
 * allowNavigation go through WebNavigationPolicy, so an address set by the application meets the
 * same scheme rules as one followed inside a page.
 */
#include "webview/webviewbridge.h"

#include "core/trace.h"
#include "platform/platformservices.h"
#include "platform/urllauncher.h"
#include "webview/webnavigationpolicy.h"

// Query and fragment may carry what a page hands over (a sign-in token): never logged.
QString WebViewBridge::shown(const QUrl &url) const {
    if (m_privateAddresses) return url.host();
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

namespace {
int portOf(const QUrl &url) {
    // A missing port counts as the scheme's default, so an https address without a port and the
    // same one with :443 share an origin.
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}
}  // namespace

void WebViewBridge::load(const QUrl &url) {
    if (WebNavigationPolicy::decide(url) != WebNavigationPolicy::Decision::Load) {
        TRACE("web view refused", shown(url));
        // The refused address is still stored, so the view's user sees which one failed and
        // reload() runs the policy on it again.
        m_url = url;
        emit urlChanged();
        setLoading(false);
        setProgress(100);
        setFailed(true, QStringLiteral("This address cannot be opened here"));
        emit navigationRefused(url);
        return;
    }
    const bool changed = m_url != url;
    m_url = url;
    if (changed) emit urlChanged();
    setFailed(false, {});
    setProgress(0);
    // Emitted even when the address is unchanged, which is what makes reload() work. The loading
    // flag is left for reportLoadStarted to raise.
    emit loadRequested(url);
}

void WebViewBridge::reload() { load(m_url); }

bool WebViewBridge::allowNavigation(const QUrl &url, bool mainFrame) {
    switch (WebNavigationPolicy::decide(url)) {
    case WebNavigationPolicy::Decision::Load:
        // The interceptor comes before the origin check, so it can take over an address of a
        // foreign origin that would otherwise go to the browser. It is asked for frames too.
        if (m_interceptor && m_interceptor(url)) return false;
        // Embedded frames are not held to the home origin; only a main-frame navigation leaves for
        // the browser.
        if (mainFrame && !m_homeOrigin.isEmpty() && !sameOrigin(url, m_homeOrigin)) {
            platform::PlatformServices::urlLauncher().launch(url);
            emit launched(url);
            return false;
        }
        return true;
    case WebNavigationPolicy::Decision::Launch:
        // Only what the viewer followed in the page itself, never a frame's own doing.
        if (mainFrame) {
            platform::PlatformServices::urlLauncher().launch(url);
            emit launched(url);
        }
        return false;
    case WebNavigationPolicy::Decision::Refuse:
        TRACE("web view refused", shown(url));
        emit navigationRefused(url);
        return false;
    }
    return false;
}

void WebViewBridge::reportLoadStarted(const QUrl &url) {
    TRACE("web view load", shown(url));
    setFailed(false, {});
    setLoading(true);
    setProgress(0);
    emit loadStarted(url);
}

void WebViewBridge::reportProgress(int percent) { setProgress(qBound(0, percent, 100)); }

void WebViewBridge::reportLoadFinished(const QUrl &url, bool ok, const QString &error) {
    setLoading(false);
    setProgress(100);
    setFailed(!ok, ok ? QString() : error);
    emit loadFinished(url, ok);
}

void WebViewBridge::reportUrl(const QUrl &url) {
    TRACE("web view address", shown(url));
    // The view reports where it already is, for example after a redirect, so the address is stored
    // without emitting loadRequested; calling load() here would start the page again.
    if (m_url == url) return;
    m_url = url;
    emit urlChanged();
}

void WebViewBridge::reportTitle(const QString &title) {
    if (m_title == title) return;
    m_title = title;
    emit titleChanged();
}

void WebViewBridge::reportConsoleMessage(const QString &message) { TRACE("web view console", message); }

void WebViewBridge::setProgress(int percent) {
    if (m_progress == percent) return;
    m_progress = percent;
    emit progressChanged();
}

void WebViewBridge::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    emit loadingChanged();
}

void WebViewBridge::setFailed(bool failed, const QString &error) {
    // Flag and text share one signal, so a new error text alone must also count as a change.
    if (m_failed == failed && m_errorString == error) return;
    m_failed = failed;
    m_errorString = error;
    emit failedChanged();
}
