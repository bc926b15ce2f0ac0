#include "subscription/paymentwebviewstate.h"

#include <QMetaObject>

#include "core/trace.h"
#include "utils/navigator.h"
#include "webservice/backendconfig.h"

PaymentWebViewState::PaymentWebViewState(QObject *parent)
    : QObject(parent), m_web(this) {
    // The cancel address needs no page of its own: it closes the view before it loads.
    m_web.setInterceptor([this](const QUrl &url) {
        if (!m_return || m_return->outcome(url) != PaymentReturn::Outcome::Cancel) return false;
        close(false);
        return true;
    });
    m_web.setPrivateAddresses(true);
    connect(&m_web, &WebViewBridge::loadStarted, this, &PaymentWebViewState::onLoadStarted);
    connect(&m_web, &WebViewBridge::urlChanged, this, [this] {
        if (m_return && m_return->outcome(m_web.url()) == PaymentReturn::Outcome::Cancel) close(false);
    });
    connect(&m_web, &WebViewBridge::loadingChanged, this, &PaymentWebViewState::changed);
    connect(&m_web, &WebViewBridge::progressChanged, this, &PaymentWebViewState::changed);
    connect(&m_web, &WebViewBridge::failedChanged, this, &PaymentWebViewState::changed);
}

PaymentWebViewState::~PaymentWebViewState() { m_web.setInterceptor({}); }

void PaymentWebViewState::start() {
    const QUrl checkout(m_url, QUrl::StrictMode);
    if (!PaymentReturn::isSafeWebAddress(checkout)) {
        TRACE("PaymentWebView", "refused a checkout address");
        close(QVariant());
        return;
    }
    m_return.emplace(checkout, BackendConfig::fromEnvironment().root, m_successMarker, m_cancelMarker);
    m_web.load(checkout);
}

void PaymentWebViewState::retry() { m_web.reload(); }

void PaymentWebViewState::onLoadStarted(const QUrl &url) {
    if (!m_return || m_closedWith) return;
    switch (m_return->outcome(url)) {
    case PaymentReturn::Outcome::Cancel:
        close(false);
        return;
    case PaymentReturn::Outcome::Success:
        // The gateway sends the viewer here only once it has taken the money: the payment is
        // made, whatever becomes of this page's own load.
        TRACE("PaymentWebView", "the gateway returned with a payment");
        m_confirming = true;
        close(true);
        return;
    case PaymentReturn::Outcome::None:
        return;
    }
}

void PaymentWebViewState::close(const QVariant &result) {
    if (m_closedWith) return;
    m_closedWith = result;
    emit changed();
    // Not from inside the web view's own signal: closing the route destroys the view.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            Navigator &nav = Navigator::instance();
            nav.closeRoute(nav.routeOf(this), result);
        },
        Qt::QueuedConnection);
}
