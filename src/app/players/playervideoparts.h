#pragma once
// What the files of the player page share and nothing else needs.
#include <QUrl>
#include <optional>

namespace playervideo {

// A stream's address, as opposed to a file the page plays from the disk.
inline bool isWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

// How the window was shown (a QWindow::Visibility) before the play whose next episode is
// opening: the new page takes it as its own, so leaving any episode restores the window.
inline std::optional<int> &windowBeforeHandedOn() {
    static std::optional<int> before;
    return before;
}

}  // namespace playervideo
