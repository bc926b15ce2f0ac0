// Time from "play" to the first frame shown: the player page against a bare QMediaPlayer on
// the same stand-in clip. Each side's clock stops in the handler of its first frame. Prints each
// run, the two medians and their ratio.
//
//   build/bench/player_first_frame_bench [runs]
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <standin/server.h>

#include "core/task.h"
#include "model/playermodel.h"
#include "platform/playerplatform.h"
#include "provider/holders.h"
#include "utils/assets.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/translations.h"
#include "webservice/dioclient.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the event loop until `shown` is set or 20 s have passed; the loop never sleeps, as the
// application's own does not, so neither side waits for a polling interval.
bool runUntil(const bool &shown) {
    QEventLoop loop;
    QTimer poll;  // also ends the loop once the flag is up
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shown) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return shown;
}

// Milliseconds from play to the first valid frame on a sink of a bare player; -1 on time-out.
double barePlayer(const QUrl &url) {
    bool shown = false;
    double ms = -1;
    QElapsedTimer timer;
    QVideoSink sink;
    QMediaPlayer player;  // goes first: its last frame may still reach the sink
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame &f) {
        if (shown || !f.isValid()) return;
        shown = true;
        ms = double(timer.nsecsElapsed()) / 1e6;
    });
    player.setVideoSink(&sink);
    timer.start();
    player.setSource(url);
    player.play();
    return runUntil(shown) ? ms : -1;
}

// The same for the player page opened through the navigator.
double playerPage(QQuickView &view, const QUrl &url) {
    PlayerModel model;
    model.playType = QStringLiteral("Trailer");
    model.trailerUrl = url.toString();
    bool shown = false;
    double ms = -1;
    QElapsedTimer timer;
    QPointer<QVideoSink> sink;
    QMetaObject::Connection heard;
    // The page's sink exists once its QML is built, well before a frame can reach it.
    QTimer find;
    QObject::connect(&find, &QTimer::timeout, [&] {
        auto *output = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("playerVideoOutput"));
        if (!output || !(sink = output->property("videoSink").value<QVideoSink *>())) return;
        find.stop();
        heard = QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&](const QVideoFrame &f) {
            if (shown || !f.isValid()) return;
            shown = true;
            ms = double(timer.nsecsElapsed()) / 1e6;
        });
    });
    find.start(0);
    timer.start();
    core::spawn(Navigator::instance().push(QStringLiteral("PlayerVideo"), {{QStringLiteral("model"), QVariant::fromValue(model)}}),
                "bench player");
    const bool ok = runUntil(shown);
    QObject::disconnect(heard);
    Navigator::instance().pop();
    QTest::qWait(100);
    return ok ? ms : -1;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    standin::Server server;
    if (server.start(0) == 0 || !server.prepareVideos()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server.apiRoot()));
    DioClient::instance().reloadConfiguration();
    const QUrl url(QString::fromStdString(server.baseUrl()) + QStringLiteral("/media/video/480.mp4"));

    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    Translations::instance().load(Assets::localesFolder());
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    QTemporaryDir qml;
    const QString root = qml.filePath(QStringLiteral("Root.qml"));
    QFile file(root);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write("import QtQuick\nimport Velmora\nItem { id: host; Component.onCompleted: Navigator.attach(host) }\n");
    file.close();
    view.setSource(QUrl::fromLocalFile(root));
    view.show();
    PageRegistry::instance().registerPage(QStringLiteral("Base"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/GradLine.qml")));
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "bench base");

    std::vector<double> bare, page;
    barePlayer(url);  // warms the decoders and the file cache
    for (int i = 0; i < runs; ++i) {
        const double b = barePlayer(url);
        const double p = playerPage(view, url);
        std::printf("run %d: bare %.1f ms, page %.1f ms\n", i + 1, b, p);
        if (b > 0) bare.push_back(b);
        if (p > 0) page.push_back(p);
    }
    const double mb = median(bare), mp = median(page);
    std::printf("median: bare %.1f ms, page %.1f ms, ratio %.2f\n", mb, mp, mb > 0 ? mp / mb : 0.0);
    Navigator::instance().reset();
    QTest::qWait(100);
    return 0;
}
