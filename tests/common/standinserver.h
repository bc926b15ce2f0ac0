#pragma once
// The stand-in backend shared by the tests of one executable (folders that link the stand-in).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "standin/server.h"

namespace testsupport {

// Started on a free port at first use and kept for the process; tests reset it in their set-up.
inline standin::Server &standinServer() {
    static standin::Server *instance = [] {
        auto *s = new standin::Server();
        if (s->start(0) == 0) ADD_FAILURE() << "the stand-in did not start";
        return s;
    }();
    return *instance;
}

// How many requests the stand-in took whose path ends with `word`.
inline int requests(const std::string &word) { return standinServer().requestCount(word); }

// The last path word of each backend request taken, in order.
inline std::vector<std::string> journalWords() {
    std::vector<std::string> words;
    for (const auto &entry : standinServer().journal()) {
        if (entry.path.find("/api/") == std::string::npos) continue;
        words.push_back(entry.path.substr(entry.path.rfind('/') + 1));
    }
    return words;
}

// The next request ending with `word` gets `reply` (status 200) instead of the seeded answer.
inline void answerOnce(const std::string &word, const nlohmann::json &reply) {
    standinServer().setFault(word, standin::Fault::custom(200, reply.dump()).onlyTimes(1));
}

// A phone account just made: no name, no e-mail, no picture, as the profile read gives it back.
inline int addNamelessPhoneAccount(const std::string &mobile) {
    standin::Server &server = standinServer();
    const int id = server.addUser({.fullName = "", .email = "", .mobile = mobile, .type = 1});
    const nlohmann::json profile = {{"id", id},           {"type", 1},         {"full_name", ""},
                                    {"user_name", ""},    {"email", ""},       {"mobile_number", mobile},
                                    {"image", ""}};
    server.setFault("get_profile",
                    standin::Fault::custom(200, nlohmann::json{{"status", 200}, {"message", "ok"},
                                                               {"result", nlohmann::json::array({profile})}}
                                                    .dump()));
    return id;
}

}  // namespace testsupport
