// The server itself: journal, fault switches, media ranges, malformed input, concurrency.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "standin_support.h"

using namespace standintest;

namespace {

// One server instance serves the whole test program, so each test begins with a reset. Without it,
// journal entries and fault switches of an earlier test would still count in the next one, and the
// exact request counts below would depend on the order of the tests.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { server().reset(); }
};

// The fields mix kinds on purpose of the request: user_id is the number 0, the signed-out viewer,
// type_id is the text "0", and device_id is null. Only the page varies, so two calls with
// different pages differ in nothing else.
Json homeBody(int page) {
    return Json{{"user_id", 0},          {"type_id", "0"},         {"is_home_screen", "1"},
                {"device_id", nullptr},  {"is_kids_profile", 0},   {"page_no", page}};
}

TEST_F(ServerTest, BindsLoopbackAndReportsItsAddress) {
    EXPECT_GT(server().port(), 0);
    // The base address ends without a slash. Other tests rely on this when they cut
    // baseUrl().size() characters off a media address and pass the rest, which then still begins
    // with its slash, to get().
    EXPECT_EQ(server().baseUrl(), "http://127.0.0.1:" + std::to_string(server().port()));
    EXPECT_EQ(server().apiRoot(), server().baseUrl() + "/admin_panel/public/api/");
}

TEST_F(ServerTest, StartsAndStopsQuicklyAgain) {
    // This is a second server beside the shared one, because stopping the shared one would leave
    // the tests that follow without a server.
    standin::Server other;
    const int port = other.start();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(other.running());
    other.stop();
    EXPECT_FALSE(other.running());
}

TEST_F(ServerTest, JournalKeepsTheRawBodyByteForByte) {
    // Key order, spacing and escapes as sent.
    const std::string body = "{ \"user_id\":\"1\",  \"device_id\" : null,\n\"name\":\"caf\\u00e9\"}";
    postRaw("get_type", body);
    auto entry = server().lastRequest("get_type");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->method, "POST");
    EXPECT_EQ(entry->path, "/admin_panel/public/api/get_type");
    EXPECT_EQ(entry->body, body);
    // The lookup is in lower case here and in mixed case in the multipart test below; both have to
    // find the header, since header names are not case-sensitive in HTTP.
    EXPECT_EQ(entry->header("content-type"), "application/json");
}

TEST_F(ServerTest, JournalKeepsMultipartBodiesWholeAndSplitsTheirParts) {
    // Each item is name, content, file name and content type. The last two are empty for an
    // ordinary form field.
    auto reply = postMultipart("/admin_panel/public/api/login",
                               {{"type", "2", "", ""},
                                {"email", "new.person@velmora.example", "", ""},
                                {"mobile_number", "", "", ""},
                                {"full_name", "New Person", "", ""},
                                {"device_name", "", "", ""},
                                {"device_type", "2", "", ""},
                                {"device_token", "windows_device", "", ""},
                                {"device_id", "desk-1", "", ""}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json()["status"], 200);
    auto entry = server().lastRequest("login");
    ASSERT_TRUE(entry);
    // The client makes up the boundary for each request, so only the fixed beginning can be
    // compared. rfind() with position 0 looks at the start of the text alone, which makes it a
    // "starts with" check.
    EXPECT_EQ(entry->header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // An ASSERT rather than an EXPECT, because the lines below index up to parts[7]. Checking the
    // first and the last name shows that the parts keep the order in which they were sent.
    ASSERT_EQ(entry->parts.size(), 8u);
    EXPECT_EQ(entry->parts[0].name, "type");
    EXPECT_EQ(entry->parts[7].name, "device_id");
    EXPECT_EQ(entry->part("email")->data, "new.person@velmora.example");
    EXPECT_NE(entry->body.find("New Person"), std::string::npos);
}

TEST_F(ServerTest, PathWordAndFullPathSelectTheSameRequests) {
    postRaw("get_type", "{}");
    post("get_banner", homeBody(1));
    // The journal was emptied by the reset in SetUp(), so each count of 1 comes from one of the
    // two calls above.
    EXPECT_EQ(server().requestCount("get_type"), 1);
    EXPECT_EQ(server().requestCount("/admin_panel/public/api/get_type"), 1);
    EXPECT_EQ(server().requestCount("type"), 0);  // a word matches whole path segments only
    server().clearJournal();
    EXPECT_TRUE(server().journal().empty());
}

// One row of the fault table: the fault to set and what a client then sees. The HTTP status and
// the "status" field inside the JSON body are separate values, and they can differ:
// Status400Envelope answers HTTP 200 with a body that says 400.
struct FaultCase {
    standin::Fault fault;
    int http;
    // Whether the body parses as JSON at all.
    bool json;
    // Read only for a JSON body of a fault that is not Custom; the other rows carry 0.
    int envelopeStatus;
};

// Deriving from ServerTest brings its SetUp() along, so every row of the table starts from a reset
// server.
class FaultTest : public ServerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, SwitchProducesWhatItSays) {
    const auto &c = GetParam();
    server().setFault("get_type", c.fault);
    auto reply = postRaw("get_type", "{}");
    EXPECT_EQ(reply.status, c.http);
    // With the last argument false, parse() returns a discarded value for bad text and throws
    // nothing. The Malformed row needs this, as failing to parse is its expected result.
    auto parsed = Json::parse(reply.body, nullptr, false);
    EXPECT_EQ(!parsed.is_discarded(), c.json);
    // Custom bodies are compared as text and must be handled before the branch below: the table's
    // custom body is the array "[]", and looking up "status" by name in an array throws.
    if (c.fault.kind == standin::Fault::Custom) {
        EXPECT_EQ(reply.body, c.fault.body);
    } else if (c.json) {
        EXPECT_EQ(parsed["status"], c.envelopeStatus);
        if (c.envelopeStatus == 400) {
            EXPECT_FALSE(parsed.contains("result"));
        }
    }
    // Other paths are untouched, and clearing restores the operation.
    EXPECT_EQ(postRaw("get_pages", "").json()["status"], 200);
    server().clearFaults();
    EXPECT_EQ(postRaw("get_type", "{}").json()["status"], 200);
}

// Each row runs as a test of its own. Traced for Malformed: the reply has HTTP status 200, the
// parse is discarded, json is false, and so neither branch that looks into the body is taken.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultTest,
    ::testing::Values(FaultCase{standin::Fault::Http500, 500, true, 500},
                      FaultCase{standin::Fault::Status400Envelope, 200, true, 400},
                      FaultCase{standin::Fault::Malformed, 200, false, 0},
                      FaultCase{standin::Fault::custom(200, "[]"), 200, true, 0}));

// What a client meets behind a captive portal or a web server's error page, and JSON whose
// fields are all of other kinds than any operation's.
TEST_F(ServerTest, HtmlAndWrongKindFaultsAnswer200WithWhatTheySay) {
    server().setFault("get_type", standin::Fault::HtmlPage);
    auto html = postRaw("get_type", "{}");
    EXPECT_EQ(html.status, 200);
    // Only the beginning is compared, which leaves room for a charset after the media type.
    EXPECT_EQ(html.header("Content-Type").rfind("text/html", 0), 0u) << html.header("Content-Type");
    EXPECT_EQ(html.body.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_TRUE(Json::parse(html.body, nullptr, false).is_discarded());

    // Setting a fault for a path that already has one replaces it, so no clearFaults() is needed
    // in between.
    server().setFault("get_type", standin::Fault::WrongKind);
    const Json wrong = postRaw("get_type", "{}").json();
    EXPECT_TRUE(wrong["status"].is_string());
    EXPECT_TRUE(wrong["message"].is_number());
    EXPECT_TRUE(wrong["result"].is_number());
}

TEST_F(ServerTest, NoAnswerHoldsTheRequestUntilTheFaultsAreCleared) {
    server().setFault("get_type", standin::Fault::NoAnswer);
    httplib::Client impatient("127.0.0.1", server().port());
    // Zero seconds plus 300,000 microseconds, so this client gives up after 0.3 s. The shared
    // helpers wait up to 120 s for an answer and would hold the test up that long.
    impatient.set_read_timeout(0, 300'000);
    EXPECT_FALSE(impatient.Post("/admin_panel/public/api/get_type", "{}", "application/json"));

    // 0 stands for "not answered yet", -1 for a call that ended without a reply, and any other
    // value is the HTTP status received.
    std::atomic<int> status{0};
    // Post() blocks until the server answers, so the call needs its own thread while the test
    // watches and then clears the fault. The lambda refers to status, which stays alive because
    // the thread is joined before the test ends.
    std::thread waiting([&] {
        httplib::Client patient("127.0.0.1", server().port());
        patient.set_read_timeout(5, 0);
        auto reply = patient.Post("/admin_panel/public/api/get_type", "{}", "application/json");
        status = reply ? reply->status : -1;
    });
    // Long enough for the request to reach the server, and far below the 5 s after which the
    // waiting client would give up by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(status.load(), 0) << "answered while the fault was set";
    // This has to come before the join. Clearing the faults is what releases the held request,
    // which is then answered with 504; joining first would wait for the client's own timeout and
    // leave -1 in status.
    server().clearFaults();
    waiting.join();
    EXPECT_EQ(status.load(), 504);
    EXPECT_EQ(postRaw("get_type", "{}").json()["status"], 200);
}

TEST_F(ServerTest, AFaultOnStarHitsEveryPath) {
    // The star is set and cleared like any path word, but it applies to all three operations tried
    // below.
    server().setFault("*", standin::Fault::HtmlPage);
    for (const char *word : {"get_type", "section_list", "general_setting"})
        EXPECT_EQ(postRaw(word, "{}").body.rfind("<!DOCTYPE", 0), 0u) << word;
    server().clearFaults();
    EXPECT_EQ(postRaw("get_type", "{}").json()["status"], 200);
}

TEST_F(ServerTest, DelayFaultAnswersNormallyAfterTheDelay) {
    server().setFault("get_type", standin::Fault::delay(300));
    // steady_clock does not move when the system time is adjusted, so the difference is a true
    // waiting time.
    const auto start = std::chrono::steady_clock::now();
    auto reply = postRaw("get_type", "{}");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply.json()["status"], 200);
    // The limit is 10 ms below the 300 ms asked for, so that small timer differences do not fail
    // the test.
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
}

TEST_F(ServerTest, AnyFaultCanComeLate) {
    // after() adds a delay and keeps the kind: the reply is still the 500 of Http500, only later.
    // The kind is wrapped in a Fault first because the bare enumerator has no methods to call.
    server().setFault("get_type", standin::Fault(standin::Fault::Http500).after(300));
    const auto start = std::chrono::steady_clock::now();
    auto reply = postRaw("get_type", "{}");
    EXPECT_EQ(reply.status, 500);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
}

TEST_F(ServerTest, AFaultSetOnceTheJournalShowsARequestIsLeftForTheNextOne) {
    // Once a request is in the journal, the fault it meets is settled: tests wait for the journal
    // and then set what the next request of the same path answers.
    for (int round = 0; round < 20; ++round) {
        // The reset empties the journal, so the count waited for below starts at 0 in each round.
        // Otherwise the entry of the previous round would end the wait at once. The rounds are
        // repeated because a wrong order between two threads shows up only now and then.
        server().reset();
        // The 20 ms delay keeps the first request under way while the next fault is set, and the
        // count of 1 uses this fault up on that request.
        server().setFault("get_type", standin::Fault::delay(20).onlyTimes(1));
        Reply first;
        std::thread slow([&first] { first = postRaw("get_type", "{}"); });
        while (server().requestCount("get_type") == 0) std::this_thread::yield();
        // If the server chose the fault only after the delay, the slow request would take this
        // one. It would then answer "next", and as the fault is good for one request, the second
        // call would get the normal reply. The two checks below catch both halves.
        server().setFault("get_type", standin::Fault::custom(200, R"({"status":200,"message":"next"})").onlyTimes(1));
        // The thread writes its reply into first, so first may be read only after the join.
        slow.join();
        EXPECT_NE(first.json()["message"], "next") << "round " << round;
        EXPECT_EQ(postRaw("get_type", "{}").json()["message"], "next") << "round " << round;
    }
}

TEST_F(ServerTest, FaultWithACountHitsThatManyRequests) {
    // Likes are posted to /api/ and not to the admin root, so the fault is keyed by the full path,
    // and the calls use their own client instead of postRaw(), which puts the admin root in front.
    server().setFault("/api/add_remove_like", standin::Fault(standin::Fault::Http500).onlyTimes(1));
    const Json body{{"user_id", "1"}, {"sub_video_type", 0}, {"video_type", 1}, {"video_id", 2},
                    {"is_kids_profile", 0}};
    auto c = httplib::Client("127.0.0.1", server().port());
    EXPECT_EQ(c.Post("/api/add_remove_like", body.dump(), "application/json")->status, 500);
    EXPECT_EQ(c.Post("/api/add_remove_like", body.dump(), "application/json")->status, 200);
}

TEST_F(ServerTest, MalformedInputGetsA4xxJsonMessage) {
    // In order: text cut off in the middle, an array and a string where an object is expected, an
    // object as user_id, and a word as page_no. The last two are valid JSON and are refused only
    // because of the kind of a field.
    const std::string bodies[] = {"{\"user_id\": ", "[1,2]", "\"text\"", "{\"user_id\": {}}",
                                  "{\"page_no\": \"two\"}"};
    for (const auto &body : bodies) {
        auto reply = postRaw("section_list", body);
        EXPECT_EQ(reply.status, 400) << body;
        auto parsed = Json::parse(reply.body, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << body;
        EXPECT_TRUE(parsed["message"].is_string()) << body;
    }
    // An unknown operation and a known one called with the wrong method are told apart: 404 for
    // the first, 405 for the second.
    EXPECT_EQ(postRaw("no_such_operation", "{}").status, 404);
    EXPECT_EQ(get("/admin_panel/public/api/get_type").status, 405);
    // A broken multipart form.
    auto c = httplib::Client("127.0.0.1", server().port());
    // The header announces the boundary xyz, but it does not occur in the body, so the form cannot
    // be split into parts.
    auto r = c.Post("/admin_panel/public/api/update_profile", "garbage",
                    "multipart/form-data; boundary=xyz");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    // Still serving.
    EXPECT_EQ(postRaw("get_type", "{}").status, 200);
}

TEST_F(ServerTest, SectionPagesDifferAndTheLastHasNoMorePage) {
    auto first = post("section_list", homeBody(1)).json();
    auto second = post("section_list", homeBody(2)).json();
    ASSERT_EQ(first["status"], 200);
    // Both lists must have an entry before [0] is read from them below.
    ASSERT_FALSE(first["result"].empty());
    ASSERT_FALSE(second["result"].empty());
    EXPECT_NE(first["result"][0]["id"], second["result"][0]["id"]);
    EXPECT_EQ(first["more_page"], true);
    EXPECT_EQ(first["current_page"], 1);
    // The number of pages comes from the reply, so the checks on the last page hold however many
    // rows the seed has.
    const int last = first["total_page"].get<int>();
    auto end = post("section_list", homeBody(last)).json();
    EXPECT_EQ(end["more_page"], false);
    EXPECT_EQ(end["current_page"], last);
    // The first page past the end, and 2 to the power of 62. Multiplied by a page size of 3 or
    // more, the latter leaves the signed 64-bit range, so a row offset computed carelessly would
    // wrap around. Both must give an empty page with no further one.
    for (long long page : {static_cast<long long>(last) + 1, 4611686018427387904LL}) {
        // homeBody() takes an int, which cannot hold the large page number, so the field is
        // overwritten afterwards.
        Json body = homeBody(1);
        body["page_no"] = page;
        const Json beyond = post("section_list", body).json();
        EXPECT_TRUE(beyond["result"].empty()) << page;
        EXPECT_EQ(beyond["more_page"], false) << page;
    }
    // Every layout of the home rows occurs on the home tab.
    std::set<std::string> layouts;
    // The layouts are spread over the pages, so they are gathered from all of them before any is
    // looked for.
    for (int p = 1; p <= last; ++p) {
        const Json page = post("section_list", homeBody(p)).json();
        for (const auto &s : page["result"]) layouts.insert(s["screen_layout"].get<std::string>());
    }
    for (const char *l : {"landscape", "big_landscape", "index_landscape", "portrait",
                          "big_portrait", "index_portrait", "square", "shorts", "category",
                          "language", "channel"})
        EXPECT_TRUE(layouts.count(l)) << l;
}

TEST_F(ServerTest, RangeAnswers206WithExactBytes) {
    auto banner = post("get_banner", homeBody(1)).json();
    const std::string url = banner["result"][0]["landscape"];
    // The banner's address is absolute, while get() wants a path, so the base address is cut off.
    const std::string path = url.substr(server().baseUrl().size());
    auto whole = get(path);
    ASSERT_EQ(whole.status, 200);
    // The ranges below reach up to byte 199 and start as late as 150; the picture must be longer
    // for their expected lengths to hold.
    ASSERT_GT(whole.body.size(), 200u);
    // A PNG file begins with one byte that is not text, followed by the letters PNG.
    EXPECT_EQ(whole.body.substr(1, 3), "PNG");
    struct Case {
        const char *range;
        size_t from;
        size_t length;
    };
    const size_t size = whole.body.size();
    // Both ends of a range are inclusive, so 100-199 is 100 bytes and 0-0 is one. "-10" means the
    // last ten: for a file of 5000 bytes they start at 4990, and Content-Range reads "bytes
    // 4990-4999/5000".
    for (const Case &c : {Case{"bytes=100-199", 100, 100}, Case{"bytes=0-0", 0, 1},
                          Case{"bytes=-10", size - 10, 10}, Case{"bytes=150-", 150, size - 150}}) {
        auto part = get(path, {{"Range", c.range}});
        EXPECT_EQ(part.status, 206) << c.range;
        EXPECT_EQ(part.body, whole.body.substr(c.from, c.length)) << c.range;
        EXPECT_EQ(part.header("Content-Range"),
                  "bytes " + std::to_string(c.from) + "-" + std::to_string(c.from + c.length - 1) +
                      "/" + std::to_string(size))
            << c.range;
    }
    // The last byte has the index size - 1, so a range starting at size covers nothing and is
    // answered with 416.
    EXPECT_EQ(get(path, {{"Range", "bytes=" + std::to_string(size) + "-"}}).status, 416);
}

TEST_F(ServerTest, VideoIsGeneratedOnceAndServedWithRanges) {
    // The shell's "command -v" fails when ffmpeg is not on the path, and the test is then skipped
    // rather than failed.
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
    auto part = get("/media/video/320.mp4", {{"Range", "bytes=100-199"}});
    ASSERT_EQ(part.status, 206);
    EXPECT_EQ(part.body.size(), 100u);
    auto head = get("/media/video/320.mp4", {{"Range", "bytes=0-11"}});
    // An MP4 file starts with a four-byte box length, followed by the box type "ftyp".
    EXPECT_EQ(head.body.substr(4, 4), "ftyp");
    EXPECT_EQ(get("/media/video/333.mp4").status, 404);
    EXPECT_EQ(get("/media/hls/../../etc/passwd").status, 404);
}

TEST_F(ServerTest, ConcurrentRequestsAreAllAnsweredWithTheirOwnReply) {
    // Each request asks for a different page of the rent store or a different title; a mixed
    // reply would show the wrong id.
    std::atomic<int> wrong{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    // Eight threads with 25 requests each make the 200 expected at the end.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong, &done] {
            // Each thread has a client of its own, so the requests really overlap instead of
            // queueing for one connection.
            httplib::Client c("127.0.0.1", server().port());
            for (int i = 0; i < 25; ++i) {
                // Ids run from 1 to 42 and then start over. Thread 0 asks for 1 to 25; thread 1
                // begins at 26, reaches 42 at i = 16 and continues with 1 at i = 17.
                const int id = 1 + (t * 25 + i) % 42;
                const Json body{{"user_id", "1"}, {"type_id", 1}, {"video_type", 1},
                                {"video_id", id}, {"sub_video_type", 0},
                                {"device_id", "d"}, {"is_kids_profile", 0}};
                auto r = c.Post("/admin_panel/public/api/content_detail", body.dump(),
                                "application/json");
                // A call without a usable reply counts as wrong and not as done, so a shortfall in
                // done tells lost answers from mixed-up ones.
                if (!r || r->status != 200) {
                    ++wrong;
                    continue;
                }
                auto j = Json::parse(r->body, nullptr, false);
                // The order of the conditions matters: fields may be looked up only once the body
                // is known to have parsed, and the first entry only once the list is known to hold
                // one.
                if (j.is_discarded() || j["result"].empty() || j["result"][0]["id"] != id) ++wrong;
                ++done;
            }
        });
    }
    for (auto &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(done.load(), 200);
    // The journal must hold an entry for each request too, so none may be lost when several
    // threads add to it at once.
    EXPECT_EQ(server().requestCount("content_detail"), 200);
}

}  // namespace
