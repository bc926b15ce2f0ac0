#pragma once

namespace platform {

// Keeps the window's content out of screenshots and screen recordings.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Switches the protection on; false when the platform cannot do it.
    virtual bool protect() = 0;
};

}  // namespace platform
