/*
 * Hashes and prints a menu entry, taking the action by its address in both cases, in line with the
 * header's rule that entries match only when they share one action.
 */
#include "model/optionitem.h"

#include <QHash>

namespace {
// Tests the shared pointer alone, so an action that wraps an empty function still prints as an
// address.
QString actionText(const OptionItem::Action &action) {
    if (!action) return QStringLiteral("null");
    // Base 16 without padding: address 255 gives "Action@0xff".
    return QStringLiteral("Action@0x%1").arg(quintptr(action.get()), 0, 16);
}
}  // namespace

// Hashes the same four members that equality compares, so equal entries get equal hashes. An
// absent subtitle contributes 0, which leaves an XOR unchanged.
size_t OptionItem::hashCode() const {
    return qHash(quintptr(onTap.get())) ^ qHash(iconData) ^ qHash(title) ^ (subtitle ? qHash(*subtitle) : 0);
}

// All four texts go into a single arg call, which fills the markers in one pass, so a title that
// contains "%4" is printed as it stands.
QString OptionItem::toString() const {
    return QStringLiteral("OptionItem(onTap: %1, iconData: %2, title: %3, subtitle: %4)")
        .arg(actionText(onTap), iconData, title, subtitle ? *subtitle : QStringLiteral("null"));
}
