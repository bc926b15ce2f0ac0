#pragma once
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <functional>

class QQuickWindow;

// Runs a step once after the window's next frame, so that a page is on screen (in its loading
// state) before its first load starts. Steps run in the order they were registered. A step whose
// context object is gone by then is dropped. When the context is in no window that can draw (a
// state without a page, a window not shown), the step runs on the next turn of the event loop.
//
// From C++:  FirstFrame::after(this, [this] { spawn(load(1), "GenreList"); });
// From QML:  Component.onCompleted: FirstFrame.after(page, () => state.start())
class FirstFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FirstFrame &instance();
    static FirstFrame *create(QQmlEngine *, QJSEngine *);

    static void after(QObject *context, std::function<void()> step);
    Q_INVOKABLE void after(QObject *context, const QJSValue &step);

private:
    struct Step {
        enum State { New, Waiting, Due };
        QPointer<QObject> context;
        std::function<void()> run;
        State state = New;
        QObject *window = nullptr;  // the window whose frame a waiting step waits for (identity only)
    };

    explicit FirstFrame(QObject *parent = nullptr) : QObject(parent) {}
    void add(QObject *context, std::function<void()> step);
    // Finds the window of each new step: runs it now, or waits for that window's frame.
    void place();
    void watch(QQuickWindow *window);
    void frameDrawn(const QObject *window);
    // Runs the steps that are due, in registration order.
    void runDue();

    QList<Step> m_steps;
    QList<const QObject *> m_watched;
    bool m_placing = false;
};
