#pragma once
#include <QUrl>

namespace app {
// Address of the application's root QML item inside the library's resources.
QUrl mainQmlUrl();

// Reads the interface texts from the data folder and picks the language to start with.
// False when the English texts cannot be read.
bool loadInterfaceTexts();
}  // namespace app
