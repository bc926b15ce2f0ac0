#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A platform service could not do what was asked (no device, no storage, no session bus).
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string &what) : std::runtime_error(what) {}
};

}  // namespace platform
