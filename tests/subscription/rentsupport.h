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
#include "common/stubpages.h"
#include "core/clock.h"

namespace renttest {

using Json = nlohmann::json;

standin::Server &server();
Json lastBody(const std::string &word);
int requests(const std::string &word);
void answerOnce(const std::string &word, const Json &reply);
// A page of `count` rent records with ids from `firstId`; `extra` is merged into each record.
Json rentPage(int firstId, int count, int current, bool more, const Json &extra = Json::object());

bool waitUntil(const std::function<bool()> &done, int ms = testsupport::kWaitMs);
void settle(int ms = 50);
QQuickItem *findItem(QQuickItem *root, const QString &name);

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
