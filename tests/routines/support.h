#pragma once
// The routines against a real window and the in-process stand-in: one server for the
// executable, the application's root in an offscreen window, a "Caller" page on the stack that
// plays the screen calling the routine, and the other screens as stub pages.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>
#include <optional>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "core/task.h"
#include "utils/navigator.h"

namespace routinestest {

inline standin::Server &server() { return testsupport::standinServer(); }

QUrl fixturePage(const char *file);

// Every page the routines open.
QStringList routinePages();

// Keeps a task running and stores its value (or that it failed) when it ends.
template <class T>
struct Outcome {
    std::optional<T> value;
    bool failed = false;
    bool done() const { return value.has_value() || failed; }
};

template <class T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->failed = true;
    }
}
inline QCoro::Task<> keepVoid(QCoro::Task<> task, std::shared_ptr<Outcome<bool>> outcome) {
    try {
        co_await std::move(task);
        outcome->value.emplace(true);
    } catch (...) {
        outcome->failed = true;
    }
}
template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    core::spawn(keep(std::move(task), outcome), "test");
    return outcome;
}
inline std::shared_ptr<Outcome<bool>> start(QCoro::Task<> task) {
    auto outcome = std::make_shared<Outcome<bool>>();
    core::spawn(keepVoid(std::move(task), outcome), "test");
    return outcome;
}

using testsupport::waitUntil;
// The first item named `name` under `root`, repeater delegates included (findChild misses them).
using testsupport::findItem;
// Lets queued work run for a moment (routes closing, replies already in).
using testsupport::settle;

class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs the demo viewer in (or nobody out).
    static void signIn();
    static void signOut();

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
    QQuickItem *caller = nullptr;  // the calling page
};

}  // namespace routinestest
