#pragma once
// Every holder operation against the backend's faults: one stand-in for the executable, reset
// before each case, the client pointed at it and the demo viewer signed in.
//
// An awaited operation meets each fault in turn (HTTP 500, a body that is not JSON, a reply
// with status 400). Whatever the fault, its flags end lowered and no task fails unseen in the
// event loop; a failure reaches the caller as the right kind and leaves the held data as it
// was (or empty, where the operation empties it before asking); a status-400 reply is held as it
// came and leaves the rest alone.
//
// An optimistic toggle shows its change at once; when the backend refuses it, the change is put
// back and a "fail" snack bar says why.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/standinserver.h"
#include "common/testsupport.h"
#include <string>
#include <vector>

#include "core/record.h"

namespace faults {

using Json = rec::Json;

inline standin::Server &server() { return testsupport::standinServer(); }

struct Flag {
    const char *name;
    bool raised;
};
QStringList raisedOf(std::initializer_list<Flag> flags);

template <class R>
Json listJson(const QList<R> &records) {
    Json out = Json::array();
    for (const R &r : records) out.push_back(rec::writeJson(r));
    return out;
}

struct Operation {
    std::string name;
    std::string word;                         // the stand-in path that fails
    std::function<QCoro::Task<>()> run;       // the operation as a screen starts it
    std::function<QStringList()> raisedFlags;  // the names of its flags still raised
    std::function<Json()> envelope;           // the reply it holds
    bool emptiedFirst = false;                // a failure leaves the envelope empty, not as before
    std::function<Json()> rest = {};          // the other data it holds (lists, paging)
    // Brings the holder to a state the fault must keep; without it the operation runs once.
    std::function<QCoro::Task<>()> prepare = {};
    // Its reply cannot lack "result": a status-400 reply without one fails as a format error.
    bool refusalFailsToDecode = false;
    // A status-400 reply is not held: the holder keeps what it had (the viewer's own profile).
    bool refusalKeepsHeld = false;
};

struct Toggle {
    std::string name;
    std::string word;
    std::function<QCoro::Task<>()> prepare;  // loads the record the toggle changes
    std::function<void()> tap;
    std::function<Json()> shown;             // the toggled fields as the screen shows them
    const char *failKey;                     // the snack bar of a failure without a message
};

// Runs every operation against every fault kind; failures are reported per case.
void runOperations(const std::vector<Operation> &operations);
void runToggles(const std::vector<Toggle> &toggles);

class HolderFaults : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace faults
