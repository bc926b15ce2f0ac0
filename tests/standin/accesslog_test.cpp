// The program's access log: one line per answered request, with the status the client got.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <standin/server.h>

namespace {

// Checks the access log in two steps: first the function that formats a line, by itself, then a
// running server whose log callback appends to a list. The callback writes that list and the test
// reads it, both under the mutex in Lines. Requests go out one after another, so line i is
// compared with case i.
struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

TEST(AccessLog, LineFormat) {
    using namespace std::chrono;
    // 3450 microseconds are 3.45 ms and must print as 3.5: one decimal, rounded. Longer times stay
    // in milliseconds, so two seconds print as 2000.0.
    EXPECT_EQ(standin::accessLogLine("POST", "/admin_panel/public/api/get_type", 200, microseconds(3450)),
              "POST /admin_panel/public/api/get_type 200 3.5 ms");
    EXPECT_EQ(standin::accessLogLine("GET", "/media/x.mp4", 206, seconds(2)), "GET /media/x.mp4 206 2000.0 ms");
}

TEST(AccessLog, EveryRequestIsLoggedWithItsStatusAndWithoutItsQuery) {
    // Declared before the server and so destroyed after it, because the callback holds a reference
    // to it.
    Lines sink;
    standin::Server server;
    server.setAccessLog([&sink](const std::string &line) {
        std::lock_guard lock(sink.mutex);
        sink.lines.push_back(line);
    });
    ASSERT_GT(server.start(), 0);
    // The fault makes one route answer 500, which shows that the log takes the status really sent.
    server.setFault("get_banner", standin::Fault::Http500);
    httplib::Client client("127.0.0.1", server.port());
    const struct {
        std::string method, path, body;
        std::string logged;  // the expected line without its time
    } cases[] = {
        {"POST", "/admin_panel/public/api/get_type", "{}", "POST /admin_panel/public/api/get_type 200"},
        {"POST", "/admin_panel/public/api/get_banner", "{}", "POST /admin_panel/public/api/get_banner 500"},
        {"POST", "/admin_panel/public/api/get_type?lang=en", "{}", "POST /admin_panel/public/api/get_type 200"},
        {"GET", "/no/such/thing", "", "GET /no/such/thing 404"},
    };
    for (const auto &c : cases) {
        auto reply = c.method == "GET" ? client.Get(c.path.c_str())
                                       : client.Post(c.path.c_str(), c.body, "application/json");
        ASSERT_TRUE(reply) << c.path;
    }
    // The list is read after the stop because a reply in the client's hands does not prove that
    // its line has been written.
    server.stop();
    const std::vector<std::string> lines = sink.take();
    // Must end the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), std::size(cases));
    // The duration differs from run to run, so it is matched by form at the end of the line and
    // only the text before it is compared.
    const std::regex time(" [0-9]+\\.[0-9] ms$");
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(lines[i], m, time)) << lines[i];
        EXPECT_EQ(m.prefix().str(), cases[i].logged);
    }
}

}  // namespace
