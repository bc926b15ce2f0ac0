/*
 * Declares the desktop service that brings the application's windows forward.
 */
#pragma once
#include "platform/windowtofront.h"

namespace platform {

class LinuxWindowToFront : public WindowToFront {
public:
    void activate() override;
};

}  // namespace platform
