/*
 * Filters the argument list in place in one pass, keeping the order of what stays.
 */
#include "routerflags.h"

RouterFlags RouterFlags::take(QStringList &arguments) {
    static const QString routerFlag = QStringLiteral("--router");
    static const QString initialPrefix = QStringLiteral("--initial-route=");
    RouterFlags flags;
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (*it == routerFlag) {
            flags.router = true;
        } else if (it->startsWith(initialPrefix)) {
            // The last one wins: /a, then /b, gives /b.
            flags.initialRoute = it->mid(initialPrefix.size());
        } else {
            ++it;
            continue;
        }
        // erase() returns the following element, so only the kept branch advances.
        it = arguments.erase(it);
    }
    return flags;
}
