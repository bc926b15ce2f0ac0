#include <QGuiApplication>

#include "hostwindow.h"
#include "platform/platformservices.h"

int main(int argc, char *argv[]) {
    // Both media backends are installed; Qt 6.4's FFmpeg one fails without an audio device and
    // reports no duration for HLS streams.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora"));

    platform::PlatformServices::registerDesktopServices();
    HostWindow window;
    if (!window.load()) return 1;
    window.show();
    return QGuiApplication::exec();
}
