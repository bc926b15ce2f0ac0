#pragma once
// What the files of the player page share and nothing else needs.
#include <QUrl>

namespace playervideo {

// A stream's address, as opposed to a file the page plays from the disk.
inline bool isWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

}  // namespace playervideo
