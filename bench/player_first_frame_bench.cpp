// Play to the first video frame on screen, from the click: the client's player page against a
// bare QML MediaPlayer in a window of a separate program (empty_quick_window ... player), on the
// same stand-in clip. Each side runs in a process of its own, held to the same cores; screenclock
// (beside this program) clicks into the window and reads the screen until the clip's picture is
// there, then presses Escape. Each process plays once, for a second, before it is timed (warm
// decoders, file cache, sound device, and every picture of the page drawn once by the graphics
// driver), and the two alternate run by run. Prints each run, that first play, the medians and
// their ratio.
//
//   build/bench/player_first_frame_bench [runs]
//
// Needs an X display of 1280x720 (bench/screen_bench.sh starts one). Environment: CPUS (the last
// two cores: 6,7 on an eight-core machine); SHOTS, a folder that gets the screens of the last
// run's first frames as PPM files.
//
// The client's side (`--page URL`) is the player page in the client's own navigator under a
// window that stands for the details page: its click pushes the page as the play button does,
// and Escape pops it.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <standin/server.h>

#include "core/task.h"
#include "model/playermodel.h"
#include "players/playerwarmup.h"
#include "utils/assets.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/translations.h"
#include "webservice/dioclient.h"

#include "heldcores.h"

namespace {

// How long after its start the client's side shows its window (see playerPage).
constexpr std::chrono::milliseconds kClientWarmup{1500};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A click pushes the player page on the clip; Escape pops it.
class PlayFilter : public QObject {
public:
    explicit PlayFilter(QUrl url) : m_url(std::move(url)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease && !m_playing) {
            m_playing = true;
            PlayerModel model;
            model.playType = QStringLiteral("Trailer");
            model.trailerUrl = m_url.toString();
            core::spawn(Navigator::instance().push(QStringLiteral("PlayerVideo"),
                                                   {{QStringLiteral("model"), QVariant::fromValue(model)}}),
                        "bench player");
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_playing) {
            m_playing = false;
            Navigator::instance().pop();
            return true;
        }
        return false;
    }

private:
    QUrl m_url;
    bool m_playing = false;
};

int playerPage(int argc, char **argv) {
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QGuiApplication app(argc, argv);
    DioClient::instance().reloadConfiguration();
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    Translations::instance().load(Assets::localesFolder());
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    view.resize(1280, 720);
    QTemporaryDir qml;
    const QString root = qml.filePath(QStringLiteral("Root.qml"));
    QFile file(root);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write("import QtQuick\nimport Velmora\nItem { id: host; Component.onCompleted: Navigator.attach(host) }\n");
    file.close();
    view.setSource(QUrl::fromLocalFile(root));
    PlayFilter filter(QUrl(QString::fromLocal8Bit(argv[2])));
    view.installEventFilter(&filter);
    // The client prepares its player once its home is idle, seconds before a viewer can reach a
    // play button; the window shows, and so can be clicked, once the same has had that time here.
    PlayerWarmup::prepare();
    QTimer::singleShot(kClientWarmup, &view, [&view] {
        view.show();
        PageRegistry::instance().registerPage(QStringLiteral("Base"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/GradLine.qml")));
        core::spawn(Navigator::instance().push(QStringLiteral("Base")), "bench base");
    });
    return QGuiApplication::exec();
}

QString clockPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/screenclock"); }

bool runClock(const QStringList &args, QString *out = nullptr) {
    QProcess clock;
    clock.setStandardErrorFile(QProcess::nullDevice());
    clock.start(clockPath(), args);
    if (!clock.waitForFinished(60000)) {
        clock.kill();
        clock.waitForFinished();
        return false;
    }
    if (out) *out = QString::fromUtf8(clock.readAllStandardOutput());
    return clock.exitCode() == 0;
}

// Milliseconds from the click to the clip on screen in a fresh process of `program`, after one
// play that is not counted (its time goes to `first`); -1 when it failed.
double timePlay(const QString &program, const QStringList &arguments, const QString &shot, double *first) {
    // The window counts as up once it covers the screen as it was before the program started.
    QProcess shown;
    shown.setStandardErrorFile(QProcess::nullDevice());
    shown.start(clockPath(), {QStringLiteral("shown"), QStringLiteral("-q"), QStringLiteral("1500")});
    while (shown.waitForReadyRead(5000) && !shown.canReadLine()) {
    }
    QProcess child;
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), heldCores(), program} + arguments);
    double ms = -1;
    const QStringList click{QStringLiteral("play"), QStringLiteral("-c"), QStringLiteral("640,360"),
                            QStringLiteral("-r"), QStringLiteral("0,0,1280,720")};
    static const QRegularExpression line(QStringLiteral("video ([0-9.]+)"));
    const auto video = [](const QString &out) {
        const auto m = line.match(out);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    QString warm, out;
    *first = -1;
    const bool up = child.waitForStarted() && shown.waitForFinished(60000) && shown.exitCode() == 0;
    if (up && runClock(click + QStringList{QStringLiteral("-h"), QStringLiteral("1000")}, &warm) &&
        runClock(shot.isEmpty() ? click : click + QStringList{QStringLiteral("-s"), shot}, &out)) {
        *first = video(warm);
        ms = video(out);
    }
    child.terminate();
    if (!child.waitForFinished(3000)) {
        child.kill();
        child.waitForFinished();
    }
    runClock({QStringLiteral("quiet"), QStringLiteral("-q"), QStringLiteral("300")});
    return ms;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 2 && std::strcmp(argv[1], "--page") == 0) return playerPage(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display of 1280x720 (bench/screen_bench.sh starts one)\n");
        return 1;
    }
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    standin::Server server;
    if (server.start(0) == 0 || !server.prepareVideos()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server.apiRoot()));
    const QString url = QString::fromStdString(server.baseUrl()) + QStringLiteral("/media/video/480.mp4");
    const QString dir = QCoreApplication::applicationDirPath();
    const QString shots = qEnvironmentVariable("SHOTS");
    if (!shots.isEmpty()) QDir().mkpath(shots);
    auto shot = [&](int run, const char *name) {
        return shots.isEmpty() || run != runs ? QString() : shots + QStringLiteral("/play-%1.ppm").arg(QLatin1String(name));
    };

    std::vector<double> bare, page, bareFirst, pageFirst;
    for (int i = 1; i <= runs; ++i) {
        double bf = -1, pf = -1;
        const double b = timePlay(dir + QStringLiteral("/empty_quick_window"),
                                  {QStringLiteral("1280"), QStringLiteral("720"), QStringLiteral("player"), url}, shot(i, "bare"), &bf);
        const double p = timePlay(QCoreApplication::applicationFilePath(), {QStringLiteral("--page"), url}, shot(i, "page"), &pf);
        std::printf("run %d: bare player %.0f ms, player page %.0f ms (first play of each process: %.0f and %.0f ms)\n",
                    i, b, p, bf, pf);
        std::fflush(stdout);
        if (b > 0) bare.push_back(b);
        if (p > 0) page.push_back(p);
        if (bf > 0) bareFirst.push_back(bf);
        if (pf > 0) pageFirst.push_back(pf);
    }
    const double mb = median(bare), mp = median(page);
    std::printf("median of %d: bare player %.0f ms, player page %.0f ms; first play of a process %.0f and %.0f ms\n", runs,
                mb, mp, median(bareFirst), median(pageFirst));
    std::printf("| play -> first video frame on screen, from the click | bare QML MediaPlayer, warm %.0f ms | %.0f ms | %.2fx | <= 1.2x |\n",
                mb, mp, mb > 0 ? mp / mb : 0.0);
    const double fb = median(bareFirst), fp = median(pageFirst);
    std::printf("| first play of a process, from the click | bare QML MediaPlayer %.0f ms | %.0f ms | %.2fx | <= 1.2x |\n",
                fb, fp, fb > 0 ? fp / fb : 0.0);
    return 0;
}
