/*
 * Remembers the last requested state and reports success without touching the display, so
 * isEnabled() echoes enable().
 */
#pragma once
#include "platform/keepawake.h"

namespace platform {

// Test stand-in.
class FakeKeepAwake : public KeepAwake {
public:
    bool enable(bool on) override {
        m_on = on;
        return true;
    }
    bool isEnabled() const override { return m_on; }

private:
    bool m_on = false;
};

}  // namespace platform
