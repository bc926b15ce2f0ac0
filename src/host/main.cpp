#include <QGuiApplication>

#include "hostwindow.h"
#include "platform/platformservices.h"

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora"));

    platform::PlatformServices::registerDesktopServices();
    HostWindow window;
    if (!window.load()) return 1;
    window.show();
    return QGuiApplication::exec();
}
