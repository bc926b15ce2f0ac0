#pragma once
// Every backend operation with the body its client sends, for the tests that post them all.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace standintest {

enum class Shape { Status, List, Paged, Object, Genres };

struct Op {
    std::string word;
    std::string path;  // empty: the backend root followed by the word
    enum Body { JsonBody, NoBody, EmptyObject, Multipart } body;
    nlohmann::ordered_json json;
    httplib::MultipartFormDataItems form;
    Shape shape;
    std::string schema;  // the record class of its result
};

// The 57 operations, signed in as the demo viewer.
std::vector<Op> operations();

// Posts one operation and returns the reply body; fills in the ids that only exist once the
// seed is loaded (a comment of the demo viewer, a season of the first short series).
std::string send(Op op);

}  // namespace standintest
