#include "utils/firstframe.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "core/trace.h"

namespace {
QQuickWindow *windowOf(QObject *object) {
    for (; object; object = object->parent()) {
        if (auto *window = qobject_cast<QQuickWindow *>(object)) return window;
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            if (item->window()) return item->window();
            // An item that is not placed yet may already have a visual parent with a window.
            for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem())
                if (parent->window()) return parent->window();
        }
    }
    return nullptr;
}
}  // namespace

FirstFrame &FirstFrame::instance() {
    static FirstFrame *helper = new FirstFrame;
    return *helper;
}

FirstFrame *FirstFrame::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void FirstFrame::after(QObject *context, std::function<void()> step) {
    instance().add(context, std::move(step));
}

void FirstFrame::after(QObject *context, const QJSValue &step) {
    if (!step.isCallable()) {
        qWarning("FirstFrame.after needs a function");
        return;
    }
    add(context, [step]() mutable {
        const QJSValue result = step.call();
        if (result.isError())
            qWarning().noquote() << "a step after the first frame failed:" << result.toString();
    });
}

void FirstFrame::add(QObject *context, std::function<void()> step) {
    m_steps.append(Step{context, std::move(step), Step::New, {}});
    // The page is usually not in its window yet when it registers (a route places it after it
    // is built), so the window is looked for on the next turn of the event loop.
    if (!m_placing) {
        m_placing = true;
        QMetaObject::invokeMethod(this, &FirstFrame::place, Qt::QueuedConnection);
    }
}

void FirstFrame::place() {
    m_placing = false;
    for (Step &step : m_steps) {
        if (step.state != Step::New) continue;
        QQuickWindow *window = step.context ? windowOf(step.context) : nullptr;
        // A shown window draws its first frame as soon as the platform exposes it.
        if (!window || !window->isVisible()) {
            step.state = Step::Due;  // nothing will be drawn for it
            continue;
        }
        step.state = Step::Waiting;
        step.window = window;
        watch(window);
        window->update();
    }
    runDue();
}

void FirstFrame::watch(QQuickWindow *window) {
    if (m_watched.contains(window)) return;
    m_watched.append(window);
    const QObject *identity = window;
    // frameSwapped comes from the render thread when rendering is threaded.
    connect(window, &QQuickWindow::frameSwapped, this, [this, identity] { frameDrawn(identity); },
            Qt::QueuedConnection);
    // A window that is hidden or closes draws no more frames: its steps run then.
    connect(window, &QWindow::visibleChanged, this, [this, identity](bool visible) {
        if (!visible) frameDrawn(identity);
    });
    connect(window, &QObject::destroyed, this, [this, identity] {
        m_watched.removeAll(identity);
        frameDrawn(identity);
    });
}

void FirstFrame::frameDrawn(const QObject *window) {
    for (Step &step : m_steps)
        if (step.state == Step::Waiting && step.window == window) step.state = Step::Due;
    runDue();
}

void FirstFrame::runDue() {
    QList<Step> due;
    for (qsizetype i = 0; i < m_steps.size();) {
        if (m_steps[i].state == Step::Due) due.append(m_steps.takeAt(i));
        else ++i;
    }
    // A step may register further steps; they wait for a frame of their own.
    for (Step &step : due) {
        if (step.context) step.run();
    }
}
