// The yardstick of the start-up benchmark: an empty Qt Quick window of the client's size that
// prints "ready" when its first frame is on screen, and links nothing but Qt Quick. With a third
// argument "stay" it stays open, as the yardstick of idle cost and memory; with "flick" it stays
// open showing a plain, tall Flickable of bands, the yardstick of scrolling.
#include <QGuiApplication>
#include <QQuickView>
#include <QTemporaryDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char kFlickable[] = R"(import QtQuick
Flickable {
    contentHeight: bands.height
    Column {
        id: bands
        width: parent.width
        Repeater {
            model: 200
            Rectangle { width: bands.width; height: 250; color: index % 2 ? "#202020" : "#383838" }
        }
    }
}
)";
}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(argc > 2 ? std::atoi(argv[1]) : 1280, argc > 2 ? std::atoi(argv[2]) : 800);
    view.setColor(Qt::black);
    const bool flick = argc > 3 && std::strcmp(argv[3], "flick") == 0;
    const bool stay = flick || (argc > 3 && std::strcmp(argv[3], "stay") == 0);
    QTemporaryDir folder;
    if (flick) {
        QFile file(folder.filePath(QStringLiteral("Flick.qml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(kFlickable) < 0) return 1;
        file.close();
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl::fromLocalFile(file.fileName()));
    }
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [stay] {
        static bool announced = false;
        if (announced) return;
        announced = true;
        std::printf("ready\n");
        std::fflush(stdout);
        if (!stay) std::_Exit(0);
    });
    view.show();
    return QGuiApplication::exec();
}
