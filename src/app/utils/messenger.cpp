/*
 * Shows short messages to the viewer, either as a snack bar, where the newest wins, or as toasts,
 * which wait their turn in a queue. What shows is held as a map, an empty map means nothing shows,
 * and a change signal follows every change. One single-shot timer takes the snack bar away; the
 * other ends a toast and brings up the next. Both kinds draw their serials from one counter.
 */
#include "utils/messenger.h"

#include <QJSEngine>

#include "core/trace.h"

Messenger::Messenger(QObject *parent) : QObject(parent) {
    m_snackBarTimer = new core::ClockTimer(this);
    m_snackBarTimer->setSingleShot(true);
    connect(m_snackBarTimer, &core::ClockTimer::timeout, this, &Messenger::hideSnackbar);
    m_toastTimer = new core::ClockTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &core::ClockTimer::timeout, this, [this] {
        m_toast.clear();
        emit toastChanged();
        showNextToast();
    });
}

Messenger &Messenger::instance() {
    static Messenger *messenger = new Messenger;
    return *messenger;
}

Messenger *Messenger::create(QQmlEngine *, QJSEngine *) {
    // Without this the QML engine would own the singleton and delete it while C++ callers still
    // use it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

QColor Messenger::snackBarColor(const QString &kind) {
    if (kind == QLatin1String("fail")) return QColor::fromRgba(0xFFDE323E);
    if (kind == QLatin1String("warning")) return QColor::fromRgba(0xFFFFA500);
    if (kind == QLatin1String("info")) return QColor::fromRgba(0xFF0096FF);
    if (kind == QLatin1String("success")) return QColor::fromRgba(0xFF007C60);
    return QColor::fromRgba(0xFF792BEC);
}

void Messenger::showSnackbar(const QString &kind, const QString &message, bool translate) {
    TRACE("snack bar", kind);
    m_snackBar = QVariantMap{{QStringLiteral("kind"), kind},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("translate"), translate},
                             {QStringLiteral("color"), snackBarColor(kind)},
                             {QStringLiteral("serial"), ++m_serial}};
    m_snackBarTimer->start(kSnackBarTime);
    emit snackBarChanged();
}

int Messenger::showLastingSnackbar(const QString &kind, const QString &message, bool translate) {
    showSnackbar(kind, message, translate);
    // showSnackbar() has just started the timer; a later ordinary snack bar starts it again.
    m_snackBarTimer->stop();
    return m_serial;
}

void Messenger::hideSnackbarOf(int serial) {
    // With no bar showing the map yields serial 0, which no bar has, as counting starts at 1.
    if (m_snackBar.value(QStringLiteral("serial")).toInt() == serial) hideSnackbar();
}

void Messenger::hideSnackbar() {
    m_snackBarTimer->stop();
    if (m_snackBar.isEmpty()) return;
    m_snackBar.clear();
    emit snackBarChanged();
}

void Messenger::showToast(const QString &message) { showToast(message, QString()); }

void Messenger::showToast(const QString &message, const QString &detail) {
    m_toastQueue.enqueue({message, detail});
    // Of three toasts sent at once the first shows now; the timer brings the others after 2 and 4
    // seconds.
    if (m_toast.isEmpty()) showNextToast();
}

void Messenger::showNextToast() {
    if (m_toastQueue.isEmpty()) return;
    const auto [message, detail] = m_toastQueue.dequeue();
    m_toast = QVariantMap{{QStringLiteral("message"), message},
                          {QStringLiteral("detail"), detail},
                          {QStringLiteral("serial"), ++m_serial}};
    m_toastTimer->start(kToastTime);
    emit toastChanged();
}

void Messenger::clear() {
    m_toastQueue.clear();
    m_toastTimer->stop();
    if (!m_toast.isEmpty()) {
        m_toast.clear();
        emit toastChanged();
    }
    hideSnackbar();
}
