#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "utils/routeinfo.h"
#include "utils/routeobserver.h"

#include <QQuickItem>

class QQmlComponent;
class QQuickWindow;
class QWindow;

// Options of a modal route (bottom sheet, dialog).
struct ModalRouteOptions {
    // How a dialog comes in; a bottom sheet always rises from the bottom edge.
    enum class Entrance {
        Fade,     // a short fade in its place
        SlideUp,  // from one full height of its own below its place, easing in and out
        None,     // in its place at once
    };
    // A tap on the barrier or the back request (Escape) closes the route with no result.
    bool barrierDismissible = true;
    Entrance entrance = Entrance::Fade;
};

// The root navigator: a stack of routes in the window. A route is a page that fills the window,
// or a modal bottom sheet or dialog over the routes below it. Opening a route returns a task that
// completes with the route's result when it closes (null when it closes without one).
//
// Pages come from the page registry by name and get their arguments as initial properties.
// Closing a route destroys its page, so code that awaits across a closing checks first that its
// page is still shown (PageGuard) before it touches the page.
//
// The desktop's back request (Escape or Alt+Left on a page, the mouse's Back button anywhere in
// the window) goes to the current route: see requestBack().
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
public:
    enum class Transition {
        None,      // the page shows at once
        Standard,  // the platform's usual page transition
    };

    using ModalOptions = ModalRouteOptions;

    static Navigator &instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // Where routes are placed; the window's root calls this once it exists.
    Q_INVOKABLE void attach(QQuickItem *host);
    QQuickItem *host() const { return m_host; }

    RouteObserver *routeObserver() { return &m_observer; }

    QCoro::Task<QVariant> push(QString name, QVariantMap args = {},
                               Transition transition = Transition::None);
    // Opens the page in place of the current one; the current route closes with no result.
    QCoro::Task<QVariant> replace(QString name, QVariantMap args = {},
                                  Transition transition = Transition::None);
    // Opens the page in the place of `old`, wherever it is in the stack; `old` closes with no
    // result. Fails (std::invalid_argument) when `old` is no longer open.
    QCoro::Task<QVariant> replaceRoute(RouteInfo old, QString name, QVariantMap args = {},
                                       Transition transition = Transition::None);
    // As replaceRoute, but the page carries on what `old` was opened for: whoever waits for
    // `old`'s result gets the new page's (or that of the page that carries on in its turn), and
    // the returned task completes at once, with no result.
    QCoro::Task<QVariant> continueRoute(RouteInfo old, QString name, QVariantMap args = {},
                                        Transition transition = Transition::None);
    // Opens the page, then closes the routes below it down to the first one `keep` accepts;
    // without `keep` the new page is left as the only route.
    QCoro::Task<QVariant> pushAndRemoveUntil(QString name, QVariantMap args = {},
                                             Transition transition = Transition::None,
                                             std::function<bool(const RouteInfo &)> keep = {});
    QCoro::Task<QVariant> showBottomSheet(QString name, QVariantMap args = {},
                                          ModalOptions options = {});
    QCoro::Task<QVariant> showDialog(QString name, QVariantMap args = {},
                                     ModalOptions options = {});

    // True when there is a route below the current one.
    Q_INVOKABLE bool canPop() const { return m_routes.size() > 1; }
    // Closes the current route with `result`; refuses (false) for the last route.
    Q_INVOKABLE bool pop(const QVariant &result = {});
    // Closes the route that `item` belongs to when it is the current one.
    Q_INVOKABLE bool popRouteOf(QObject *item, const QVariant &result = {});
    // Closes `route` wherever it is in the stack; false when it is not open or is the only one.
    bool closeRoute(const RouteInfo &route, const QVariant &result = {});

    // The back request. The current route decides:
    //  - a page or sheet whose root item defines `function allowBack()` is asked first; when it
    //    answers false the route stays (the page has handled the request itself);
    //  - a sheet or dialog that its barrier cannot dismiss stays;
    //  - otherwise the route closes with no result, unless it is the only one.
    // Nothing closes while the busy overlay is shown. True when a route closed.
    Q_INVOKABLE bool requestBack();
    // The forward request (Alt+Right, the mouse's Forward button): only a history handler acts.
    Q_INVOKABLE bool requestForward();
    // A browser-style history: `back` takes the back request when only one route is left,
    // `forward` the forward request. Empty functions remove them.
    void setHistoryHandlers(std::function<bool()> back, std::function<bool()> forward);

    // From QML, which cannot await: open a route and forget its result.
    Q_INVOKABLE void pushPage(const QString &name, const QVariantMap &args = {},
                              bool standardTransition = false);
    Q_INVOKABLE void replacePage(const QString &name, const QVariantMap &args = {},
                                 bool standardTransition = false);
    Q_INVOKABLE void showSheet(const QString &name, const QVariantMap &args = {});

    // Gives the keyboard focus back to the current route (after the busy overlay).
    Q_INVOKABLE void restoreFocus();
    // Reads and compiles the page `name` off the interface thread, so that its first opening
    // only builds it. Does nothing for a page already read or without a host to read it for.
    void prepare(const QString &name);

    // Whether `object` (a page, or anything inside it) belongs to a route that is still open.
    Q_INVOKABLE bool isShown(const QObject *object) const;
    // The open route that `object` (a page, or anything inside it) belongs to; null when none.
    RouteInfo routeOf(const QObject *object) const;

    int depth() const { return int(m_routes.size()); }
    QList<RouteInfo> routes() const;
    RouteInfo current() const;
    // The page item of the current route.
    QQuickItem *currentPage() const;

    // Closes every route (window teardown, tests).
    void reset();

signals:
    void stackChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onFrameEntered();
    void onFrameDismissRequested();
    void onFrameBackRequested();

private:
    struct Completion {
        std::optional<QVariant> result;
        std::coroutine_handle<> waiter;
    };
    struct CompletionAwaiter {
        std::shared_ptr<Completion> state;
        bool await_ready() const noexcept { return state->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        QVariant await_resume() { return std::move(*state->result); }
    };
    struct Route {
        RouteInfo info;
        QPointer<QQuickItem> frame;
        QPointer<QQuickItem> page;
        std::shared_ptr<Completion> completion;
    };

    explicit Navigator(QObject *parent = nullptr);
    // Watches the window the routes are shown in for the mouse's Back button.
    void onHostWindowChanged(QQuickWindow *window);

    // Creates the route on top of the stack; throws when the page cannot be built.
    std::shared_ptr<Completion> open(const QString &name, const QVariantMap &args,
                                     const QString &kind, bool animated, bool dismissible,
                                     const QString &entrance = {});
    // Opens the page in the place of `old` and closes `old`; `carryOn` hands `old`'s wait over.
    std::shared_ptr<Completion> openInPlaceOf(const RouteInfo &old, const QString &name, const QVariantMap &args,
                                              Transition transition, bool carryOn);
    qsizetype indexOf(const RouteInfo &route) const;
    qsizetype indexOfObject(const QObject *object) const;
    QQuickItem *createPage(const QString &name, const QVariantMap &args);
    QQmlComponent *component(const QUrl &url);
    // Takes the route at `index` off the stack and completes it.
    void close(qsizetype index, const QVariant &result);
    void complete(const std::shared_ptr<Completion> &completion, const QVariant &result);
    void updateStack();

    QPointer<QQuickItem> m_host;
    QPointer<QWindow> m_window;  // QWindow: it is still seen while its QQuickWindow part is gone
    QList<Route> m_routes;
    QHash<QUrl, QPointer<QQmlComponent>> m_components;
    RouteObserver m_observer;
    quint64 m_nextId = 1;
    std::function<bool()> m_historyBack;
    std::function<bool()> m_historyForward;
};
