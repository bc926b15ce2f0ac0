#pragma once
#include <QByteArray>
#include <QString>

namespace testsupport {
// Bytes of tests/fixtures/<name>.
QByteArray fixture(const QString &name);
// A folder private to this test process, removed at exit (VELMORA_HOME points here).
QString testHome();
}  // namespace testsupport
