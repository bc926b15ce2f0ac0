#pragma once
#include <QUrl>

namespace app {
// Address of the application's root QML item inside the library's resources.
QUrl mainQmlUrl();
}  // namespace app
