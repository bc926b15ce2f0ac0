#include "pages/about/aboutprivacytermsstate.h"

#include "core/trace.h"

AboutPrivacyTermsState::AboutPrivacyTermsState(QObject *parent) : QObject(parent), m_web(this) {
    connect(&m_web, &WebViewBridge::progressChanged, this, &AboutPrivacyTermsState::changed);
    connect(&m_web, &WebViewBridge::failedChanged, this, &AboutPrivacyTermsState::changed);
}

void AboutPrivacyTermsState::setUrl(const QUrl &url) {
    if (m_url == url) return;
    m_url = url;
    TRACE("AboutPrivacyTerms url", url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    emit changed();
}

void AboutPrivacyTermsState::start() { m_web.load(m_url); }

void AboutPrivacyTermsState::retry() { m_web.load(m_url); }
