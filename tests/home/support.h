#pragma once
// The home screen against the in-process stand-in: the screen's state on a "Caller" page in a
// window, the pages it opens as stubs, a connection the test can cut, and the app clock in the
// test's hand.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "core/clock.h"
#include "pages/home/homestate.h"
#include "platform/fakeconnectivity.h"

namespace hometest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
Json body(const standin::JournalEntry &entry);
Json lastBody(const std::string &word);
using testsupport::requests;
// The path words of the journal, in order, without the media and picture requests.
using testsupport::journalWords;
using testsupport::answerOnce;

using testsupport::waitUntil;
using testsupport::settle;
using testsupport::findItem;

class HomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void signInWithPlan();
    static void signInWithoutPlan();
    static void signOut();
    // Loads the signed-in profile into its holder.
    void loadProfile();
    void goOffline();
    void goOnline();
    // The whole first load: types, the home tab's banners and sections, the sheet lists.
    void loadHome();
    // Fresh holders, and a fresh screen that looks them up.
    void resetHolders();
    // Opens the real home page on the navigator (it makes a state of its own); null when it never
    // came.
    QQuickItem *openHome();

    std::unique_ptr<testsupport::QuickWindow> window;
    std::unique_ptr<testsupport::StubPages> stubs;
    platform::FakeConnectivity *connectivity = nullptr;
    QQuickItem *caller = nullptr;
    HomeState *state = nullptr;
};

}  // namespace hometest
