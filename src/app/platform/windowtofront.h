#pragma once

namespace platform {

// Brings the application's window in front of the others and gives it the focus.
class WindowToFront {
public:
    virtual ~WindowToFront() = default;
    virtual void activate() = 0;
};

}  // namespace platform
