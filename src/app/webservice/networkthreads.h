#pragma once
// The threads the network managers keep their connections on. A manager waits for its thread to
// finish when it is destroyed, but the thread is still on its way out of the process for a moment
// after that; a process that exits under it meets the network stack's globals half torn down (a
// crash at exit, seen on a busy machine).
#include <chrono>

namespace NetworkThreads {

// The network-manager threads of this process that have not left it yet (counted on Linux,
// where Qt names them; 0 elsewhere).
int running();

// Waits until none is left, at most `bound`; answers how many are still there.
int awaitGone(std::chrono::milliseconds bound);

// How long an exit waits for them: as long as a manager itself waits for its thread to finish.
inline constexpr std::chrono::milliseconds kExitBound{5000};

// Declared before the application object, it outlives that object and the managers it owns, and
// waits for their threads to have left before the process goes on to exit.
class GoneBeforeExit {
public:
    GoneBeforeExit() = default;
    GoneBeforeExit(const GoneBeforeExit &) = delete;
    GoneBeforeExit &operator=(const GoneBeforeExit &) = delete;
    ~GoneBeforeExit() { awaitGone(kExitBound); }
};

}  // namespace NetworkThreads
