#pragma once
#include "platform/screencapture.h"

namespace platform {

// Neither X11 nor Wayland lets a window keep itself out of a capture: the protection is not
// supported here. Asking says so in the log once and changes nothing.
class LinuxScreenCapture : public ScreenCapture {
public:
    bool protect() override;

private:
    bool m_logged = false;
};

}  // namespace platform
