#pragma once
#include <QByteArray>
#include <QString>

namespace testsupport {
// How long a test waits for something that should happen. Generous on purpose: a wait ends as
// soon as its condition holds, and a sanitized build sharing two cores with seven other tests can
// spend seconds on one first frame of a real window.
inline constexpr int kWaitMs = 20000;
// Bytes of tests/fixtures/<name>.
QByteArray fixture(const QString &name);
// A folder private to this test process, removed at exit (VELMORA_HOME points here).
QString testHome();
}  // namespace testsupport
