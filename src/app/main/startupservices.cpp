/*
 * Provides the default start-up services behind one replaceable instance, forwarding to push
 * messaging, usage events and deep links. The push service and the link follower get the caller's
 * context object as parent, which bounds their life. The sign-out works on the shared holders and
 * the navigator, and does only the user reset when no navigator host exists.
 */
#include "main/startupservices.h"

#include "core/task.h"
#include "main/deeplinks.h"
#include "main/usageevents.h"
#include "platform/platformservices.h"
#include "platform/pushmessaging.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "pushservice/pushnotificationservice.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"

namespace {
// The holder is allocated once and never deleted, so static destruction at exit cannot remove the
// services while something still uses them.
std::unique_ptr<StartupServices> &slot() {
    static std::unique_ptr<StartupServices> *services = new std::unique_ptr<StartupServices>;
    return *services;
}
}  // namespace

StartupServices &StartupServices::instance() {
    if (!slot()) slot() = std::make_unique<StartupServices>();
    return *slot();
}

// Destroys the previous services at once, so a reference taken from instance() earlier must not be
// used afterwards. After nullptr, the next instance() call creates the defaults.
void StartupServices::install(std::unique_ptr<StartupServices> services) { slot() = std::move(services); }

QCoro::Task<> StartupServices::setupInteractedMessage(QObject *context) {
    platform::PlatformServices::pushMessaging().setBackgroundHandler(&firebaseMessagingBackgroundHandler);
    // The service follows the messages for as long as the application view lives.
    co_await (new PushNotificationService(context))->setupInteractedMessage(context);
}

QCoro::Task<> StartupServices::sendEvent(QString event) { co_await trackEvent(std::move(event)); }

QCoro::Task<> StartupServices::initDeepLinks(QObject *context) {
    // The links are followed for as long as the application view lives.
    auto *links = new DeepLinks(context);
    // Connected before listen(), which also handles links that came earlier; their signal would
    // otherwise be missed. instance() is looked up per signal, so services installed later receive
    // the event.
    QObject::connect(links, &DeepLinks::videoOpened, links, [] {
        core::spawn(StartupServices::instance().sendEvent(QStringLiteral("video_open")), "video_open event");
    });
    links->listen();
    co_return;
}

QCoro::Task<> StartupServices::onLogoutDelete() {
    Navigator &navigator = Navigator::instance();
    const bool rooted = navigator.host() != nullptr;
    HomeProvider *home = nullptr;
    SectionDataProvider *sections = nullptr;
    if (rooted) {
        home = Holders::home();
        sections = Holders::sectionData();
        sections->clearProvider();
        Holders::profile()->clearProvider();
    }
    // Comes before the requests below, so that they start in the guest's session.
    Utils::setUserId();
    if (!rooted) co_return;
    core::spawn(home->getSectionType(), "onLogoutDelete getSectionType");
    core::spawn(sections->getSectionBanner(rec::Json("0"), QStringLiteral("1")), "onLogoutDelete getSectionBanner");
    core::spawn(sections->getSectionList(rec::Json("0"), QStringLiteral("1"), 1), "onLogoutDelete getSectionList");
    Utils::initializeHiveBoxes();
    if (navigator.host()) core::spawn(navigator.push(QStringLiteral("LoginSocial")), "onLogoutDelete LoginSocial");
}
