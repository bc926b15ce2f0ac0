#pragma once
#include "platform/applicationexit.h"

namespace platform {

// Test stand-in: counts the requests.
class FakeApplicationExit : public ApplicationExit {
public:
    int exits = 0;
    void exit() override { ++exits; }
};

}  // namespace platform
