#pragma once
#include "platform/speech.h"

namespace platform {

// No speech recogniser ships with the desktop build: speech is reported unavailable and
// listening never starts.
class LinuxSpeech : public Speech {
public:
    bool initialize() override { return false; }
    bool listen(ResultHandler) override { return false; }
    void stop() override {}
};

}  // namespace platform
