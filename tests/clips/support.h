#pragma once
// The short-video feeds against the in-process stand-in: one server for the executable, a window
// whose navigator holds a plain page under the feed, the demo viewer signed in and online, fake
// platform services, and fake players that load at once.
#include <gtest/gtest.h>

#include <QPointer>
#include <QVariant>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "core/clock.h"
#include "pages/clips/clipsepisodesstate.h"
#include "pages/clips/clipsstate.h"
#include "platform/fakeconnectivity.h"
#include "platform/playerplatform.h"
#include "players/fakevideocontroller.h"

namespace clipstest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
std::vector<Json> bodies(const std::string &word);
using testsupport::waitUntil;
inline void settle(int ms = 100) { testsupport::settle(ms); }

class FeedFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes the page and waits until its state exists.
    void openRoute(const QString &name, const QVariantMap &args);
    void openClips(qint64 clipId, const QString &fromPage = QString());
    // Waits until the first page of clips is in and the feed has made its first players.
    bool waitFeedReady();
    void openEpisodes(qint64 seriesId);
    bool waitEpisodesReady();

    ClipsState *clips() const;
    ClipsEpisodesState *episodes() const;
    FakeVideoController *playerOf(ShortFeedState *feed, int index) const;
    // Players that exist now.
    int alivePlayers() const;
    // The pager's page of `index`, while it exists; an item named `objectName` in it.
    QQuickItem *pageOf(int index) const;
    QQuickItem *inPage(int index, const QString &objectName) const;
    // An item of the current page outside the pager.
    QQuickItem *item(const QString &objectName) const;
    // Moves the feed's pager to `index` and lets the settle time pass.
    void moveTo(ShortFeedState *feed, int index);

    core::ManualClock clock;
    std::unique_ptr<testsupport::QuickWindow> window;
    QList<QPointer<FakeVideoController>> made;
    platform::FakeAppLifecycle *lifecycle = nullptr;
};

}  // namespace clipstest
