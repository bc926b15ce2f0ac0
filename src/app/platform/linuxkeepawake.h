#pragma once
#include "platform/keepawake.h"

namespace platform {

// Asks the desktop's screen saver (org.freedesktop.ScreenSaver on the session bus) to stay off.
class LinuxKeepAwake : public KeepAwake {
public:
    ~LinuxKeepAwake() override;
    bool enable(bool on) override;
    bool isEnabled() const override { return m_cookie != 0; }

private:
    unsigned int m_cookie = 0;
};

}  // namespace platform
