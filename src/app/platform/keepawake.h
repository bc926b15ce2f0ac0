#pragma once

namespace platform {

// Keeps the display from dimming or sleeping while the application runs.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    // False when the platform cannot do it; nothing else changes then.
    virtual bool enable(bool on) = 0;
    virtual bool isEnabled() const = 0;
};

}  // namespace platform
