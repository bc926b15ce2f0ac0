/*
 * Keeps the stack of open pages, sheets and dialogs, and turns each opening into a task that ends
 * with the result given at closing. open() builds a page inside a frame, appends the route and
 * returns its shared completion; close() removes a route and completes that record, which resumes
 * the waiting task from the event loop. Both finish in updateStack(), which sets drawing order,
 * visibility and focus. attach() must supply a host item before anything can open. Back and
 * forward input passes through requestBack() and requestForward(), which may refuse it or hand it
 * to the history handlers.
 */
#include "utils/navigator.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "utils/loadingoverlay.h"
#include "utils/pageregistry.h"
#include "utils/paymentgate.h"

namespace {
const QUrl kFrameSource(QStringLiteral("qrc:/qt/qml/Velmora/RouteFrame.qml"));
const QString kPage = QStringLiteral("page");

QString entranceName(ModalRouteOptions::Entrance entrance) {
    switch (entrance) {
    case ModalRouteOptions::Entrance::SlideUp: return QStringLiteral("slideUp");
    case ModalRouteOptions::Entrance::None: return QStringLiteral("none");
    case ModalRouteOptions::Entrance::Fade: break;
    }
    return QStringLiteral("fade");
}

// What the page's `allowBack()` answers; absent when the page defines none.
std::optional<bool> askAllowBack(QObject *page) {
    if (!page) return std::nullopt;
    const QMetaObject *meta = page->metaObject();
    // The lookup is by exact signature, so an allowBack that takes parameters is not found and
    // counts as absent.
    const int index = meta->indexOfMethod("allowBack()");
    if (index < 0) return std::nullopt;
    const QMetaMethod method = meta->method(index);
    // The return argument must match the method's declared type: a QML function typed as bool
    // returns a bool, an untyped one a QVariant, which is read below.
    if (method.returnMetaType() == QMetaType::fromType<bool>()) {
        bool allowed = true;
        method.invoke(page, Qt::DirectConnection, Q_RETURN_ARG(bool, allowed));
        return allowed;
    }
    // The answer follows QVariant's conversion to bool: 0 or false keeps the route open, 1 or true
    // lets it close.
    QVariant answer;
    method.invoke(page, Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer));
    // A handler that returns nothing lets the route close.
    return !answer.isValid() || answer.isNull() || answer.toBool();
}

// A moment after the last of a run of closes: the closed pages' script objects are collected and
// the heap they freed goes back to the system.
void releaseClosedPagesSoon(QQuickItem *host) {
    // Both pointers clear themselves when their object is destroyed, so a host that goes away
    // during the wait leaves null and the collection is skipped.
    static QPointer<core::ClockTimer> timer;
    static QPointer<QQuickItem> lastHost;
    lastHost = host;
    if (!timer) {
        timer = new core::ClockTimer(&Navigator::instance());
        timer->setSingleShot(true);
        timer->setInterval(std::chrono::seconds(2));
        QObject::connect(timer, &core::ClockTimer::timeout, timer, [] {
            if (QQmlEngine *engine = lastHost ? qmlEngine(lastHost) : nullptr) engine->collectGarbage();
#if defined(__GLIBC__)
            // The C allocator keeps what the closed pages freed for its own later use: without
            // this the memory of a long session only ever grows, though nothing leaks.
            malloc_trim(0);
#endif
        });
    }
    // Starting again puts the wait back to its full length: closes at 0 s and 1.5 s lead to one
    // collection, at 3.5 s.
    timer->start();
}

}  // namespace

Navigator::Navigator(QObject *parent) : QObject(parent) {}

Navigator &Navigator::instance() {
    static Navigator *navigator = new Navigator;
    return *navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *) {
    // QML and C++ share this one object, so the engine must not delete it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void Navigator::attach(QQuickItem *host) {
    if (m_host == host) return;
    // The old routes close while m_host still names their host, because close() passes it on for
    // the later garbage collection.
    reset();
    // Components belong to the engine of the window they were made for.
    m_components.clear();
    if (m_host) m_host->disconnect(this);
    m_host = host;
    if (host) connect(host, &QQuickItem::windowChanged, this, &Navigator::onHostWindowChanged);
    // windowChanged reports later changes only, so the window the host already has is taken up by
    // hand; a null host clears it.
    onHostWindowChanged(host ? host->window() : nullptr);
}

void Navigator::onHostWindowChanged(QQuickWindow *window) {
    if (m_window.data() == static_cast<QWindow *>(window)) return;
    // When this becomes null the filter stays on the application, but no watched object equals
    // null, so events pass through untouched.
    m_window = window;
    // The window's events are watched from the application, ahead of every filter on the window
    // itself: while a popup shows (a tool tip included) the popups' overlay filters the window's
    // presses and keeps them, and a mouse Back press would never arrive here.
    if (window && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event) {
    // The mouse's Back button is the back request wherever the pointer is.
    if (watched == m_window.data() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        // The press alone makes the request. Release and double-click are swallowed too, so that
        // nothing below sees half of a click.
        if (event->type() == QEvent::MouseButtonPress) requestBack();
        return true;
    }
    // With no forward handler set, the forward button and Alt+Right are left to whatever has the
    // focus.
    if (watched == m_window.data() && m_historyForward) {
        const bool forwardButton =
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
             event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::ForwardButton;
        if (forwardButton) {
            if (event->type() == QEvent::MouseButtonPress) requestForward();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Arrow keys carry the keypad flag on some platforms, so it is masked out before the
            // comparison. Alt must then be the sole modifier: Alt+Shift+Right does not match.
            if (key->key() == Qt::Key_Right &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
                requestForward();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Every way of opening a route refuses a payment page in the kids profile: nothing opens, the
// viewer is told why, and the task completes at once with no result.
QCoro::Task<QVariant> Navigator::push(QString name, QVariantMap args, Transition transition) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    // When open() throws, the exception ends up in the task and reaches whoever awaits it; no
    // route has been added and the observer hears nothing.
    auto completion = open(name, args, kPage, transition == Transition::Standard, false);
    m_observer.didPush(m_routes.last().info,
                       m_routes.size() > 1 ? m_routes[m_routes.size() - 2].info : RouteInfo{});
    // The completion is shared with the route, so the result survives after close() has taken the
    // route off the stack.
    CompletionAwaiter waiting{std::move(completion)};
    co_return co_await waiting;
}

QCoro::Task<QVariant> Navigator::replace(QString name, QVariantMap args, Transition transition) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    // Taken before open(), which makes the new route the current one.
    const RouteInfo old = current();
    auto completion = open(name, args, kPage, transition == Transition::Standard, false);
    if (!old.isNull()) {
        // The new page is on top, so the old one is second from the top: A, B becomes A, B, C, and
        // closing index 1 leaves A, C. Opening first means that a page that cannot be built leaves
        // the old one in place. Whoever awaited the old route gets an empty result.
        const qsizetype below = m_routes.size() - 2;
        close(below, {});
        m_observer.didReplace(m_routes.last().info, old);
    } else {
        m_observer.didPush(m_routes.last().info, {});
    }
    CompletionAwaiter waiting{std::move(completion)};
    co_return co_await waiting;
}

std::shared_ptr<Navigator::Completion> Navigator::openInPlaceOf(const RouteInfo &old, const QString &name,
                                                               const QVariantMap &args, Transition transition,
                                                               bool carryOn) {
    // The old route is checked before anything is built, so a stale one costs no page.
    if (indexOf(old) < 0) throw std::invalid_argument("the route to replace is no longer open");
    auto completion = open(name, args, kPage, transition == Transition::Standard, false);
    // The new route takes the old one's place in the stack.
    const qsizetype at = indexOf(old);
    // With A, B, C open and D replacing A, the stack goes from A, B, C, D to D, A, B, C, and
    // closing index 1 leaves D, B, C. open() has already set the drawing order for the first
    // arrangement; the updateStack() inside close() sets it again for the last.
    m_routes.move(m_routes.size() - 1, at);
    // Carrying on, the old route's wait goes with the new page; what closes is the new page's own.
    if (carryOn) std::swap(m_routes[at].completion, m_routes[at + 1].completion);
    close(at + 1, {});
    m_observer.didReplace(m_routes[at].info, old);
    // After a carry-on this record already holds an empty result, since it was the one closed with
    // the old route. Otherwise it stays pending until the new page closes.
    return completion;
}

QCoro::Task<QVariant> Navigator::replaceRoute(RouteInfo old, QString name, QVariantMap args,
                                              Transition transition) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    CompletionAwaiter waiting{openInPlaceOf(old, name, args, transition, false)};
    co_return co_await waiting;
}

QCoro::Task<QVariant> Navigator::continueRoute(RouteInfo old, QString name, QVariantMap args,
                                               Transition transition) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    // This task therefore ends without waiting for the new page; the result of that page goes to
    // whoever opened the old route.
    CompletionAwaiter waiting{openInPlaceOf(old, name, args, transition, true)};
    co_return co_await waiting;
}

QCoro::Task<QVariant> Navigator::pushAndRemoveUntil(QString name, QVariantMap args,
                                                    Transition transition,
                                                    std::function<bool(const RouteInfo &)> keep) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    auto completion = open(name, args, kPage, transition == Transition::Standard, false);
    const RouteInfo pushed = m_routes.last().info;
    m_observer.didPush(pushed, m_routes.size() > 1 ? m_routes[m_routes.size() - 2].info
                                                   : RouteInfo{});
    // Removes the route just below the new page until `keep` accepts one or the new page is alone.
    // With A, B, C open, pushing D and keeping A closes C, then B, and leaves A, D. A null `keep`
    // clears everything below.
    while (m_routes.size() > 1) {
        const qsizetype below = m_routes.size() - 2;
        const RouteInfo candidate = m_routes[below].info;
        if (keep && keep(candidate)) break;
        close(below, {});
        m_observer.didRemove(candidate, below > 0 ? m_routes[below - 1].info : RouteInfo{});
    }
    CompletionAwaiter waiting{std::move(completion)};
    co_return co_await waiting;
}

QCoro::Task<QVariant> Navigator::showBottomSheet(QString name, QVariantMap args,
                                                 ModalOptions options) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    auto completion = open(name, args, QStringLiteral("sheet"), true, options.barrierDismissible);
    // Index size - 2 exists because open() refuses a sheet on an empty stack; the same holds for
    // showDialog().
    m_observer.didPush(m_routes.last().info, m_routes[m_routes.size() - 2].info);
    CompletionAwaiter waiting{std::move(completion)};
    co_return co_await waiting;
}

QCoro::Task<QVariant> Navigator::showDialog(QString name, QVariantMap args,
                                            ModalOptions options) {
    if (PaymentGate::refusesPage(name)) co_return QVariant();
    auto completion = open(name, args, QStringLiteral("dialog"),
                           options.entrance != ModalOptions::Entrance::None,
                           options.barrierDismissible, entranceName(options.entrance));
    m_observer.didPush(m_routes.last().info, m_routes[m_routes.size() - 2].info);
    CompletionAwaiter waiting{std::move(completion)};
    co_return co_await waiting;
}

bool Navigator::pop(const QVariant &result) {
    if (!canPop()) return false;
    // Copied now, as close() takes the route out of the list before the observer is told.
    const RouteInfo popped = m_routes.last().info;
    close(m_routes.size() - 1, result);
    m_observer.didPop(popped, current());
    return true;
}

// Pops only for an item inside the top route, so a late call from a covered page cannot close what
// lies above it. The empty check is needed: with no routes, "not found" and size - 1 are both -1
// and would compare equal.
bool Navigator::popRouteOf(QObject *item, const QVariant &result) {
    // Visual parents first: the delegates of a view or repeater are not QObject children of it.
    if (m_routes.isEmpty() || indexOfObject(item) != m_routes.size() - 1) return false;
    return pop(result);
}

bool Navigator::closeRoute(const RouteInfo &route, const QVariant &result) {
    const qsizetype index = indexOf(route);
    // The last remaining route cannot be closed this way.
    if (index < 0 || m_routes.size() < 2) return false;
    // The top route goes through pop(), so the observer hears didPop; a route further down is
    // reported as didRemove.
    if (index == m_routes.size() - 1) return pop(result);
    close(index, result);
    m_observer.didRemove(route, index > 0 ? m_routes[index - 1].info : RouteInfo{});
    return true;
}

bool Navigator::requestBack() {
    // The busy overlay holds the window until its work is done.
    if (m_routes.isEmpty() || LoadingOverlay::instance().isShown()) return false;
    // Kept to compare after the page has answered, since its handler can open or close routes.
    const RouteInfo top = m_routes.last().info;
    const std::optional<bool> allowed = askAllowBack(m_routes.last().page);
    // The page may have changed the stack itself while it answered.
    if (current().isNull() || !(current() == top)) return false;
    // A page that defines allowBack() decides alone; the frame's `dismissible` counts only for
    // sheets and dialogs without one.
    if (allowed.has_value()) {
        if (!*allowed) return false;
    } else if (top.kind != kPage) {
        QQuickItem *frame = m_routes.last().frame;
        if (frame && !frame->property("dismissible").toBool()) return false;
    }
    // With a single route left, back belongs to the history handler when one is set, and its
    // answer is returned.
    if (m_routes.size() == 1 && m_historyBack) return m_historyBack();
    return pop();
}

bool Navigator::requestForward() {
    if (m_routes.isEmpty() || LoadingOverlay::instance().isShown() || !m_historyForward) return false;
    // Only the address page itself moves forward; a sheet or page above it stays in charge.
    if (m_routes.size() != 1) return false;
    return m_historyForward();
}

// Either handler may be empty: back then falls through to pop(), and forward input is not
// intercepted.
void Navigator::setHistoryHandlers(std::function<bool()> back, std::function<bool()> forward) {
    m_historyBack = std::move(back);
    m_historyForward = std::move(forward);
}

void Navigator::pushPage(const QString &name, const QVariantMap &args, bool standardTransition) {
    // For callers that need no result: the task is started here and nothing is handed back.
    core::spawn(push(name, args, standardTransition ? Transition::Standard : Transition::None),
                "Navigator::pushPage");
}

void Navigator::replacePage(const QString &name, const QVariantMap &args,
                            bool standardTransition) {
    core::spawn(replace(name, args, standardTransition ? Transition::Standard : Transition::None),
                "Navigator::replacePage");
}

void Navigator::showSheet(const QString &name, const QVariantMap &args) {
    core::spawn(showBottomSheet(name, args), "Navigator::showSheet");
}

void Navigator::restoreFocus() {
    if (!m_routes.isEmpty() && m_routes.last().frame) m_routes.last().frame->forceActiveFocus();
}

bool Navigator::isShown(const QObject *object) const { return indexOfObject(object) >= 0; }

RouteInfo Navigator::routeOf(const QObject *object) const {
    const qsizetype index = indexOfObject(object);
    return index < 0 ? RouteInfo{} : m_routes[index].info;
}

qsizetype Navigator::indexOf(const RouteInfo &route) const {
    if (route.isNull()) return -1;
    for (qsizetype i = 0; i < m_routes.size(); ++i)
        if (m_routes[i].info == route) return i;
    return -1;
}

qsizetype Navigator::indexOfObject(const QObject *object) const {
    while (object) {
        // Checked at every step upwards, so an item deep inside a page resolves to the nearest
        // enclosing route. A visual parent is preferred and the QObject parent is used where there
        // is none.
        for (qsizetype i = 0; i < m_routes.size(); ++i) {
            if (object == m_routes[i].frame || object == m_routes[i].page) return i;
        }
        const auto *item = qobject_cast<const QQuickItem *>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
    return -1;
}

QList<RouteInfo> Navigator::routes() const {
    QList<RouteInfo> infos;
    infos.reserve(m_routes.size());
    for (const Route &route : m_routes) infos.append(route.info);
    return infos;
}

RouteInfo Navigator::current() const {
    return m_routes.isEmpty() ? RouteInfo{} : m_routes.last().info;
}

QQuickItem *Navigator::currentPage() const {
    return m_routes.isEmpty() ? nullptr : m_routes.last().page.data();
}

// Closes from the top down. Pending tasks end with an empty result, and the observer is not told.
void Navigator::reset() {
    while (!m_routes.isEmpty()) close(m_routes.size() - 1, {});
}

std::shared_ptr<Navigator::Completion> Navigator::open(const QString &name,
                                                       const QVariantMap &args,
                                                       const QString &kind, bool animated,
                                                       bool dismissible,
                                                       const QString &entrance) {
    if (!m_host) throw std::logic_error("the navigator has no window to show pages in");
    if (kind != kPage && m_routes.isEmpty())
        throw std::logic_error("a sheet or dialog needs a page below it");
    // Built before the frame, so an unknown or broken page fails with the stack unchanged. The
    // page has no parent until the frame takes it, which is why the failure paths below delete it
    // by hand.
    QQuickItem *page = createPage(name, args);

    QQmlComponent *frameComponent = component(kFrameSource);
    if (!frameComponent->isReady()) {
        delete page;
        throw std::runtime_error("the route frame cannot be built");
    }
    // Creation is split in two so that the properties below are set before the frame's
    // Component.onCompleted runs; set afterwards, it would start with its default kind and
    // animation.
    QObject *created = frameComponent->beginCreate(qmlContext(m_host));
    auto *frame = qobject_cast<QQuickItem *>(created);
    if (!frame) {
        delete created;
        delete page;
        throw std::runtime_error("the route frame cannot be built");
    }
    // close() decides when the frame goes, so the script engine must not collect it. The QObject
    // parent ties its lifetime to the host, and the parent item makes it visible there.
    QQmlEngine::setObjectOwnership(frame, QQmlEngine::CppOwnership);
    frame->setParent(m_host);
    frame->setParentItem(m_host);
    frame->setProperty("kind", kind);
    frame->setProperty("animated", animated);
    frame->setProperty("dismissible", dismissible);
    if (!entrance.isEmpty()) frame->setProperty("entrance", entrance);
    frameComponent->completeCreate();
    // From here the frame owns the page, and deleting the frame deletes both.
    page->setParent(frame);
    frame->setProperty("content", QVariant::fromValue(page));

    Route route;
    route.info.name = name;
    route.info.arguments = args;
    route.info.kind = kind;
    // The counter gives two openings of the same page with the same arguments different ids.
    route.info.id = m_nextId++;
    route.frame = frame;
    route.page = page;
    route.completion = std::make_shared<Completion>();
    m_routes.append(route);
    TRACE("open route", name);

    // The signals are declared in QML and have no C++ member to point to, so they are connected by
    // name.
    connect(frame, SIGNAL(entered()), this, SLOT(onFrameEntered()));
    connect(frame, SIGNAL(dismissRequested()), this, SLOT(onFrameDismissRequested()));
    connect(frame, SIGNAL(backRequested()), this, SLOT(onFrameBackRequested()));
    updateStack();
    return m_routes.last().completion;
}

QQuickItem *Navigator::createPage(const QString &name, const QVariantMap &args) {
    const PageRegistry::Source source = PageRegistry::instance().lookup(name);
    if (source.url.isEmpty()) throw std::invalid_argument("no page named " + name.toStdString());
    QQmlComponent *pageComponent = component(source.url);
    // Qt 6.4 crashes when a component with errors is asked to create.
    if (!pageComponent->isReady())
        throw std::runtime_error("the page " + name.toStdString() + " cannot be built");
    const QVariantMap properties =
        source.standIn ? QVariantMap{{QStringLiteral("routeName"), name}, {QStringLiteral("routeArgs"), args}}
                       : args;
    QObject *object = pageComponent->createWithInitialProperties(properties, qmlContext(m_host));
    // A page must have a visual item as its root; any other object is deleted and reported as a
    // failure.
    auto *page = qobject_cast<QQuickItem *>(object);
    if (!page) {
        for (const auto &error : pageComponent->errors()) qWarning().noquote() << error.toString();
        delete object;
        throw std::runtime_error("the page " + name.toStdString() + " cannot be built");
    }
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

void Navigator::prepare(const QString &name) {
    const PageRegistry::Source source = PageRegistry::instance().lookup(name);
    QQmlEngine *engine = m_host ? qmlEngine(m_host) : nullptr;
    // Unlike createPage(), an unknown name is passed over in silence, as is a page whose component
    // is already cached.
    if (source.url.isEmpty() || !engine || m_components.value(source.url)) return;
    auto *prepared = new QQmlComponent(engine, source.url, QQmlComponent::Asynchronous, engine);
    connect(prepared, &QQmlComponent::statusChanged, prepared, [prepared](QQmlComponent::Status status) {
        // Errors are just logged here; the exception comes when the page is opened and
        // createPage() finds the component not ready.
        if (status != QQmlComponent::Error) return;
        for (const auto &error : prepared->errors()) qWarning().noquote() << error.toString();
    });
    m_components.insert(source.url, prepared);
}

QQmlComponent *Navigator::component(const QUrl &url) {
    QQmlComponent *cached = m_components.value(url);
    // A page still being prepared off the thread: the engine finishes reading it here and now.
    if (cached && cached->isLoading()) {
        // The half-loaded component is given up, and the insert below puts a synchronous one in
        // its place under the same address.
        cached->deleteLater();
        cached = nullptr;
    }
    if (cached) return cached;
    QQmlEngine *engine = qmlEngine(m_host);
    auto *created = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous, engine);
    if (created->isError()) {
        for (const auto &error : created->errors()) qWarning().noquote() << error.toString();
    }
    // A component with errors is cached too, so callers must check isReady() before creating from
    // it.
    m_components.insert(url, created);
    return created;
}

void Navigator::close(qsizetype index, const QVariant &result) {
    // Taken off the list first, so that code reached from the steps below no longer finds this
    // route.
    Route route = m_routes.takeAt(index);
    TRACE("close route", route.info.name);
    if (route.frame) {
        // Disconnected and hidden at once but deleted later, because the call may come from a
        // handler running inside this very page.
        route.frame->disconnect(this);
        route.frame->setVisible(false);
        route.frame->setParentItem(nullptr);
        route.frame->deleteLater();
        releaseClosedPagesSoon(m_host);
    }
    complete(route.completion, result);
    updateStack();
}

void Navigator::complete(const std::shared_ptr<Completion> &completion, const QVariant &result) {
    // The first result stands. An empty QVariant counts as one, so closing without a value still
    // ends the wait.
    if (completion->result) return;
    completion->result = result;
    if (auto waiter = completion->waiter) {
        // Cleared before the resume is queued, so the coroutine is resumed once.
        completion->waiter = nullptr;
        // The awaiting code runs after the navigator has finished the change in hand.
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

// A page that has finished entering now covers the routes below it, so they can be hidden.
void Navigator::onFrameEntered() { updateStack(); }

void Navigator::onFrameDismissRequested() {
    // Dismissing pops without asking allowBack(), whereas a back request from the frame goes
    // through requestBack() and can be refused. A signal from a frame that is not on top is
    // ignored.
    if (!m_routes.isEmpty() && m_routes.last().frame == sender()) pop();
}

void Navigator::onFrameBackRequested() {
    if (!m_routes.isEmpty() && m_routes.last().frame == sender()) requestBack();
}

void Navigator::updateStack() {
    // Routes from the top down are drawn until the first page that has finished entering: it
    // covers everything below it.
    bool covered = false;
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        QQuickItem *frame = m_routes[i].frame;
        if (!frame) continue;
        frame->setZ(qreal(i));
        frame->setVisible(!covered);
        // Sheets and dialogs do not cover. With page A, page B and a sheet, the sheet and B are
        // drawn and A is hidden; while B is still entering, A stays visible beneath it.
        if (m_routes[i].info.kind == kPage && !frame->property("entering").toBool()) covered = true;
    }
    // Focus moves to the top route after every open and close, so keys do not go on to a covered
    // page.
    if (!m_routes.isEmpty() && m_routes.last().frame) m_routes.last().frame->forceActiveFocus();
    emit stackChanged();
}
