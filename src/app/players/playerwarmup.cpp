#include "players/playerwarmup.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThreadPool>

#include <dlfcn.h>

#include "utils/navigator.h"

namespace {

// The media library's plugins a play of a network stream loads: source, type finding, demuxers,
// parsers, decoders, converters and the sound chain. In a process of this size loading one is
// mostly the dynamic linker resolving its symbols, which adds up to about a tenth of a second
// between the click and the first frame. Names the installed library lacks are passed over.
constexpr const char *kPlaybackPlugins[] = {
    "coreelements", "playback",     "typefindfunctions", "soup",          "isomp4",
    "hls",          "adaptivedemux2", "libav",          "videoparsersbad", "audioparsers",
    "volume",       "audioconvert", "audioresample",     "autodetect",    "videoconvertscale",
    "videoconvert", "videoscale",
};

// Off the interface thread. The media library is already in the process (the media backend
// loaded it); it is reached by name so that the client does not link it for this alone.
void loadPlaybackPlugins() {
    void *library = dlopen("libgstreamer-1.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return;
    using LoadByName = void *(*)(const char *);
    using Unref = void (*)(void *);
    const auto load = reinterpret_cast<LoadByName>(dlsym(library, "gst_plugin_load_by_name"));
    const auto unref = reinterpret_cast<Unref>(dlsym(library, "gst_object_unref"));
    if (load && unref)
        for (const char *name : kPlaybackPlugins)
            if (void *plugin = load(name)) unref(plugin);
    dlclose(library);
}

}  // namespace

namespace PlayerWarmup {

void prepare() {
    // The page belongs to the navigator's engine, which keeps it once read; the media library's
    // readiness belongs to the process.
    Navigator::instance().prepare(QStringLiteral("PlayerVideo"));
    static bool done = false;
    if (done) return;
    done = true;
    // The first question to the media backend loads it and lists the sound devices; a player
    // made and dropped builds its pipeline's elements once.
    QMediaDevices::defaultAudioOutput();
    { QMediaPlayer player; }
    QThreadPool::globalInstance()->start(loadPlaybackPlugins);
}

}  // namespace PlayerWarmup
