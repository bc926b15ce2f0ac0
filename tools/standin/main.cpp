// velmora-standin: the stand-in backend as a program.
//   velmora-standin --port N --data DIR
// Prints its address on the first line of standard output and serves until interrupted.
//   velmora-standin --prepare-media [--data DIR]
// Makes the generated video files in the data folder and exits (a test run does it once, before
// the tests that play them).
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media.h"
#include "standin/server.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr,
                 "usage: velmora-standin [--port N] [--data DIR] [--no-video-warmup] [--set KEY=VALUE]...\n"
                 "                       [--push-credentials FILE]\n"
                 "       velmora-standin --prepare-media [--data DIR]\n");
    return 2;
}
}  // namespace

int main(int argc, char **argv) {
    int port = 0;
    std::string data;
    bool warmup = true;
    bool prepareOnly = false;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string pushCredentials;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char *end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || p < 0 || p > 65535) return usage();
            port = static_cast<int>(p);
        } else if (arg == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (arg == "--push-credentials" && i + 1 < argc) {
            // Where to write a service-account file the client can mint push tokens with.
            pushCredentials = argv[++i];
        } else if (arg == "--prepare-media") {
            prepareOnly = true;
        } else if (arg == "--no-video-warmup") {
            warmup = false;
        } else if (arg == "--set" && i + 1 < argc) {
            // A server setting other than the seed's, e.g. --set on_boarding_screen_status=0.
            const std::string pair = argv[++i];
            const size_t eq = pair.find('=');
            if (eq == 0 || eq == std::string::npos) return usage();
            settings.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        } else {
            return usage();
        }
    }
    // Posters are drawn with Qt's painter, which needs the GUI side; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (prepareOnly) {
        standin::Media media(data.empty() ? standin::Server::defaultDataDir() : data);
        if (!media.prepareVideos()) {
            std::fprintf(stderr, "velmora-standin: some videos could not be generated\n");
            return 1;
        }
        return 0;
    }

    standin::Server server;
    // What the client asked for, as a development server shows it; one write per line keeps
    // lines from worker threads whole.
    server.setAccessLog([](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const int bound = server.start(port, data);
    if (bound <= 0) {
        std::fprintf(stderr, "velmora-standin: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    for (const auto &[key, value] : settings) server.setSetting(key, value);
    if (!pushCredentials.empty()) server.writePushCredentials(pushCredentials);
    std::printf("%s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "velmora-standin: serving %s (data in %s)\n", server.apiRoot().c_str(),
                 server.dataDir().c_str());

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::thread warm;
    if (warmup)
        warm = std::thread([&server] {
            if (!server.prepareVideos())
                std::fprintf(stderr, "velmora-standin: some videos could not be generated\n");
        });
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    if (warm.joinable()) warm.join();
    return 0;
}
