// The yardstick of the start-up benchmark: an empty Qt Quick window of the client's size that
// prints "ready" when its first frame is on screen, and links nothing but Qt Quick. With a third
// argument "stay" it stays open, as the yardstick of idle cost and memory.
#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(argc > 2 ? std::atoi(argv[1]) : 1280, argc > 2 ? std::atoi(argv[2]) : 800);
    view.setColor(Qt::black);
    const bool stay = argc > 3 && std::strcmp(argv[3], "stay") == 0;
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
