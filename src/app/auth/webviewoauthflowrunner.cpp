/*
 * Shows the authorization page in a QML window and suspends authenticate() until the flow has
 * ended. Two events can end it: the bridge meets the redirect address, or the window becomes
 * invisible. Both report to finish(), which stores the first result in a shared Outcome and wakes
 * the coroutine. The coroutine then disposes of the window and returns the address or throws
 * SignInError.
 */
#include "auth/webviewoauthflowrunner.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <coroutine>
#include <memory>
#include <optional>

#include "auth/signinerror.h"
#include "core/trace.h"
#include "utils/navigator.h"
#include "webview/webviewbridge.h"

namespace auth {

namespace {

// Shared by the coroutine and both callbacks, so a callback that arrives late still finds a live
// object. Once url or error is set, finish() changes nothing more.
struct Outcome {
    std::optional<QUrl> url;
    std::optional<QString> error;
    std::coroutine_handle<> waiter;

    bool done() const { return url || error; }
};

struct OutcomeAwaiter {
    std::shared_ptr<Outcome> outcome;
    // The flow may end before the coroutine suspends. No waiter is stored then, so nothing would
    // resume it; being ready skips the suspension.
    bool await_ready() const noexcept { return outcome->done(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
    void await_resume() const noexcept {}
};

// Ends the flow once; the waiting coroutine resumes on the next turn of the event loop, outside
// the web engine's own callback that reported the address or the closing.
void finish(const std::shared_ptr<Outcome> &outcome, std::optional<QUrl> url, std::optional<QString> error) {
    if (outcome->done()) return;
    outcome->url = std::move(url);
    outcome->error = std::move(error);
    // Taking the handle out leaves null behind, so the coroutine cannot be resumed twice.
    if (auto waiter = std::exchange(outcome->waiter, {}))
        QMetaObject::invokeMethod(qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

QQmlEngine *engineForWindows() {
    if (QQuickItem *host = Navigator::instance().host())
        if (QQmlEngine *engine = qmlEngine(host)) return engine;
    // No application window (tools, tests): an engine of our own, made once.
    static QQmlEngine *own = [] {
        auto *engine = new QQmlEngine(qApp);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return engine;
    }();
    return own;
}

}  // namespace

QCoro::Task<QUrl> WebViewOAuthFlowRunner::authenticate(QUrl authorization, QUrl redirect) {
    // The web engine is usable only when it was set up before the application object existed.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        throw SignInError(QStringLiteral("Webview is not available"));

    QQmlEngine *engine = engineForWindows();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Velmora/OAuthWindow.qml")));
    auto *bridge = new WebViewBridge;
    QObject *created = component.isReady()
                           ? component.createWithInitialProperties({{QStringLiteral("bridge"), QVariant::fromValue(bridge)}})
                           : nullptr;
    QPointer<QQuickWindow> window = qobject_cast<QQuickWindow *>(created);
    // The window is null when the component failed to load or its root is not a QQuickWindow. The
    // bridge has no parent yet, so both objects must be deleted by hand.
    if (!window) {
        TRACE("OAuth window failed", component.errorString());
        delete created;
        delete bridge;
        throw SignInError(QStringLiteral("Webview is not available"));
    }
    // From here on the window owns the bridge and takes it along when deleted.
    bridge->setParent(window);
    if (QQuickItem *host = Navigator::instance().host())
        if (host->window()) window->setTransientParent(host->window());

    auto outcome = std::make_shared<Outcome>();
    // Both handlers are in place before the window is shown and the page loaded, so an early
    // redirect or closing is not missed.
    bridge->setInterceptor([outcome, redirect](const QUrl &url) {
        if (!isRedirectTarget(url, redirect)) return false;
        finish(outcome, url, std::nullopt);
        return true;
    });
    QObject::connect(window, &QWindow::visibleChanged, window, [outcome](bool visible) {
        if (!visible) finish(outcome, std::nullopt, QStringLiteral("User canceled"));
    });
    window->show();
    window->raise();
    window->requestActivate();
    bridge->load(authorization);

    co_await OutcomeAwaiter{outcome};

    // The window may have been destroyed during the wait. If it is still there, the handler goes
    // first, because hiding emits visibleChanged as well.
    if (window) {
        QObject::disconnect(window, &QWindow::visibleChanged, nullptr, nullptr);
        window->hide();
        window->deleteLater();
    }
    if (outcome->error) throw SignInError(*outcome->error);
    co_return *outcome->url;
}

}  // namespace auth
