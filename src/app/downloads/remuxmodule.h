#pragma once
// The stream copy behind a download's playable copy, done by the media libraries. Those libraries
// (and the codec libraries they pull in) are large and only this copy needs them, so the copy lives
// in a module of its own, loaded with the first copy rather than with every start.
#include <atomic>
#include <cstdint>

struct RemuxJob {
    const char *input = nullptr;   // the stored file
    const char *part = nullptr;    // written while copying; removed when the copy fails
    const char *output = nullptr;  // the part takes this name once the copy is whole
    const char *key = nullptr;     // hexadecimal decryption key; never logged
    const std::atomic<bool> *cancelled = nullptr;
    // Called on the copying thread with each packet's time and the input's duration (both 0 when
    // unknown).
    void (*position)(void *context, std::int64_t processedMs, std::int64_t durationUs) = nullptr;
    void *context = nullptr;
    char error[256] = {};  // why the copy failed, when it did
};

// The module's one entry point: copies `job->input` into `job->output`; false with `job->error` set
// when it could not.
using RemuxFunction = bool (*)(RemuxJob *job);
inline constexpr char kRemuxModule[] = "libvelmoraremux.so";
inline constexpr char kRemuxEntry[] = "velmora_remux";
