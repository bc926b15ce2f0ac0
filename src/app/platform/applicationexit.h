#pragma once

namespace platform {

// Ends the application the way the platform expects an application to close itself.
class ApplicationExit {
public:
    virtual ~ApplicationExit() = default;
    virtual void exit() = 0;
};

}  // namespace platform
