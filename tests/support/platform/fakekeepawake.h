#pragma once
#include "platform/keepawake.h"

namespace platform {

// Test stand-in; with `failing` set it cannot switch on, as without a session bus.
class FakeKeepAwake : public KeepAwake {
public:
    bool failing = false;
    bool enable(bool on) override {
        if (on && failing) return false;
        m_on = on;
        return true;
    }
    bool isEnabled() const override { return m_on; }

private:
    bool m_on = false;
};

}  // namespace platform
