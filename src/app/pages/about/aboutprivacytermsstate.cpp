/*
 * Shows one web address in the web view and turns the bridge's four signals into a single changed
 * signal, so progress, failure and title are read again together. The address has to be set before
 * start, because start and retry load whatever is held at that moment.
 */
#include "pages/about/aboutprivacytermsstate.h"

#include "core/trace.h"

AboutPrivacyTermsState::AboutPrivacyTermsState(QObject *parent) : QObject(parent), m_web(this) {
    connect(&m_web, &WebViewBridge::progressChanged, this, &AboutPrivacyTermsState::changed);
    connect(&m_web, &WebViewBridge::failedChanged, this, &AboutPrivacyTermsState::changed);
    connect(&m_web, &WebViewBridge::urlChanged, this, &AboutPrivacyTermsState::changed);
    connect(&m_web, &WebViewBridge::titleChanged, this, &AboutPrivacyTermsState::changed);
}

void AboutPrivacyTermsState::setTitle(const QString &title) {
    if (m_title == title) return;
    m_title = title;
    emit changed();
}

QString AboutPrivacyTermsState::shownTitle() const {
    const QUrl shown = m_web.url();
    // A trailing slash makes no difference, so /about and /about/ are the same page. While the
    // view has no address yet, the page's own title stays.
    const bool elsewhere = !shown.isEmpty() && shown.adjusted(QUrl::StripTrailingSlash) != m_url.adjusted(QUrl::StripTrailingSlash);
    const QString document = m_web.title().trimmed();
    return elsewhere && !document.isEmpty() ? document : m_title;
}

void AboutPrivacyTermsState::setUrl(const QUrl &url) {
    if (m_url == url) return;
    m_url = url;
    TRACE("AboutPrivacyTerms url", url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    emit changed();
}

void AboutPrivacyTermsState::start() { m_web.load(m_url); }

void AboutPrivacyTermsState::retry() { m_web.load(m_url); }
