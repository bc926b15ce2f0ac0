#pragma once
#include <QString>
#include <functional>

namespace platform {

// The speech recogniser of the desktop. One serves the whole process.
class Speech {
public:
    using ResultHandler = std::function<void(const QString &words)>;

    virtual ~Speech() = default;
    // Whether a recogniser can be used.
    virtual bool initialize() = 0;
    // Starts listening; each recognition result goes to `onResult` until stop(). False when
    // listening could not start (no recogniser, no microphone).
    virtual bool listen(ResultHandler onResult) = 0;
    virtual void stop() = 0;
};

}  // namespace platform
