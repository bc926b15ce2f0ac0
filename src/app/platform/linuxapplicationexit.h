#pragma once
#include "platform/applicationexit.h"

namespace platform {

// Leaves the event loop with status 0 once the current event has been handled.
class LinuxApplicationExit : public ApplicationExit {
public:
    void exit() override;
};

}  // namespace platform
