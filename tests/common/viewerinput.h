#pragma once
// Input as the viewer gives it: real mouse and wheel events at an item's place on its window, so
// that what a test drives is what the window's own delivery reaches (handlers, stacking, grabs).
#include <QList>
#include <QPoint>
#include <QPointF>
#include <Qt>

class QQuickItem;
class QString;
class QWindow;

namespace testsupport {
// A left click where the viewer would click `item`: at `at` in its own coordinates, its centre
// by default. The item must be in a window.
void click(QQuickItem *item, QPointF at = {-1, -1});
// A wheel turn over `item` (at its centre by default): `angleDelta` in eighths of a degree, 120
// a notch; y up, x to the left, as a mouse gives them.
void wheel(QQuickItem *item, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPointF at = {-1, -1});
// `notches` turns of the wheel over `item` as a viewer's hand gives them, one after another in
// time: down the page for a positive count, up for a negative one.
void wheelNotches(QQuickItem *item, int notches, QPointF at = {-1, -1});
// The viewer, sent to the sign-in page, presses its Google button once it is laid out. False when
// the sign-in page or its button never came.
bool signInWithGoogle();
// Types `text` key by key into the window's focused item.
void typeText(QWindow *window, const QString &text);
// The visible items named `name` under `root`, top to bottom as the viewer sees them.
QList<QQuickItem *> shownItems(QQuickItem *root, const QString &name);
// What Qt Quick shows over the pages of `page`'s window (popups, its own file dialog).
QList<QQuickItem *> overlayShown(QQuickItem *page);
}  // namespace testsupport
