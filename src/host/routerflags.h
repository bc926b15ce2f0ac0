#pragma once
#include <QString>
#include <QStringList>

// The browser-layout mode of the command line: `--router` opens pages by address, and
// `--initial-route=/path` names the first address (the default route when absent).
struct RouterFlags {
    bool router = false;
    QString initialRoute;

    // Takes both flags out of `arguments` (so they never reach link handling) and returns them.
    static RouterFlags take(QStringList &arguments);
};
