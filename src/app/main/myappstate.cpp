/*
 * Runs the application's start-up in two parts: initState starts what need not wait for a frame,
 * and firstFrameStep then awaits connectivity, the device id, the intro step and the session data
 * in turn. The steps pass results on through shared state: Constant holds the user and device ids,
 * and the connectivity provider tells later steps whether to ask the backend. Pages opened
 * meanwhile can wait on the intro step, which finds the running view through a file-local pointer.
 * The view may be destroyed during a co_await, so the chain's steps keep a QPointer to it and stop
 * once that is null.
 */
#include "main/myappstate.h"

#include <algorithm>
#include <exception>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "main/startupservices.h"
#include "navigation/playerutils.h"
#include "platform/deviceinfo.h"
#include "platform/keepawake.h"
#include "platform/platformerror.h"
#include "platform/platformservices.h"
#include "provider/connectivityprovider.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/profileprovider.h"
#include "subscription/unrecordedpayments.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/sessionutils.h"
#include "webservice/apiservice.h"
#include "utils/keptplaces.h"

namespace {
// The running application view, for the first page that waits on its intro-pages step.
QPointer<MyAppState> &current() {
    // The QPointer turns null by itself when the view is destroyed, so a later waiter finds no
    // view instead of a dangling one.
    static QPointer<MyAppState> state;
    return state;
}

// Read by the trace only.
[[maybe_unused]] QString describe(const std::exception &error) { return QString::fromUtf8(error.what()); }
}  // namespace

MyAppState::MyAppState(QObject *parent) : QObject(parent) {}

// m_keepAwakeOn keeps what enable(true) returned, so a lock that was refused, or a chain that
// ended before asking, leaves nothing to release.
MyAppState::~MyAppState() {
    // The keep-awake lock lasts as long as the view.
    if (m_keepAwakeOn) platform::PlatformServices::keepAwake().enable(false);
}

void MyAppState::initState() {
    current() = this;
    profileProvider = Holders::profile();
    homeProvider = Holders::home();
    connectivityProvider = Holders::connectivity();
    core::spawn(StartupServices::instance().setupInteractedMessage(this), "setupInteractedMessage");
    // QCoro tasks start at once and this one never suspends, so the stored user id and kid flag
    // are in Constant before the next line runs.
    core::spawn(_getUserData(), "_getUserData");
    core::spawn(askAhead(), "ask ahead");
    FirstFrame::after(this, [this] { core::spawn(firstFrameStep(), "MyApp first frame"); });
}

QCoro::Task<> MyAppState::_getUserData() {
    Constant::userID = sharedPre.read(QStringLiteral("userid"));
    Constant::userIsKid = sharedPre.readBool(QStringLiteral("USER_IS_KID"));
    if (!Constant::userIsKid) Utils::setUserMode(false);
    co_return;
}

QCoro::Task<> MyAppState::askAhead() {
    try {
        // With no usable connection the prefetch is simply left out; _fetchIntro makes its own
        // requests later and does not depend on it.
        if (!ConnectivityProvider::usable(co_await platform::PlatformServices::connectivity().checkConnectivity()))
            co_return;
    } catch (const platform::PlatformError &error) {
        TRACE("ask ahead: no connectivity report", describe(error));
        co_return;
    }
    ApiService::prefetchStartup();
}

QCoro::Task<> MyAppState::firstFrameStep() {
    QPointer<MyAppState> guard(this);
    if (ConnectivityProvider *connectivity = connectivityProvider) {
        try {
            // Comes first because _fetchIntro and _getData branch on isOnline(). After a failure
            // they go by whatever the provider then reports.
            co_await connectivity->initConnectivity();
        } catch (const std::exception &error) {
            TRACE("initConnectivity failed", describe(error));
        }
    }
    if (!guard) co_return;
    co_await _getDeviceInfo();
    if (!guard) co_return;
    // Sent only after _getDeviceInfo, because the event's body reads Constant::deviceId. It is
    // spawned, not awaited, so a slow backend does not hold up the chain.
    core::spawn(StartupServices::instance().sendEvent(QStringLiteral("home_open")), "home_open event");
    startHeartbeat();
    co_await _fetchIntro();
    if (!guard) co_return;
    co_await _getData();
    if (!guard) co_return;
    m_keepAwakeOn = platform::PlatformServices::keepAwake().enable(true);
    if (!m_keepAwakeOn) TRACE("keep-awake", QStringLiteral("cannot be switched on"));
    core::spawn(StartupServices::instance().initDeepLinks(this), "initDeepLinks");
    // Set before the signal, so that a handler reading startupDone already sees true. A sign-out
    // inside _getData ends only that step, so this line is still reached.
    m_startupDone = true;
    emit startupDoneChanged();
}

QCoro::Task<> MyAppState::_getDeviceInfo() {
    QPointer<MyAppState> guard(this);
    platform::DeviceInfo &info = platform::PlatformServices::deviceInfo();
    // The stable id is this installation's id whatever happens to the plain one.
    try {
        // Each id has its own try block, so losing one does not skip the other. If this one fails,
        // Constant::deviceId keeps its earlier value; when that is empty, events carry an empty
        // device_id and _getData skips the device check.
        const QString id = co_await info.consistentId();
        Constant::deviceId = id;
    } catch (const std::exception &error) {
        TRACE("consistent device id unavailable", describe(error));
    }
    try {
        const QString plain = co_await info.plainId();
        TRACE("plain device id", plain);
    } catch (const std::exception &error) {
        TRACE("plain device id unavailable", describe(error));
    }
    if (!guard) co_return;
    TRACE("device", info.deviceName() + QStringLiteral(" / ") + Constant::deviceId.value_or(QString()));
}

QCoro::Task<> MyAppState::_fetchIntro() {
    QPointer<MyAppState> guard(this);
    GeneralProvider *general = Holders::general();
    if (connectivityProvider && connectivityProvider->isOnline()) {
        try {
            co_await general->getIntroPages();
        } catch (const std::exception &error) {
            TRACE("getIntroPages failed", describe(error));
        }
        // The view may have gone during the await above, and the next request is handed `this`.
        if (guard) {
            try {
                co_await general->getGeneralsetting(this);
            } catch (const std::exception &error) {
                TRACE("getGeneralsetting failed", describe(error));
            }
        }
        // Needs a non-empty settings result as well as the value "1"; with failed or empty
        // settings nothing is switched here.
        if (guard && !general->generalSettingModel().result.isEmpty() &&
            Utils::configByStatus(QStringLiteral("screen_recording_status")) == QStringLiteral("1"))
            Utils::preventScreenCapture();
    }
    // Reached online, offline and after failed requests alike; without it, waiting pages would sit
    // out their whole bound.
    if (guard) finishIntroStep();
}

void MyAppState::finishIntroStep() {
    // The flag goes up before the signal, so a wait begun from one of the signal's handlers
    // returns at once instead of waiting for a signal already sent.
    m_introStepDone = true;
    emit introStepFinished();
}

QCoro::Task<> MyAppState::waitForIntroStep(std::chrono::milliseconds bound) {
    // The signal is not repeated for late callers, so the flag is checked first.
    QPointer<MyAppState> app = current();
    if (!app || app->m_introStepDone) co_return;
    // The step's end, the view's end or the bound ends the wait.
    co_await core::waitForSignal(app.data(), &MyAppState::introStepFinished, bound);
}

QCoro::Task<> MyAppState::_getData() {
    QPointer<MyAppState> guard(this);
    if (homeProvider) homeProvider->setLoading();
    const bool online = connectivityProvider && connectivityProvider->isOnline();
    if (online && Constant::userID && profileProvider) {
        const QString deviceId = Constant::deviceId.value_or(QString());
        // Starts true, so only positive evidence signs the viewer out. With own id "c" and a
        // fetched list of "a" and "b" it becomes false; an empty list, a failed request or a
        // missing own id leaves it true.
        bool listed = true;
        if (deviceId.isEmpty()) {
            // Without an id of its own the device cannot be told apart from the others.
            TRACE("device check", QStringLiteral("skipped: no device id"));
        } else {
            bool known = false;
            try {
                co_await profileProvider->getDeviceSyncList();
                // Not reached when the request throws, so a list left in the model from before is
                // not taken for a fresh answer.
                known = true;
            } catch (const std::exception &error) {
                TRACE("getDeviceSyncList failed", describe(error));
            }
            if (!guard || !profileProvider) co_return;
            const auto &devices = profileProvider->deviceSyncModel().result;
            if (known && !devices.isEmpty()) {
                listed = std::any_of(devices.begin(), devices.end(), [&](const auto &device) {
                    // An entry without an id counts as empty and cannot match, since deviceId is
                    // known to be non-empty here.
                    return device.deviceId.value_or(QString()) == deviceId;
                });
            }
        }
        if (!listed) {
            // Signed out elsewhere: the sign-out opens the guest's boxes itself.
            core::spawn(StartupServices::instance().onLogoutDelete(), "onLogoutDelete");
            // Skips the box set-up below, which onLogoutDelete does itself, and the profile and
            // resend requests, which belong to the dropped session.
            co_return;
        }
        core::spawn(profileProvider->getProfile(this), "getProfile");
        // A purchase paid in an earlier session but never recorded gets recorded now.
        core::spawn(UnrecordedPayments::instance().retryAll(), "retry kept payments");
        // So are the places a player left while the backend was away.
        core::spawn(KeptPlaces::instance().sendAll(), "send kept places");
    }
    Utils::initializeHiveBoxes();
}

void MyAppState::startHeartbeat() {
    // A second timer would send every heartbeat twice. The timer is a child of this object and is
    // destroyed with it.
    if (heartbeat) return;
    heartbeat = new core::ClockTimer(this);
    connect(heartbeat, &core::ClockTimer::timeout, this,
            [] { core::spawn(StartupServices::instance().sendEvent(QStringLiteral("heartbeat")), "heartbeat event"); });
    heartbeat->start(kHeartbeatInterval);
}
