#pragma once
#include "platform/windowtofront.h"

namespace platform {

// Test stand-in: counts the requests.
class FakeWindowToFront : public WindowToFront {
public:
    int activations = 0;
    void activate() override { ++activations; }
};

}  // namespace platform
