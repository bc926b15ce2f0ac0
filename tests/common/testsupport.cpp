/*
 * Drives a QML screen from a test with mouse, wheel and key events, and reads back what it shows.
 * Items are found by object name in the visual tree, and their positions are turned into scene
 * points for the window that gets the event. Waits keep the event loop running, so the screen goes
 * on working meanwhile. Input to an item without a window throws, while a lookup that finds
 * nothing returns null or an empty list.
 */
#include "common/testsupport.h"
#include "common/viewerinput.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QVariantMap>
#include <QtTest/QTest>
#include <stdexcept>

#include "utils/messenger.h"
#include "utils/navigator.h"

namespace testsupport {

QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(VELMORA_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll();
}

QString testHome() { return qEnvironmentVariable("VELMORA_HOME"); }

// `done` is called again and again until it holds, so it must bear repetition; false means the
// time ran out.
bool waitUntil(const std::function<bool()> &done, int ms) { return QTest::qWaitFor(done, ms); }

void settle(int ms) { QTest::qWait(ms); }

// Depth first, parents before children, and without regard to visibility: a hidden item that comes
// earlier wins over a shown one.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name)) return found;
    return nullptr;
}

namespace {
QPoint scenePoint(QQuickItem *item, QPointF at) {
    // One negative coordinate is enough to mean the centre: (-1, 5) on a 200 by 100 item gives
    // (100, 50).
    if (at.x() < 0 || at.y() < 0) at = QPointF(item->width() / 2, item->height() / 2);
    return item->mapToScene(at).toPoint();
}
}  // namespace

// The event goes to the window, so an item lying over that point gets the click instead.
void click(QQuickItem *item, QPointF at) {
    if (!item || !item->window()) throw std::runtime_error("click: the item is in no window");
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, scenePoint(item, at));
}

// True says only that the button was clicked; the caller still has to wait for the sign-in to
// finish.
bool signInWithGoogle() {
    Navigator &nav = Navigator::instance();
    if (!waitUntil([&] { return nav.current().name == QLatin1String("LoginSocial"); })) return false;
    QQuickItem *google = nullptr;
    // Looked up afresh on each try, as the page may still be building. Without a width the button
    // is not laid out and its centre would be wrong.
    if (!waitUntil([&] {
            google = findItem(nav.currentPage(), QStringLiteral("googleButton"));
            return google && google->isVisible() && google->width() > 0;
        }))
        return false;
    click(google);
    return true;
}

namespace {
void sendWheel(QQuickItem *item, QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPointF at, ulong timestamp) {
    if (!item || !item->window()) throw std::runtime_error("wheel: the item is in no window");
    QQuickWindow *window = item->window();
    const QPoint local = scenePoint(item, at);
    // The pointer rests there first, as a viewer's does before turning the wheel.
    QTest::mouseMove(window, local);
    QWheelEvent event(local, window->mapToGlobal(local), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}
}  // namespace

// Every event sent this way carries time 0, which suits a single turn; use wheelNotches for
// several in a row.
void wheel(QQuickItem *item, QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPointF at) {
    sendWheel(item, angleDelta, modifiers, at, 0);
}

void wheelNotches(QQuickItem *item, int notches, QPointF at) {
    // A Flickable reads the speed of the turn from the events' times: events that all carry the
    // same time move it a few notches' worth and then no more.
    static ulong timestamp = 0;
    // The clock runs on between calls: three notches at first carry 60, 120 and 180, and the next
    // call starts at 240. A positive count sends -120 a notch, towards the end of the content.
    for (int i = 0; i < std::abs(notches); ++i) {
        timestamp += 60;
        sendWheel(item, QPoint(0, notches < 0 ? 120 : -120), Qt::NoModifier, at, timestamp);
    }
}

void typeText(QWindow *window, const QString &text) {
    // Only Latin-1 text can be typed, since toLatin1() gives 0 for other characters.
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

QString lastToast() { return Messenger::instance().toast().value(QStringLiteral("message")).toString(); }

QString lastSnack() {
    const QVariantMap snack = Messenger::instance().snackBar();
    return snack.value(QStringLiteral("kind")).toString() + QLatin1Char(':') +
           snack.value(QStringLiteral("message")).toString();
}

QList<QQuickItem *> shownItems(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> out;
    if (!root || !root->isVisible()) return out;
    if (root->objectName() == name) out << root;
    for (QQuickItem *child : root->childItems()) out << shownItems(child, name);
    // Sorted from top to bottom on the scene; the order of items at the same height is not
    // defined.
    std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return out;
}

QList<QQuickItem *> overlayShown(QQuickItem *page) {
    QList<QQuickItem *> shown;
    QQuickWindow *window = page ? page->window() : nullptr;
    if (!window) return shown;
    // Qt Quick Controls puts popups in an overlay beside the page under the window's content item,
    // so a search from the page would not meet them.
    for (QQuickItem *layer : window->contentItem()->childItems())
        if (QByteArray(layer->metaObject()->className()) == "QQuickOverlay")
            for (QQuickItem *item : layer->childItems())
                if (item->isVisible() && item->width() > 0 && item->height() > 0) shown << item;
    return shown;
}

}  // namespace testsupport
