#pragma once
// Helpers of the stand-in tests: one server per test suite, plain HTTP calls to it.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "standin/server.h"

namespace standintest {

using Json = nlohmann::ordered_json;

// The server shared by a suite, reset to the seed before each test.
standin::Server &server();

struct Reply {
    int status = 0;
    std::string body;
    std::string header(const std::string &name) const;
    Json json() const { return Json::parse(body); }
    httplib::Headers headers;
};

// POST to the backend root followed by `word` with a JSON body text.
Reply postRaw(const std::string &word, const std::string &jsonBody);
Reply post(const std::string &word, const Json &body);
// POST with no body at all.
Reply postEmpty(const std::string &word);
Reply postForm(const std::string &path, const httplib::Params &form);
Reply postMultipart(const std::string &path, const httplib::MultipartFormDataItems &items);
Reply get(const std::string &path, const httplib::Headers &headers = {});

}  // namespace standintest
