// Cold start to the first home frame with content: a fresh client process against the stand-in
// until the frame that shows the banner's picture, as a ratio to a fresh process of a separate
// program that shows an empty Qt Quick window of the same size and links nothing else. Each start gets an empty data folder, so nothing is cached on the
// client's side; one start of each is made first and not counted, so the stand-in's posters and
// the system's file cache are warm for every counted run. Prints each run, the medians and their
// ratio.
//
// A second argument puts that many milliseconds between the client and every backend operation,
// as a real network does; the pictures still come at once.
//
//   build/bench/home_cold_start_bench [runs] [latency-ms]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <standin/server.h>

#include "hostwindow.h"
#include "main/approot.h"
#include "platform/platformservices.h"
#include "utils/assets.h"
#include "webview/webengine.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void announce() {
    std::printf("ready\n");
    std::fflush(stdout);
    std::_Exit(0);
}

// The program's own start (less the single-instance check), until a frame is swapped after the
// banner's picture has loaded.
int homeWindow(int argc, char **argv) {
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    webview::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    // The program finds its pictures and texts beside itself; this one lives in another folder.
    Assets::setDataFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/data"));
    platform::PlatformServices::registerDesktopServices();
    if (const auto failure = app::prepareStartup()) {
        std::fprintf(stderr, "start-up failed: %s\n", qPrintable(failure->reason));
        return 1;
    }
    HostWindow window;
    if (!window.load()) return 1;
    bool contentShown = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (contentShown) announce();
        auto *banner = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("bannerPicture"));
        // The next swapped frame is the first that holds the picture.
        if (banner && banner->isVisible() && banner->property("loaded").toBool()) {
            contentShown = true;
            window.update();
        }
    });
    window.show();
    return QGuiApplication::exec();
}

// Milliseconds from starting `program` to its "ready" line; -1 when it failed or took > 60 s.
double timeStart(const QString &program, const QStringList &arguments, const QByteArray &backend) {
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromUtf8(backend));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    while (timer.elapsed() < 60000) {
        if (!child.waitForReadyRead(200) && child.state() == QProcess::NotRunning) break;
        if (child.readAllStandardOutput().contains("ready")) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            child.waitForFinished(5000);
            return ms;
        }
    }
    child.kill();
    child.waitForFinished(5000);
    return -1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--home") == 0) return homeWindow(argc, argv);

    // Only the children draw; they need a display (or a virtual one).
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir data;
    standin::Server server;
    if (server.start(0, data.path().toStdString()) == 0) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    server.setSetting("on_boarding_screen_status", "0");
    if (argc > 2 && atoi(argv[2]) > 0) server.setFault("*", standin::Fault::delay(atoi(argv[2])));
    const QByteArray backend = QByteArray::fromStdString(server.apiRoot());
    const QString self = QCoreApplication::applicationFilePath();
    const QString emptyWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/empty_quick_window");
    const QStringList windowSize{QString::number(HostWindow::kWidth), QString::number(HostWindow::kHeight)};
    auto empty = [&] { return timeStart(emptyWindow, windowSize, backend); };
    auto home = [&] { return timeStart(self, {QStringLiteral("--home")}, backend); };

    if (empty() < 0) {
        std::fprintf(stderr, "the empty window never showed (%s)\n", qPrintable(emptyWindow));
        return 1;
    }
    if (home() < 0) {
        std::fprintf(stderr, "the client never showed its home with content\n");
        return 1;
    }
    std::vector<double> emptyTimes, homeTimes;
    for (int i = 0; i < runs; ++i) {
        const double e = empty();
        const double h = home();
        std::printf("run %d: empty window %.1f ms, home with content %.1f ms\n", i + 1, e, h);
        std::fflush(stdout);
        if (e > 0) emptyTimes.push_back(e);
        if (h > 0) homeTimes.push_back(h);
    }
    const double me = median(emptyTimes), mh = median(homeTimes);
    std::printf("median: empty window %.1f ms, home with content %.1f ms, ratio %.2f\n", me, mh,
                me > 0 ? mh / me : 0.0);
    return 0;
}
