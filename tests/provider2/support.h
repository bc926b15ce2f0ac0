#pragma once
// The holders against the stand-in over real HTTP: one server for the executable, reset to its
// seed before each test, with the client pointed at it and the demo viewer signed in.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <exception>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/standinserver.h"
#include <string>

#include "common/testsupport.h"
#include "core/task.h"
#include "provider/holder.h"

namespace holdertest {

// Bodies compare by meaning: key order is the backend client's concern, not the holders'.
using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }

// The JSON body of the last request the stand-in received on `word`; null when none came.
Json lastBody(const std::string &word);
using testsupport::requests;

void signIn(int userId = standin::Server::kDemoUserId);
void signOut();

// A reply of the backend's shape for `word`, given as it stands, for one request.
using testsupport::answerOnce;

// Runs a holder operation to its end; a failure is returned, not thrown.
std::exception_ptr run(QCoro::Task<> task);
template <class E>
bool failsWith(QCoro::Task<> task) {
    const std::exception_ptr error = run(std::move(task));
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Lets replies and timers already due run (requests started without waiting).
inline void settle(int ms = 300) { testsupport::settle(ms); }
// Waits until `done` holds, at most `ms`.
using testsupport::waitUntil;
// For what must not happen: true when `happened` stayed false for `ms`, watched all along.
bool staysFalse(const std::function<bool()> &happened, int ms = 300);

// The snack bar on screen: {kind, message}; empty when none shows.
QVariantMap snackBar();

class HolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace holdertest
