#pragma once
// The client's start against the stand-in: the real root view in a window, fakes for the
// network links, the device ids, keep-awake and the exit, the app clock in the test's hands.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <standin/server.h>
#include <string>

#include "common/memorykeychain.h"
#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "core/clock.h"
#include "main/startupservices.h"
#include "platform/connectivity.h"

namespace platform {
class FakeConnectivity;
class FakeKeepAwake;
class FakeApplicationExit;
}  // namespace platform

namespace startuptest {

inline standin::Server &server() { return testsupport::standinServer(); }
bool requested(const std::string &word);
// The paths the stand-in received, in order, for failure messages.
std::string journal();
int requestCount(const std::string &word);

// Device ids the platform gives; either read may fail.
struct DeviceIds {
    QString stable = QStringLiteral("desk-stable-1");
    bool stableFails = false;
    bool plainFails = false;
};

// Records what start-up asks of the event, push and link services; the sign-out and the link
// handling are the real ones.
class RecordingServices : public StartupServices {
public:
    QStringList events;
    int logouts = 0;
    int linkStarts = 0;
    QCoro::Task<> sendEvent(QString event) override;
    QCoro::Task<> onLogoutDelete() override;
    QCoro::Task<> initDeepLinks(QObject *context) override;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores what a previous run left: the session of user 1, the intro seen.
    void storeSession(const QString &userId);
    void storeSeen();
    // Registers `deviceId` among user 1's devices at the stand-in.
    void registerDevice(const QString &deviceId);

    // Opens the root view, as the program does.
    void launch();
    // The page names on the navigator, bottom first.
    static QStringList routes();
    static QString top();
    // Runs the event loop until `done`, at most testsupport::kWaitMs of real time; the app clock
    // stays put.
    static bool waitFor(const std::function<bool()> &done);
    // Moves the app clock on by `by` in small steps, letting replies arrive between them.
    void advance(std::chrono::milliseconds by);
    // Moves the app clock on in 50 ms steps, with a moment of real time after each for frames
    // and replies, until `done`; false when `limit` of app time passes first.
    bool advanceUntil(const std::function<bool()> &done, std::chrono::milliseconds limit);
    // After launch(): until the start-up chain has run and the splash has gone, then past the
    // main frame's fill delay, until the routes are `expected`.
    bool settle(const QStringList &expected);
    // The root view's state; null before launch().
    QObject *appState() const;
    // The state object of type T of a page anywhere on the navigator; null when none.
    template <class T>
    T *findState() const {
        return static_cast<T *>(findStateObject(T::staticMetaObject));
    }
    QObject *findStateObject(const QMetaObject &type) const;

    core::ManualClock clock{1'000'000};
    platform::FakeConnectivity *links = nullptr;
    platform::FakeKeepAwake *keepAwake = nullptr;
    platform::FakeApplicationExit *exits = nullptr;
    RecordingServices *services = nullptr;
    DeviceIds ids;
    // The keychain a start finds: none unless a test sets one up.
    std::shared_ptr<testsupport::KeychainState> keychain =
        std::make_shared<testsupport::KeychainState>(testsupport::KeychainState{testsupport::KeychainState::Unavailable, {}, 0});
    std::unique_ptr<testsupport::QuickWindow> window;

private:
    QTemporaryDir m_data;
};

}  // namespace startuptest
