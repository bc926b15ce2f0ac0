#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QQuickItem;

namespace testsupport {
// How long a test waits for something that should happen. Generous on purpose: a wait ends as
// soon as its condition holds, and a sanitized build sharing two cores with seven other tests can
// spend seconds on one first frame of a real window.
inline constexpr int kWaitMs = 20000;
// Bytes of tests/fixtures/<name>.
QByteArray fixture(const QString &name);
// A folder private to this test process, removed at exit (VELMORA_HOME points here).
QString testHome();

// Runs the event loop, objects let go of with deleteLater included, until `done` holds or `ms`
// pass; true when it held.
bool waitUntil(const std::function<bool()> &done, int ms = kWaitMs);
// Runs the event loop for `ms`, for checks that something did not happen in that time.
void settle(int ms = 50);
// The first item named `name` in the tree under `root` (itself included), or null.
QQuickItem *findItem(QQuickItem *root, const QString &name);
// The message of the last toast, and "kind:message" of the last snack bar.
QString lastToast();
QString lastSnack();
}  // namespace testsupport
