#include "platform/linuxurllauncher.h"

#include <QDesktopServices>

namespace platform {

bool LinuxUrlLauncher::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

}  // namespace platform
