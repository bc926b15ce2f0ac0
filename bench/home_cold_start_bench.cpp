// Cold start as the viewer sees it: the time from starting the client until its first picture
// of any kind (the splash) is on screen, and until the home with its banner and posters is on
// screen and stays, against the first picture of a separate program that shows an empty Qt Quick
// window of the same size and links nothing else. Both are read off the X server's screen by
// screenclock (beside this program), never from inside the programs. The two alternate, run by
// run, so load that comes and goes hits both alike; one start of each comes first and is not
// counted (the stand-in's posters and the system's file cache are warm for every counted run),
// and every start gets an empty data folder, so nothing is cached on the client's side.
// The graphics driver's shader cache is the machine's, shared by every program on it as on a
// viewer's computer (the client's data folder would otherwise give it a private, empty one each
// run): both programs share one folder (MESA_SHADER_CACHE_DIR, a fresh one unless given), which
// the uncounted first starts fill; their times are printed too, as the first start on a machine.
//
//   build/bench/home_cold_start_bench [runs]
//
// Needs an X display of exactly the window's size, 1280x720 (bench/screen_bench.sh starts one).
// Environment: CPUS (the last two cores: 6,7 on an eight-core machine), the cores both programs
// are held to; SHOTS, a folder that gets the screens of the last run as PPM files. Prints each
// run, the medians and the ratios.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <standin/server.h>

#include "heldcores.h"

namespace {

// What the main frame waits, after its first frame, before it fills its tabs.
constexpr double kFillDelayMs = 500;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Start {
    double first;    // ms to the first picture that covers half the screen
    double content;  // ms to the picture the screen then keeps
};

std::optional<Start> timeStart(const QString &program, const QStringList &arguments, const QByteArray &backend,
                               const QString &driverCache, const QString &shot) {
    QTemporaryDir home;
    QProcess clock;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromUtf8(backend));
    env.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"), driverCache);
    clock.setProcessEnvironment(env);
    clock.setStandardErrorFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("start"), QStringLiteral("-q"), QStringLiteral("1500")};
    if (!shot.isEmpty()) args << QStringLiteral("-s") << shot;
    args << QStringLiteral("--") << QStringLiteral("taskset") << QStringLiteral("-c")
         << heldCores() << program << arguments;
    clock.start(QCoreApplication::applicationDirPath() + QStringLiteral("/screenclock"), args);
    if (!clock.waitForFinished(60000)) {
        clock.kill();
        clock.waitForFinished();
        return std::nullopt;
    }
    static const QRegularExpression line(QStringLiteral("first ([0-9.]+) content ([0-9.]+)"));
    const auto m = line.match(QString::fromUtf8(clock.readAllStandardOutput()));
    if (!m.hasMatch()) return std::nullopt;
    return Start{m.captured(1).toDouble(), m.captured(2).toDouble()};
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display of 1280x720 (bench/screen_bench.sh starts one)\n");
        return 1;
    }
    QTemporaryDir data;
    standin::Server server;
    if (server.start(0, data.path().toStdString()) == 0) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    server.setSetting("on_boarding_screen_status", "0");
    const QByteArray backend = QByteArray::fromStdString(server.apiRoot());
    const QString bench = QCoreApplication::applicationDirPath();
    const QString emptyWindow = bench + QStringLiteral("/empty_quick_window");
    const QString client = QStringLiteral(VELMORA_BIN_DIR "/Velmora");
    const QString shots = qEnvironmentVariable("SHOTS");
    QTemporaryDir ownDriverCache;
    const QString driverCache = qEnvironmentVariable("MESA_SHADER_CACHE_DIR", ownDriverCache.path());
    if (!shots.isEmpty()) QDir().mkpath(shots);
    auto shot = [&](int run, const char *name) {
        return shots.isEmpty() || run != runs ? QString() : shots + QStringLiteral("/start-%1.ppm").arg(QLatin1String(name));
    };
    auto empty = [&](int run) { return timeStart(emptyWindow, {QStringLiteral("1280"), QStringLiteral("720"), QStringLiteral("stay")}, backend, driverCache, shot(run, "empty")); };
    auto home = [&](int run) { return timeStart(client, {}, backend, driverCache, shot(run, "home")); };

    const auto firstEmpty = empty(0);
    if (!firstEmpty) {
        std::fprintf(stderr, "the empty window never showed (%s)\n", qPrintable(emptyWindow));
        return 1;
    }
    const auto firstHome = home(0);
    if (!firstHome) {
        std::fprintf(stderr, "the client never showed its home\n");
        return 1;
    }
    std::printf("first start on this machine (empty driver shader cache, not counted): empty window %.0f ms | "
                "client: first picture %.0f ms, home with posters %.0f ms\n",
                firstEmpty->first, firstHome->first, firstHome->content);
    std::vector<double> emptyFirst, homeFirst, homeContent;
    for (int i = 1; i <= runs; ++i) {
        const auto e = empty(i);
        const auto h = home(i);
        std::printf("run %d: empty window %.0f ms | client: first picture %.0f ms, home with posters %.0f ms\n", i,
                    e ? e->first : -1, h ? h->first : -1, h ? h->content : -1);
        std::fflush(stdout);
        if (e) emptyFirst.push_back(e->first);
        if (h) {
            homeFirst.push_back(h->first);
            homeContent.push_back(h->content);
        }
    }
    const double me = median(emptyFirst), mf = median(homeFirst), mc = median(homeContent);
    if (me <= 0) return 1;
    std::printf("median of %d: empty window %.0f ms, client's first picture %.0f ms, home with posters %.0f ms\n",
                runs, me, mf, mc);
    std::printf("| home with banner and posters, less the %.0f ms fill delay | empty window's first picture %.0f ms | %.0f - %.0f = %.0f ms | %.2fx | <= 2.5x |\n",
                kFillDelayMs, me, mc, kFillDelayMs, mc - kFillDelayMs, (mc - kFillDelayMs) / me);
    std::printf("| first picture of any kind (splash) | %.0f ms | %.0f ms | %.2fx | <= 1.5x |\n", me, mf, mf / me);
    return 0;
}
