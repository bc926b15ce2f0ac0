// The server under bad input: deep nesting, idle and slow clients, oversized bodies, a journal of
// large bodies, and ranges that HTTP says to ignore or to refuse. Every wait here is bounded.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "standin_support.h"

using namespace standintest;

namespace {

// Sends the shared server input that an ordinary client would not produce, then checks the status,
// the time taken or the journal, in several tests followed by a normal request to show that it
// still serves. The fixture sets the limits anew around each test, and a test lowers just the one
// it needs. RawSocket controls the exact bytes and sees when the connection closes, while httplib
// and the support helpers play the ordinary client. nested and chunked build the large bodies, and
// statusOf reads the code from a raw response.
class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        server().setLimits({});
    }
    // Runs even when an assertion has ended the test early, so a lowered limit does not reach the
    // next user of the server.
    void TearDown() override { server().setLimits({}); }
};

// A raw connection to the stand-in, for what a well-behaved client never sends.
class RawSocket {
public:
    // A failed connect does not throw; it only leaves connected_ false, so a test that relies on
    // the connection has to ask for it first.
    RawSocket() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server().port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    ~RawSocket() { ::close(fd_); }
    // A copy would close the same descriptor twice. This is why the tests keep groups of sockets
    // through unique_ptr.
    RawSocket(const RawSocket &) = delete;
    RawSocket &operator=(const RawSocket &) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string &data) const {
        // With MSG_NOSIGNAL, writing to a connection the server has closed returns an error
        // instead of raising SIGPIPE, which would end the test process. A partial write counts as
        // failure.
        return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    bool readable(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        // poll also reports a hang-up or an error as an event, so true can mean that the
        // connection has ended; the recv that follows tells which. With 0 ms it returns at once.
        return ::poll(&p, 1, ms) > 0;
    }
    // Everything the server sends until it closes, at most `ms` in all.
    std::string readAll(int ms) const {
        std::string out;
        // One deadline covers the whole read, so a server that keeps sending small pieces cannot
        // extend it. The short waits of 50 ms let the loop look at the clock again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!readable(50)) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative value an error such as a reset; both end the
            // reading and keep what has arrived.
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // Whether the server closed the connection within `ms`.
    bool closedWithin(int ms) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!readable(50)) continue;
            char buf[256];
            // Bytes that arrive first, such as an error response, are read and dropped; only the
            // end of the stream or an error counts as closed.
            if (::recv(fd_, buf, sizeof buf, 0) <= 0) return true;
        }
        return false;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

int statusOf(const std::string &response) {
    // The prefix has nine characters, so the code stands at positions 9 to 11 and at least 12
    // characters are needed. An empty or different response gives 0, which equals no expected
    // status.
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
    return std::stoi(response.substr(9, 3));
}

// nested("[", "]", 3, "1") gives [[[1]]]. With an empty close the opening marks stay unmatched,
// which is useful inside a JSON text.
std::string nested(const std::string &open, const std::string &close, int depth, const std::string &inner) {
    std::string out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

TEST_F(LimitsTest, DeepNestingIsRefusedWith400AndTheServerKeepsServing) {
    struct Case {
        const char *name;
        std::string path;
        std::string body;
        int status;
    };
    const std::string push = "/v1/projects/velmora-demo/messages:send";
    // The third body is valid JSON, because its 100000 brackets lie inside a string; counting
    // brackets without regard to strings would refuse it. The fourth has 40 levels inside two
    // outer objects and guards against a depth limit that is too strict.
    const Case cases[] = {
        {"lists in a field", "/admin_panel/public/api/section_list",
         "{\"user_id\":" + nested("[", "]", 100000, "1") + "}", 400},
        {"objects in a push message", push,
         "{\"message\":{\"data\":" + nested("{\"a\":", "}", 100000, "1") + "}}", 400},
        {"brackets inside a text count for nothing", push,
         "{\"message\":{\"data\":{\"a\":\"" + nested("[", "", 100000, "") + "\"}}}", 200},
        {"moderate nesting is served", push, "{\"message\":{\"data\":" + nested("{\"a\":", "}", 40, "1") + "}}", 200},
    };
    httplib::Client client("127.0.0.1", server().port());
    client.set_read_timeout(10, 0);
    const std::string bearer = "Bearer " + server().issuePushToken();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = client.Post(c.path.c_str(), {{"Authorization", bearer}}, c.body, "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
    }
    EXPECT_EQ(postRaw("get_type", "{}").status, 200);
}

TEST_F(LimitsTest, IdleAndSlowClientsDoNotHoldUpOthersAndAreDropped) {
    server().setLimits({.headTimeoutMs = 1500});
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<RawSocket>> idle;
    // These connections send nothing at all, so the server waits for the first byte of a head.
    for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<RawSocket>());
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < 32; ++i) {
        slow.push_back(std::make_unique<RawSocket>());
        // The blank line that ends a head is left out, so the request stays incomplete.
        slow.back()->send("POST /admin_panel/public/api/get_type HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    std::atomic<bool> stop{false};
    std::thread dribble([&] {
        // One header line a client every 200 ms: the head never ends.
        for (int round = 0; round < 50 && !stop; ++round) {
            for (auto &s : slow) s->send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    for (int i = 0; i < 20; ++i) {
        // A new client each time, so every request needs a fresh connection while the others are
        // still being held or dropped.
        httplib::Client client("127.0.0.1", server().port());
        client.set_connection_timeout(2, 0);
        client.set_read_timeout(2, 0);
        auto reply = client.Post("/admin_panel/public/api/get_type", "{}", "application/json");
        ASSERT_TRUE(reply) << "request " << i << " was held up";
        EXPECT_EQ(reply->status, 200);
    }
    // Well within the head time-out of the first of them; a short listen queue took seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(idle.front()->closedWithin(5000)) << "an idle connection stays open";
    // This client sends a line every 200 ms, far more often than the 1500 ms limit. Its closing
    // shows that the limit covers the head as a whole and does not start again with each byte.
    EXPECT_TRUE(slow.front()->closedWithin(5000)) << "a head that never ends keeps its connection";
    // Set before the join, which would otherwise wait for the remaining rounds. The join has to
    // come before slow is destroyed, since the thread uses it by reference.
    stop = true;
    dribble.join();
}

// Builds chunks of spaces, each led by its size in hexadecimal: 4096 becomes "1000". The total is
// rounded up to whole chunks, so 5000 bytes in chunks of 4096 give 8192. The closing zero chunk is
// left to the caller, and chunk must not be 0 or the loop would not end.
std::string chunked(size_t total, size_t chunk) {
    std::string out;
    const std::string piece(chunk, ' ');
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk);
    for (size_t sent = 0; sent < total; sent += chunk) out += size + piece + "\r\n";
    return out;
}

TEST_F(LimitsTest, BodiesPastTheLimitAreRefusedWith413ChunkedOrNot) {
    constexpr size_t kLimit = 64 * 1024;
    server().setLimits({.bodyBytes = kLimit});
    const std::string target = "/admin_panel/public/api/get_type";
    struct Case {
        const char *name;
        std::string head;
        size_t bodyBytes;
        bool chunkedBody;
        int status;
    };
    // Connection: close lets readAll finish when the server closes, instead of waiting for its
    // deadline after a successful answer.
    const std::string post =
        "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n";
    // The accepted case carries 2 + 32768 = 32770 bytes against a limit of 65536. The last case
    // shows that the limit also holds for a GET, whose route has no need of a body.
    const Case cases[] = {
        {"chunked, 16 times the limit", post + "Transfer-Encoding: chunked\r\n\r\n", 16 * kLimit, true, 413},
        {"declared length past the limit", post + "Content-Length: " + std::to_string(16 * kLimit) + "\r\n\r\n",
         16 * kLimit, false, 413},
        {"chunked, within the limit", post + "Transfer-Encoding: chunked\r\n\r\n", kLimit / 2, true, 200},
        {"a GET with a chunked body", "GET /media/subtitle/en.srt HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                      "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n",
         16 * kLimit, true, 413},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the largest body measured below belongs to this request.
        server().clearJournal();
        RawSocket socket;
        ASSERT_TRUE(socket.connected());
        ASSERT_TRUE(socket.send(c.head));
        // A JSON object padded with spaces; sent in pieces until the server answers.
        std::string body = c.chunkedBody ? "2\r\n{}\r\n" + chunked(c.bodyBytes, 4096) + "0\r\n\r\n"
                                         : "{}" + std::string(c.bodyBytes - 2, ' ');
        // The server may answer before it has taken the whole body, so each piece is preceded by a
        // look for a response that does not wait. A failed send ends the loop without failing the
        // test, because the answer may already be there to read.
        for (size_t at = 0; at < body.size() && !socket.readable(0); at += 8192)
            if (!socket.send(body.substr(at, 8192))) break;
        const std::string response = socket.readAll(5000);
        EXPECT_EQ(statusOf(response), c.status) << response.substr(0, 200);
        size_t journaled = 0;
        for (const auto &e : server().journal()) journaled = std::max(journaled, e.body.size());
        EXPECT_LE(journaled, kLimit);
    }
    EXPECT_EQ(postRaw("get_type", "{}").status, 200);
}

TEST_F(LimitsTest, TheJournalKeepsTheNewestEntriesWithinItsByteBound) {
    // Each body is a little over 300 KiB. Three fit into 1 MiB and a fourth does not, so eight of
    // them force the oldest entries out.
    constexpr size_t kBound = 1024 * 1024;
    server().setLimits({.journalBytes = kBound});
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(postRaw("get_type", "{\"n\":" + std::to_string(i) + "," + std::string(300 * 1024, ' ') + "\"x\":1}")
                      .status,
                  200);
    const auto journal = server().journal();
    size_t bytes = 0;
    for (const auto &e : journal) bytes += e.body.size();
    EXPECT_LE(bytes, kBound);
    ASSERT_FALSE(journal.empty());
    // rfind with position 0 looks only at the start of the text, so it works as a prefix test. The
    // newest entry is last and must be number 7; the first one left must no longer be number 0.
    EXPECT_EQ(journal.back().body.rfind("{\"n\":7,", 0), 0u);
    EXPECT_EQ(journal.front().body.rfind("{\"n\":0,", 0), std::string::npos);
    // A small request after them is kept as usual.
    postRaw("get_pages", "{}");
    EXPECT_EQ(server().lastRequest("get_pages")->body, "{}");
}

TEST_F(LimitsTest, RangesAreAnsweredAsHttpSaysOnEveryMediaRoute) {
    // A picture, a subtitle track and an uploaded picture.
    const QString uploads = QString::fromStdString(server().dataDir()) + QStringLiteral("/uploads");
    QDir().mkpath(uploads);
    QFile upload(uploads + QStringLiteral("/limits_test.png"));
    ASSERT_TRUE(upload.open(QIODevice::WriteOnly));
    QByteArray picture;
    // The values run from 0 to 250 and then from 0 to 48, so neighbouring bytes differ and a slice
    // that is off by one does not match.
    for (int i = 0; i < 300; ++i) picture.append(static_cast<char>(i % 251));
    upload.write(picture);
    // Closing writes out buffered bytes before the server is asked for the file.
    upload.close();
    const std::string banner = post("get_banner", Json{{"user_id", 0}, {"type_id", "0"}, {"is_home_screen", "1"},
                                                       {"device_id", nullptr}, {"is_kids_profile", 0}})
                                   .json()["result"][0]["landscape"];
    // The banner comes as a full address while get takes a path, so the base address is cut off by
    // its length.
    const std::string paths[] = {banner.substr(server().baseUrl().size()), "/media/subtitle/en.srt",
                                 "/media/upload/limits_test.png"};
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        const Reply whole = get(path);
        ASSERT_EQ(whole.status, 200);
        const size_t size = whole.body.size();
        // The fixed ranges below must lie inside the body, or their expected results would not
        // hold.
        ASSERT_GT(size, 20u);
        struct Case {
            std::string range;
            int status;
            size_t from;  // 206 only
            size_t length;
        };
        // For the uploaded picture of 300 bytes, "bytes=-3" means 297 to 299. "bytes=300-" starts
        // one past the last byte and "bytes=-0" asks for no bytes, so neither can be satisfied.
        // Another unit, an upper-case unit, a reversed range and a list of ranges are ignored, and
        // the whole body is sent.
        const Case cases[] = {
            {"bytes=2-5", 206, 2, 4},
            {"bytes=-3", 206, size - 3, 3},
            {"items=0-9", 200, 0, 0},
            {"BYTES=0-1", 200, 0, 0},
            {"bytes=5-3", 200, 0, 0},  // not well formed: ignored
            {"bytes=0-1,4-5", 200, 0, 0},
            {"bytes=" + std::to_string(size) + "-", 416, 0, 0},
            {"bytes=-0", 416, 0, 0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.range);
            const Reply reply = get(path, {{"Range", c.range}});
            EXPECT_EQ(reply.status, c.status);
            if (c.status == 200) EXPECT_EQ(reply.body, whole.body);
            if (c.status == 206) {
                EXPECT_EQ(reply.body, whole.body.substr(c.from, c.length));
                // The end position is inclusive, hence the minus one: from 2 with length 4 gives
                // "bytes 2-5/" and the size.
                EXPECT_EQ(reply.header("Content-Range"), "bytes " + std::to_string(c.from) + "-" +
                                                             std::to_string(c.from + c.length - 1) + "/" +
                                                             std::to_string(size));
            }
            // A refused range still tells the client the full size, with a star in place of the
            // positions.
            if (c.status == 416) EXPECT_EQ(reply.header("Content-Range"), "bytes */" + std::to_string(size));
        }
    }
    // The journal shows the range as the client sent it.
    EXPECT_EQ(server().lastRequest("/media/upload/limits_test.png")->header("Range"), "bytes=-0");
}

}  // namespace
