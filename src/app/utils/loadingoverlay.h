#pragma once
#include <QObject>
#include <QtQml/qqml.h>

// The process-wide busy overlay: while shown, the busy view covers the whole window and takes
// every tap and key. Shows are not counted: a second show while shown is ignored and one hide
// removes the overlay.
class LoadingOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
public:
    static LoadingOverlay &instance();
    static LoadingOverlay *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    bool isShown() const { return m_shown; }

signals:
    void shownChanged();

private:
    explicit LoadingOverlay(QObject *parent = nullptr) : QObject(parent) {}
    bool m_shown = false;
};
