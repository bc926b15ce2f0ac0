#pragma once
#include <memory>

namespace platform {

class Connectivity;
class DeviceInfo;
class UrlLauncher;
class Clipboard;
class Share;
class KeepAwake;
class WindowToFront;
class ScreenCapture;
class ApplicationExit;
class AppLinks;
class Speech;
class PushMessaging;

// The registry the application looks its platform services up in. The host registers the
// desktop implementations at start; tests install fakes. A service nobody registered is the
// desktop one, made at its first lookup.
class PlatformServices {
public:
    static Connectivity &connectivity();
    static DeviceInfo &deviceInfo();
    static UrlLauncher &urlLauncher();
    static Clipboard &clipboard();
    static Share &share();
    static KeepAwake &keepAwake();
    static WindowToFront &windowToFront();
    static ScreenCapture &screenCapture();
    static ApplicationExit &applicationExit();
    static AppLinks &appLinks();
    static Speech &speech();
    static PushMessaging &pushMessaging();

    static void setConnectivity(std::unique_ptr<Connectivity> service);
    static void setDeviceInfo(std::unique_ptr<DeviceInfo> service);
    static void setUrlLauncher(std::unique_ptr<UrlLauncher> service);
    static void setClipboard(std::unique_ptr<Clipboard> service);
    static void setShare(std::unique_ptr<Share> service);
    static void setKeepAwake(std::unique_ptr<KeepAwake> service);
    static void setWindowToFront(std::unique_ptr<WindowToFront> service);
    static void setScreenCapture(std::unique_ptr<ScreenCapture> service);
    static void setApplicationExit(std::unique_ptr<ApplicationExit> service);
    static void setAppLinks(std::unique_ptr<AppLinks> service);
    static void setSpeech(std::unique_ptr<Speech> service);
    static void setPushMessaging(std::unique_ptr<PushMessaging> service);

    // The desktop implementations, in the host's registration order.
    static void registerDesktopServices();
    // Forgets every registered service.
    static void reset();
};

}  // namespace platform
