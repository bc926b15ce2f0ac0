#pragma once
#include "platform/screencapture.h"

namespace platform {

// Test stand-in: counts the requests and answers as told.
class FakeScreenCapture : public ScreenCapture {
public:
    int requests = 0;
    bool supported = false;
    bool protect() override {
        ++requests;
        return supported;
    }
};

}  // namespace platform
