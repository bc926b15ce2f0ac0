#pragma once
#include <gtest/gtest.h>

#include "core/trace.h"

namespace testsupport {
// Trace lines exist in debug builds only; release builds compile every trace site out.
#ifdef VELMORA_NO_TRACE
inline constexpr bool kTraceBuilt = false;
#else
inline constexpr bool kTraceBuilt = true;
#endif
}  // namespace testsupport

// A check that a trace line is written holds only where the trace is built: elsewhere the test
// says so and stops. Checks that something is never logged hold in every build and come before.
#define SKIP_WHERE_TRACE_IS_COMPILED_OUT()                                                   \
    do {                                                                                     \
        if (!::testsupport::kTraceBuilt)                                                     \
            GTEST_SKIP() << "this build has no trace lines (they are compiled out outside "  \
                            "debug builds)";                                                 \
    } while (false)
