#include "support.h"

#include <QElapsedTimer>

#include "common/testsupport.h"
#include "core/task.h"
#include "main/approot.h"
#include "pages/bottombarstate.h"
#include "platform/applinks.h"
#include "platform/deviceinfo.h"
#include "platform/fakeapplicationexit.h"
#include "platform/fakeconnectivity.h"
#include "platform/fakekeepawake.h"
#include "platform/platformerror.h"
#include "platform/platformservices.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/localdatabase.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"
#include "utils/sharedpre.h"
#include "webservice/apiservice.h"
#include "webservice/dioclient.h"

namespace startuptest {

namespace {
// Reads the fixture's DeviceIds through a pointer at each call, so a case may change the ids or
// the failure flags after SetUp() and the next read sees it. The fixture must outlive this object.
class Ids : public platform::DeviceInfo {
public:
    explicit Ids(const DeviceIds *ids) : m_ids(ids) {}
    QCoro::Task<QString> consistentId() override {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // reaches the caller at its co_await, not at the call.
        if (m_ids->stableFails) throw platform::PlatformError("no stable id");
        co_return m_ids->stable;
    }
    QCoro::Task<QString> plainId() override {
        if (m_ids->plainFails) throw platform::PlatformError("no machine id");
        co_return QStringLiteral("machine-1");
    }
    QString deviceName() override { return QStringLiteral("test desk"); }

private:
    const DeviceIds *m_ids;
};
}  // namespace

bool requested(const std::string &word) { return server().requestCount(word) > 0; }
int requestCount(const std::string &word) { return server().requestCount(word); }

std::string journal() {
    std::string out;
    // Keeps what follows the last slash, so "/api/get_profile" gives "get_profile ". A path
    // without a slash stays whole, because npos + 1 is 0.
    for (const auto &entry : server().journal()) out += entry.path.substr(entry.path.rfind('/') + 1) + " ";
    return out;
}

// Unlike the two overrides below, this one does not call the base class: the event is noted and
// goes no further.
QCoro::Task<> RecordingServices::sendEvent(QString event) {
    events << event;
    co_return;
}

QCoro::Task<> RecordingServices::onLogoutDelete() {
    ++logouts;
    co_await StartupServices::onLogoutDelete();
}

QCoro::Task<> RecordingServices::initDeepLinks(QObject *context) {
    ++linkStarts;
    co_await StartupServices::initDeepLinks(context);
}

void StartupTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    // A case's start does not take what the previous case's start asked ahead.
    DioClient::instance().dropEarly();
    // Every test starts as a fresh installation.
    static int starts = 0;
    // The counter is static and so outlives the fixture: the tests of one process open
    // velmora-1.sqlite, velmora-2.sqlite and so on.
    utils::LocalDatabase::reopen(m_data.filePath(QStringLiteral("velmora-%1.sqlite").arg(++starts)));
    utils::ObjectStore::instance().closeAll();
    // No test reaches the keychain of the machine it runs on.
    testsupport::installKeychain(keychain);
    Constant::userID.reset();
    Constant::userIsKid.reset();
    Constant::deviceId.reset();
    core::Clock::install(&clock);

    auto connectivity = std::make_unique<platform::FakeConnectivity>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The same holds
    // for the other fakes below.
    links = connectivity.get();
    platform::PlatformServices::setConnectivity(std::move(connectivity));
    platform::PlatformServices::setDeviceInfo(std::make_unique<Ids>(&ids));
    auto awake = std::make_unique<platform::FakeKeepAwake>();
    keepAwake = awake.get();
    platform::PlatformServices::setKeepAwake(std::move(awake));
    platform::PlatformServices::setAppLinks(std::make_unique<platform::AppLinks>());
    auto exit = std::make_unique<platform::FakeApplicationExit>();
    exits = exit.get();
    platform::PlatformServices::setApplicationExit(std::move(exit));
    auto recording = std::make_unique<RecordingServices>();
    services = recording.get();
    StartupServices::install(std::move(recording));

    Holders::reset();
    Messenger::instance().clear();
}

void StartupTest::TearDown() {
    Navigator::instance().reset();
    window.reset();
    // Replies still on their way land before the next test's state.
    QElapsedTimer real;
    // Real time, since the manual clock is still installed and does not move by itself.
    real.start();
    while (real.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Holders::reset();
    StartupServices::install(nullptr);
    utils::SecretStore::install(nullptr);
    platform::PlatformServices::reset();
    // The installed clock is a member of the fixture, so it has to be uninstalled before the
    // fixture is destroyed.
    core::Clock::install(nullptr);
    server().clearFaults();
}

void StartupTest::storeSession(const QString &userId) { SharedPre().save(QStringLiteral("userid"), userId); }

void StartupTest::storeSeen() { SharedPre().save(QStringLiteral("seen"), QStringLiteral("1")); }

void StartupTest::registerDevice(const QString &deviceId) {
    Constant::deviceId = deviceId;
    core::runTask(ApiService().loginWithOTP(QStringLiteral("+15550100"), QStringLiteral("token-1")));
    // The id is set just for the login call. Resetting it, and clearing the journal, lets the
    // start that follows find no device id and count its own requests alone.
    Constant::deviceId.reset();
    server().clearJournal();
}

void StartupTest::launch() {
    window = std::make_unique<testsupport::QuickWindow>();
    // A failed ASSERT returns from launch() only; the test that called it runs on.
    ASSERT_TRUE(app::prepareStartup() == std::nullopt);
    // Initial properties are applied while the root object is created, so they must be set before
    // the page is loaded.
    window->view.setInitialProperties({{QStringLiteral("startup"), true}});
    ASSERT_NE(window->showUrl(app::mainQmlUrl()), nullptr);
}

QStringList StartupTest::routes() {
    QStringList names;
    for (const RouteInfo &route : Navigator::instance().routes()) names << route.name;
    return names;
}

QString StartupTest::top() {
    const QStringList names = routes();
    return names.isEmpty() ? QString() : names.last();
}

bool StartupTest::waitFor(const std::function<bool()> &done) {
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > testsupport::kWaitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void StartupTest::advance(std::chrono::milliseconds by) {
    using namespace std::chrono_literals;
    // An advance of 120 ms moves the clock by 50, 50 and 20 ms; `left` then falls to -30 ms and
    // the loop ends.
    for (auto left = by; left > 0ms; left -= 50ms) {
        clock.advance(std::min(left, std::chrono::milliseconds(50)));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool StartupTest::advanceUntil(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    // The condition is tested before each step and once more at the limit: with 100 ms it is
    // tested at 0, 50 and 100 ms. Each step also costs 20 ms of real time.
    for (auto passed = 0ms; !done(); passed += 50ms) {
        if (passed >= limit) return false;
        clock.advance(50ms);
        QElapsedTimer real;
        real.start();
        while (real.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool StartupTest::settle(const QStringList &expected) {
    using namespace std::chrono_literals;
    const bool started = waitFor([this] {
        QObject *state = appState();
        return state && state->property("startupDone").toBool() && top() != QStringLiteral("Splash");
    });
    if (!started) return false;
    // Past the main frame's fill delay; a main frame has settled once its tabs are filled (its
    // last request answered).
    return advanceUntil(
        [this, &expected] {
            auto *frame = findState<BottombarState>();
            // Without a main frame, the routes alone decide.
            return routes() == expected && (!frame || !frame->tabs().isEmpty());
        },
        10000ms);
}

QObject *StartupTest::findStateObject(const QMetaObject &type) const {
    if (!window || !window->view.rootObject()) return nullptr;
    // Searches breadth first, so a match nearer the root wins. children() is looked through as
    // well as childItems() because a state object need not be a visual item.
    QList<QQuickItem *> items{window->view.rootObject()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        for (QObject *child : item->children())
            if (child->metaObject()->inherits(&type)) return child;
        items += item->childItems();
    }
    return nullptr;
}

QObject *StartupTest::appState() const {
    if (!window || !window->view.rootObject()) return nullptr;
    return window->view.rootObject()->findChild<QObject *>(QStringLiteral("myApp"));
}

}  // namespace startuptest
