#include "main/approot.h"

namespace app {
QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")); }
}  // namespace app
