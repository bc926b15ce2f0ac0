// The yardstick of the start-up benchmark: an empty Qt Quick window of the client's size that
// prints "ready" when its first frame is on screen, and links nothing but Qt Quick.
#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(argc > 2 ? std::atoi(argv[1]) : 1280, argc > 2 ? std::atoi(argv[2]) : 800);
    view.setColor(Qt::black);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [] {
        std::printf("ready\n");
        std::fflush(stdout);
        std::_Exit(0);
    });
    view.show();
    return QGuiApplication::exec();
}
