#pragma once
#include <QColor>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <chrono>
#include <utility>

#include "core/clock.h"

// The window's messenger: the snack bar at the bottom of the window and the toast at its top.
// One snack bar shows at a time; a new one replaces the one on screen at once and then stays for
// its full time. Toasts queue, so that none is lost, and each shows for its time in turn.
class Messenger : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // {kind, message, translate, color, serial}; empty while no snack bar shows.
    Q_PROPERTY(QVariantMap snackBar READ snackBar NOTIFY snackBarChanged)
    // {message, detail, serial}; empty while no toast shows. The detail is the interface-text key
    // of a second, smaller line under the message (empty for most toasts).
    Q_PROPERTY(QVariantMap toast READ toast NOTIFY toastChanged)
public:
    static constexpr std::chrono::milliseconds kSnackBarTime{2000};
    static constexpr std::chrono::milliseconds kToastTime{2000};

    static Messenger &instance();
    static Messenger *create(QQmlEngine *, QJSEngine *);

    // The fill colour of a snack bar of `kind`; the comparison is exact, any other kind (the
    // empty one included) gives the neutral colour.
    static QColor snackBarColor(const QString &kind);

    // Shows `message` in a snack bar of `kind`; with `translate` the message is an
    // interface-text key.
    Q_INVOKABLE void showSnackbar(const QString &kind, const QString &message, bool translate);
    // The same, but it stays until it is hidden or replaced: for a message that waits for the
    // viewer's next step. Answers the snack bar's serial for hideSnackbarOf.
    int showLastingSnackbar(const QString &kind, const QString &message, bool translate);
    Q_INVOKABLE void hideSnackbar();
    // Hides the snack bar of `serial` if it is still the one on screen.
    void hideSnackbarOf(int serial);
    Q_INVOKABLE void showToast(const QString &message);
    // A toast whose message is a title and whose detail, an interface-text key, says more.
    void showToast(const QString &message, const QString &detailKey);

    QVariantMap snackBar() const { return m_snackBar; }
    QVariantMap toast() const { return m_toast; }
    int pendingToasts() const { return int(m_toastQueue.size()); }

    // Drops what shows and what waits (tests, window teardown).
    void clear();

signals:
    void snackBarChanged();
    void toastChanged();

private:
    explicit Messenger(QObject *parent = nullptr);
    void showNextToast();

    QVariantMap m_snackBar;
    QVariantMap m_toast;
    QQueue<std::pair<QString, QString>> m_toastQueue;
    core::ClockTimer *m_snackBarTimer = nullptr;
    core::ClockTimer *m_toastTimer = nullptr;
    int m_serial = 0;
};
