#pragma once
#include <QString>
#include <QUrl>
#include <optional>

namespace app {
// Address of the application's root QML item inside the library's resources.
QUrl mainQmlUrl();

// Reads the interface texts from the data folder and picks the language to start with.
// False when the English texts cannot be read.
bool loadInterfaceTexts();

// The entry step that failed, and why.
struct StartupFailure {
    QString step;
    QString reason;
};

// What must exist before the first screen, in order: the local store in the application's data
// folder with the guest's downloads box open, then the interface texts. Stops at the first step
// that fails and names it; the program then ends instead of showing an empty window.
std::optional<StartupFailure> prepareStartup();
}  // namespace app
