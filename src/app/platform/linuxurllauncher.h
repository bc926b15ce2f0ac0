#pragma once
#include "platform/urllauncher.h"

namespace platform {

// The desktop's default handler for the address (browser, mail program).
class LinuxUrlLauncher : public UrlLauncher {
protected:
    bool open(const QUrl &url) override;
};

}  // namespace platform
