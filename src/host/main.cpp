#include <QGuiApplication>
#include <QIcon>

#include "hostwindow.h"
#include "main/approot.h"
#include "platform/platformservices.h"
#include "utils/assets.h"

int main(int argc, char *argv[]) {
    // Both media backends are installed; Qt 6.4's FFmpeg one fails without an audio device and
    // reports no duration for HLS streams.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QGuiApplication::setWindowIcon(QIcon(Assets::path(QStringLiteral("assets/images/appicon.png"))));

    platform::PlatformServices::registerDesktopServices();
    if (const auto failure = app::prepareStartup()) {
        qCritical().noquote() << "start-up failed at step" << failure->step << "-" << failure->reason;
        return 1;
    }
    HostWindow window;
    if (!window.load()) return 1;
    window.show();
    return QGuiApplication::exec();
}
