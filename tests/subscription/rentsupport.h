#pragma once
// The rental and cash-payment screens against the in-process stand-in: a "Caller" page in a
// window that the screens' states live on, the pages they open as stubs, and the app clock in
// the test's hand.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "core/clock.h"

namespace renttest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
Json lastBody(const std::string &word);
using testsupport::requests;
using testsupport::answerOnce;
// A page of `count` rent records with ids from `firstId`; `extra` is merged into each record.
Json rentPage(int firstId, int count, int current, bool more, const Json &extra = Json::object());

using testsupport::waitUntil;
using testsupport::settle;
using testsupport::findItem;

class RentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A screen state on the caller page, destroyed before the holders go.
    template <class State>
    State *make() {
        auto *state = new State(caller);
        m_states.append(state);
        return state;
    }
    void useManualClock();
    void advance(std::chrono::milliseconds by);

    std::unique_ptr<testsupport::QuickWindow> window;
    std::unique_ptr<testsupport::StubPages> stubs;
    std::unique_ptr<core::ManualClock> clock;
    QQuickItem *caller = nullptr;

private:
    QList<QPointer<QObject>> m_states;
};

}  // namespace renttest
