#pragma once
// The player pages against the in-process stand-in: one server for the executable, a window
// whose navigator holds a plain page under the player, the demo viewer signed in and online,
// and fake platform services of the players.
#include <gtest/gtest.h>

#include <QPointer>
#include <QVariant>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "core/clock.h"
#include "model/playermodel.h"
#include "platform/fakeconnectivity.h"
#include "platform/playerplatform.h"
#include "players/fakevideocontroller.h"
#include "players/playervideostate.h"

namespace playertest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
QString mediaUrl(const QString &path);  // "/media/video/320.mp4" -> full address
// Bodies of the requests on `word`, oldest first.
std::vector<Json> bodies(const std::string &word);
// The slot requests of one watch type (1 take, 2 release).
int slotRequests(int watchType);
using testsupport::waitUntil;
inline void settle(int ms = 200) { testsupport::settle(ms); }

// The id of another device of the signed-in account.
inline const QString kOtherDevice = QStringLiteral("tv-demo-living-room");

// The result of an opened route, once it closed.
using Result = std::shared_ptr<std::optional<QVariant>>;

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A full play of title 7 (premium unless told otherwise) of `playType`.
    static PlayerModel request(const QString &playType, int isPremium = 1);
    Result open(const PlayerModel &model);
    Result openRoute(const QString &name, const QVariantMap &args);
    void goOffline();

    PlayerVideoState *state() const;
    FakeVideoController *controller() const { return controllers.isEmpty() ? nullptr : controllers.last().data(); }
    // Waits until the play has begun.
    bool waitPlaying() const;
    void pressKey(int key);

    std::unique_ptr<testsupport::QuickWindow> window;
    QList<QPointer<FakeVideoController>> controllers;
    bool loadsHang = false;
    platform::FakeConnectivity *connectivity = nullptr;
    platform::FakePipChannel *pip = nullptr;
    platform::FakeAppLifecycle *lifecycle = nullptr;
};

// The page on the manual clock; the clock goes with the page.
class ClockedPlayerFixture : public PlayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    core::ManualClock clock;
    Result result;
};

}  // namespace playertest
