#include "subscription/paymentwebviewstate.h"

#include <QMetaObject>

#include "core/clock.h"
#include "core/trace.h"
#include "utils/navigator.h"
#include "utils/snackbarutils.h"

PaymentWebViewState::PaymentWebViewState(QObject *parent)
    : QObject(parent), m_web(this), m_confirmTimer(new core::ClockTimer(this)) {
    m_confirmTimer->setSingleShot(true);
    m_confirmTimer->setInterval(kConfirmTime);
    connect(m_confirmTimer, &core::ClockTimer::timeout, this, &PaymentWebViewState::notConfirmed);
    // The cancel address needs no page of its own: it closes the view before it loads.
    m_web.setInterceptor([this](const QUrl &url) {
        if (!m_return || m_return->outcome(url) != PaymentReturn::Outcome::Cancel) return false;
        close(false);
        return true;
    });
    m_web.setPrivateAddresses(true);
    connect(&m_web, &WebViewBridge::loadStarted, this, &PaymentWebViewState::onLoadStarted);
    connect(&m_web, &WebViewBridge::loadFinished, this, &PaymentWebViewState::onLoadFinished);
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
    m_return.emplace(checkout, m_successMarker, m_cancelMarker);
    m_web.load(checkout);
}

void PaymentWebViewState::retry() {
    if (!m_confirming) m_web.reload();
}

void PaymentWebViewState::onLoadStarted(const QUrl &url) {
    if (!m_return || m_closedWith) return;
    switch (m_return->outcome(url)) {
    case PaymentReturn::Outcome::Cancel:
        close(false);
        return;
    case PaymentReturn::Outcome::Success:
        if (!m_confirming) {
            TRACE("PaymentWebView", "confirming the payment");
            m_confirming = true;
            m_confirmTimer->start();
            emit changed();
        }
        return;
    case PaymentReturn::Outcome::None:
        // The view went elsewhere before the success address had loaded.
        if (m_confirming) notConfirmed();
        return;
    }
}

void PaymentWebViewState::onLoadFinished(const QUrl &url, bool ok) {
    // Only the end of the success address's own load confirms; an earlier load that ends
    // meanwhile (cut short by it) says nothing.
    if (!m_confirming || m_closedWith || m_return->outcome(url) != PaymentReturn::Outcome::Success) return;
    if (!ok) {
        notConfirmed();
        return;
    }
    m_confirmTimer->stop();
    close(true);
}

void PaymentWebViewState::notConfirmed() {
    if (m_closedWith) return;
    m_confirmTimer->stop();
    TRACE("PaymentWebView", "the payment could not be confirmed");
    Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("payment_not_confirmed"), true);
    close(QVariant());
}

void PaymentWebViewState::close(const QVariant &result) {
    if (m_closedWith) return;
    m_closedWith = result;
    m_confirming = false;
    m_confirmTimer->stop();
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
