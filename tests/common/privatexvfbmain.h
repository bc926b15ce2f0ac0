#pragma once
// The entry point of test executables that look at pages in a real window: the process runs its
// windows on a private Xvfb display when one can be started, and on the offscreen platform
// otherwise (the pixel checks then skip).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/qmlmessages.h"
#include "platform/sessionbus.h"

namespace testsupport::privatexvfb {

inline pid_t g_xvfb = 0;

inline void stopXvfb() {
    if (g_xvfb <= 0) return;
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
}

// Starts Xvfb on the first free display; returns the display's name, or empty.
inline std::string startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        // The server goes with the test process however that ends (a sanitizer's abort
        // included), and holds none of its output streams: a runner waiting for them to close
        // would otherwise wait for the server until its time-out.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1) _exit(127);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            if (devnull > STDERR_FILENO) close(devnull);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x900x24", "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    g_xvfb = pid;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        stopXvfb();
        return {};
    }
    return ":" + number;
}

}  // namespace testsupport::privatexvfb

namespace testsupport {

// Runs every test of the executable on its own Xvfb display when one can be started.
inline int runOnPrivateXvfb(int argc, char **argv) {
    using namespace privatexvfb;
    // Without a session bus, asking for one on an X display makes D-Bus launch a daemon that
    // outlives the test: the tests go without, as the client does.
    platform::keepFromLaunchingASessionBus();
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::string(argv[i]) == "--gtest_list_tests";
    const std::string display = listing ? std::string() : startXvfb();
    if (!display.empty()) {
        qputenv("DISPLAY", display.c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The FFmpeg media backend of Qt 6.4 fails without an audio device and on HLS.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // No test plays to a sound server. The media library's JACK output, tried where no other
    // answers, waits on a lock shared by the whole machine, which a test killed at its time-out
    // leaves held: every later test that opens a player would hang on it.
    qputenv("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:NONE,jackaudiosrc:NONE,jackdeviceprovider:NONE");
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    watchQmlMessages();
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    // The server ends with this process (its parent-death signal).
    return result;
}

}  // namespace testsupport
