// Link forwarding: a title link given to a second start while the client runs, timed from that
// start until the running window's title page asks the backend for its title (the page is up and
// loading) -- not until the second process ends, which tells nothing of what the viewer sees.
// The second process's own end is printed beside it. Runs against the stand-in with a running
// client of its own (offscreen, a fresh data folder); prints each run and the medians.
//
//   build/bench/link_forward_bench [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <standin/server.h>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool waitFor(const std::function<bool()> &done, int limitMs) {
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

int homeOpened(const standin::Server &server) {
    int count = 0;
    for (const auto &entry : server.journal())
        if (entry.path.ends_with("/track-event") && entry.body.find("event=home_open&") != std::string::npos) ++count;
    return count;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    standin::Server server;
    if (server.start(0) <= 0) return 1;
    QTemporaryDir home;
    auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
    const QString program = QStringLiteral(VELMORA_BIN_DIR "/Velmora");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    if (!first.waitForStarted() || !waitFor([&] { return homeOpened(server) > 0; }, 60000)) {
        std::fprintf(stderr, "the running client did not start\n");
        return 1;
    }
    std::vector<double> shown, ended;
    for (int run = 0; run < runs; ++run) {
        const int before = server.requestCount("content_detail");
        QProcess second;
        second.setProcessEnvironment(env);
        QElapsedTimer since;
        since.start();
        second.start(program, {QStringLiteral("velmora://open/details/1/3/%1").arg(40 + run)});
        double endMs = -1;
        const bool asked = waitFor(
            [&] {
                if (endMs < 0 && second.state() == QProcess::NotRunning) endMs = double(since.nsecsElapsed()) / 1e6;
                return server.requestCount("content_detail") > before;
            },
            20000);
        const double shownMs = double(since.nsecsElapsed()) / 1e6;
        second.waitForFinished(10000);
        if (endMs < 0) endMs = double(since.nsecsElapsed()) / 1e6;
        if (!asked) {
            std::fprintf(stderr, "run %d: the page never asked for its title\n", run + 1);
            return 1;
        }
        shown.push_back(shownMs);
        ended.push_back(endMs);
        std::printf("run %2d: page asking %7.1f ms   second start ended %7.1f ms\n", run + 1, shownMs, endMs);
        std::fflush(stdout);
    }
    std::printf("median: page asking %.1f ms, second start ended %.1f ms\n", median(shown), median(ended));
    first.kill();
    first.waitForFinished();
    return 0;
}
