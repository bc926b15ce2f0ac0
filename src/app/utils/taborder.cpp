/*
 * Changes the stacking order of sibling items, leaving it alone for unrelated ones.
 */
#include "utils/taborder.h"

#include <QQuickItem>

namespace {

// Two items without a parent do not count, although their null parents compare equal.
bool siblings(const QQuickItem *item, const QQuickItem *sibling) {
    return item && sibling && item != sibling && item->parentItem() && item->parentItem() == sibling->parentItem();
}

}  // namespace

void TabOrder::placeAfter(QQuickItem *item, QQuickItem *sibling) {
    if (siblings(item, sibling)) item->stackAfter(sibling);
}

void TabOrder::placeBefore(QQuickItem *item, QQuickItem *sibling) {
    if (siblings(item, sibling)) item->stackBefore(sibling);
}
