#pragma once
#include <chrono>

#include "platform/urllauncher.h"

namespace platform {

// The desktop's default handler for the address (browser, mail program), through xdg-open.
class LinuxUrlLauncher : public UrlLauncher {
public:
    // A handler still running after this long has opened the address and stays with what it
    // started (a browser kept in the foreground).
    static constexpr std::chrono::milliseconds kHandlerGrace{3000};

protected:
    bool open(const QUrl &url) override;
    // False when xdg-open cannot be started or ends with a failure.
    QCoro::Task<bool> openAndConfirm(QUrl url) override;
};

}  // namespace platform
