/*
 * Keeps one object per platform service and hands out references to it. A getter passes its slot
 * of the shared registry to lookup, which makes the desktop implementation if the slot is empty; a
 * setter puts another object in the slot and destroys the one before. registerDesktopServices
 * fills slots ahead of time, and reset empties them, after which the next lookup makes a desktop
 * service again. A reference taken earlier does not survive a replacement or a reset, so look the
 * service up when it is needed.
 */
#include "platform/platformservices.h"

#include "platform/applinks.h"
#include "platform/linuxapplicationexit.h"
#include "platform/linuxclipboard.h"
#include "platform/linuxconnectivity.h"
#include "platform/linuxdeviceinfo.h"
#include "platform/linuxkeepawake.h"
#include "platform/linuxscreencapture.h"
#include "platform/linuxshare.h"
#include "platform/linuxspeech.h"
#include "platform/linuxurllauncher.h"
#include "platform/linuxwindowtofront.h"
#include "platform/pushmessaging.h"

namespace platform {

namespace {
// Owns the services; an empty pointer means not made yet, or forgotten by reset.
struct Registry {
    std::unique_ptr<Connectivity> connectivity;
    std::unique_ptr<DeviceInfo> deviceInfo;
    std::unique_ptr<UrlLauncher> urlLauncher;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Share> share;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<WindowToFront> windowToFront;
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<ApplicationExit> applicationExit;
    std::unique_ptr<AppLinks> appLinks;
    std::unique_ptr<Speech> speech;
    std::unique_ptr<PushMessaging> pushMessaging;
};

Registry &registry() {
    // The Registry is never deleted, so the services' destructors do not run by themselves at
    // exit. Cleanup such as LinuxKeepAwake's release of its inhibition needs a reset or a
    // replacement while the program still runs.
    static Registry *instance = new Registry;
    return *instance;
}

template <class Interface, class Made>
Interface &lookup(std::unique_ptr<Interface> &slot, Made make) {
    // The slot is filled once and then reused, so the side effects of make come with the first
    // lookup. No lock is taken here: lookups and setters must not run at the same time on
    // different threads.
    if (!slot) slot = make();
    return *slot;
}
}  // namespace

Connectivity &PlatformServices::connectivity() {
    // Made without a QObject parent, since the slot is the owner; making it also starts its poll.
    return lookup(registry().connectivity, [] { return std::make_unique<LinuxConnectivity>(); });
}
DeviceInfo &PlatformServices::deviceInfo() {
    return lookup(registry().deviceInfo, [] { return std::make_unique<LinuxDeviceInfo>(); });
}
UrlLauncher &PlatformServices::urlLauncher() {
    return lookup(registry().urlLauncher, [] { return std::make_unique<LinuxUrlLauncher>(); });
}
Clipboard &PlatformServices::clipboard() {
    return lookup(registry().clipboard, [] { return std::make_unique<LinuxClipboard>(); });
}
Share &PlatformServices::share() {
    return lookup(registry().share, [] { return std::make_unique<LinuxShare>(); });
}
KeepAwake &PlatformServices::keepAwake() {
    return lookup(registry().keepAwake, [] { return std::make_unique<LinuxKeepAwake>(); });
}
WindowToFront &PlatformServices::windowToFront() {
    return lookup(registry().windowToFront, [] { return std::make_unique<LinuxWindowToFront>(); });
}

ScreenCapture &PlatformServices::screenCapture() {
    return lookup(registry().screenCapture, [] { return std::make_unique<LinuxScreenCapture>(); });
}
ApplicationExit &PlatformServices::applicationExit() {
    return lookup(registry().applicationExit, [] { return std::make_unique<LinuxApplicationExit>(); });
}
AppLinks &PlatformServices::appLinks() {
    return lookup(registry().appLinks, [] { return std::make_unique<AppLinks>(); });
}
Speech &PlatformServices::speech() {
    return lookup(registry().speech, [] { return std::make_unique<LinuxSpeech>(); });
}
PushMessaging &PlatformServices::pushMessaging() {
    return lookup(registry().pushMessaging, [] { return std::make_unique<PushMessaging>(); });
}

// In this and the setters below, a null argument empties the slot, so the next lookup makes the
// default service.
void PlatformServices::setConnectivity(std::unique_ptr<Connectivity> s) { registry().connectivity = std::move(s); }
void PlatformServices::setDeviceInfo(std::unique_ptr<DeviceInfo> s) { registry().deviceInfo = std::move(s); }
void PlatformServices::setUrlLauncher(std::unique_ptr<UrlLauncher> s) { registry().urlLauncher = std::move(s); }
void PlatformServices::setClipboard(std::unique_ptr<Clipboard> s) { registry().clipboard = std::move(s); }
void PlatformServices::setShare(std::unique_ptr<Share> s) { registry().share = std::move(s); }
// Dropping a LinuxKeepAwake that still holds a cookie runs its destructor, which asks for the
// release.
void PlatformServices::setKeepAwake(std::unique_ptr<KeepAwake> s) { registry().keepAwake = std::move(s); }
void PlatformServices::setWindowToFront(std::unique_ptr<WindowToFront> s) { registry().windowToFront = std::move(s); }
void PlatformServices::setScreenCapture(std::unique_ptr<ScreenCapture> s) { registry().screenCapture = std::move(s); }
void PlatformServices::setApplicationExit(std::unique_ptr<ApplicationExit> s) { registry().applicationExit = std::move(s); }
void PlatformServices::setAppLinks(std::unique_ptr<AppLinks> s) { registry().appLinks = std::move(s); }
void PlatformServices::setSpeech(std::unique_ptr<Speech> s) { registry().speech = std::move(s); }
void PlatformServices::setPushMessaging(std::unique_ptr<PushMessaging> s) { registry().pushMessaging = std::move(s); }

// Replaces what the slots hold, apart from two: the link service is made just if none is there
// yet, and push messaging is left to its first lookup.
void PlatformServices::registerDesktopServices() {
    // The host's plug-in order; the services that are no plug-ins of the host come last. Links that
    // arrived before (the command line's) stay with the link service.
    appLinks();
    setConnectivity(std::make_unique<LinuxConnectivity>());
    setDeviceInfo(std::make_unique<LinuxDeviceInfo>());
    // LinuxShare looks the clipboard up at each share, so it can be registered before the
    // clipboard is.
    setShare(std::make_unique<LinuxShare>());
    setSpeech(std::make_unique<LinuxSpeech>());
    setUrlLauncher(std::make_unique<LinuxUrlLauncher>());
    setWindowToFront(std::make_unique<LinuxWindowToFront>());
    setClipboard(std::make_unique<LinuxClipboard>());
    setKeepAwake(std::make_unique<LinuxKeepAwake>());
    setScreenCapture(std::make_unique<LinuxScreenCapture>());
    setApplicationExit(std::make_unique<LinuxApplicationExit>());
}

// Destroys the services but keeps the Registry itself, so the getters go on working afterwards.
void PlatformServices::reset() {
    Registry &r = registry();
    r.share.reset();
    r.connectivity.reset();
    r.deviceInfo.reset();
    r.urlLauncher.reset();
    r.clipboard.reset();
    r.keepAwake.reset();
    r.windowToFront.reset();
    r.screenCapture.reset();
    r.applicationExit.reset();
    r.appLinks.reset();
    r.speech.reset();
    r.pushMessaging.reset();
}

}  // namespace platform
