#include <gtest/gtest.h>

#include <QTcpServer>

#include "common/testsupport.h"
#include "core/errors.h"
#include "core/task.h"
#include "standinfixture.h"
#include "webservice/backendconfig.h"
#include "webservice/dioclient.h"

namespace {

QCoro::Task<QByteArray> postGetType() {
    return DioClient::instance().post(DioClient::instance().operationUrl(QStringLiteral("get_type")),
                                      JsonBody{QByteArrayLiteral("{\"user_id\":0,\"device_id\":null}")});
}

// A test may change the time-outs or the backend without undoing it, since SetUp sets both again
// through useStandin(). Tests outside this fixture have to restore the client themselves.
class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        webtest::useStandin();
        webtest::server().reset();
    }
    void TearDown() override { webtest::server().clearFaults(); }

    // Applies to get_type requests and stays until it is replaced or cleared. The fault is passed
    // by value, so changing a local one later has no effect until it is set again.
    static void fault(standin::Fault f) { webtest::server().setFault("get_type", f); }
};

}  // namespace

TEST_F(Transport, StatusOutside2xxFailsEvenWithAnEnvelope) {
    fault({standin::Fault::Http500});
    try {
        core::runTask(postGetType());
        FAIL() << "a 500 reply was accepted";
    } catch (const core::TransportError &e) {
        EXPECT_EQ(e.httpStatus(), 500);
    }
    // A redirect is no reply either: it is not followed.
    standin::Fault moved{standin::Fault::Custom};
    moved.status = 302;
    // The body is a good envelope with status 200, so only the HTTP status can make this reply
    // fail.
    moved.body = "{\"status\":200,\"message\":\"moved\",\"result\":[]}";
    fault(moved);
    EXPECT_THROW(core::runTask(postGetType()), core::TransportError);
    // Two posts and two requests: neither failure led to a retry.
    EXPECT_EQ(webtest::server().requestCount("get_type"), 2);
}

TEST_F(Transport, ReplySlowerThanTheReceiveTimeOutFails) {
    // The connect time-out is far longer than the delay, so of the two only the receive time-out
    // can end this request: 150 ms against a reply held for 1500 ms.
    DioClient::instance().setTimeouts(std::chrono::seconds(5), std::chrono::milliseconds(150));
    standin::Fault slow{standin::Fault::Delay};
    slow.delayMs = 1500;
    fault(slow);
    try {
        core::runTask(postGetType());
        FAIL() << "a late reply was accepted";
    } catch (const core::TransportError &e) {
        // Status 0 marks a failure in which no HTTP status was received, unlike the 500 in the
        // test above.
        EXPECT_EQ(e.httpStatus(), 0);
        EXPECT_NE(std::string(e.what()).find("receive time-out"), std::string::npos) << e.what();
    }
    // The client goes on working after a time-out, and a reply within the time-out is taken.
    slow.delayMs = 20;
    fault(slow);
    DioClient::instance().setTimeouts(std::chrono::seconds(5), std::chrono::seconds(5));
    EXPECT_FALSE(core::runTask(postGetType()).isEmpty());
}

TEST_F(Transport, NoServerIsATransportFailure) {
    // Listening without a port makes the system assign a free one. Closing the probe leaves a port
    // number that was valid a moment ago and now refuses connections.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there any more
    webtest::useBackend(QStringLiteral("http://127.0.0.1:%1/admin_panel/public/api/").arg(port));
    EXPECT_THROW(core::runTask(postGetType()), core::TransportError);
}

TEST_F(Transport, RefusedBackendRootSendsNothing) {
    webtest::useBackend(QStringLiteral("http://backend.example.org/admin_panel/public/api/"));
    // Cleared after the backend change, so any entry found below can only come from the post.
    webtest::server().clearJournal();
    EXPECT_THROW(core::runTask(postGetType()), core::TransportError);
    EXPECT_TRUE(webtest::server().journal().empty());
}

TEST(BackendRoot, OnlyHttpsOrLoopbackHttp) {
    struct Case {
        const char *root;
        const char *accepted;  // the root in use, or nullptr when refused
    };
    const Case cases[] = {
        {"https://api.example.org/admin_panel/public/api/", "https://api.example.org/admin_panel/public/api/"},
        {"https://api.example.org/admin_panel/public/api", "https://api.example.org/admin_panel/public/api/"},
        {"http://127.0.0.1:8080/admin_panel/public/api/", "http://127.0.0.1:8080/admin_panel/public/api/"},
        {"http://localhost:8080/admin_panel/public/api/", "http://localhost:8080/admin_panel/public/api/"},
        {"http://[::1]:8080/x/", "http://[::1]:8080/x/"},
        {"http://127.0.0.1.example.org/x/", nullptr},
        {"http://10.0.0.2/x/", nullptr},
        {"ftp://127.0.0.1/x/", nullptr},
        {"https://api.example.org/x/?debug=1", nullptr},
        {"not a url", nullptr},
    };
    for (const Case &c : cases) {
        const BackendConfig config = BackendConfig::fromRoot(QString::fromLatin1(c.root));
        // Root and refusal exclude each other: an accepted root has an empty refusal, and a
        // refused one has an invalid URL and a reason.
        if (c.accepted) {
            EXPECT_EQ(config.root.toString(), QString::fromLatin1(c.accepted)) << c.root;
            EXPECT_TRUE(config.refusal.isEmpty()) << c.root;
        } else {
            EXPECT_FALSE(config.root.isValid()) << c.root;
            EXPECT_FALSE(config.refusal.isEmpty()) << c.root;
        }
    }
}

TEST(BackendRoot, LikeToggleGoesToTheHostRoot) {
    webtest::useBackend(QStringLiteral("https://api.example.org:8443/admin_panel/public/api/"));
    EXPECT_EQ(DioClient::instance().operationUrl(QStringLiteral("get_type")).toString(),
              QStringLiteral("https://api.example.org:8443/admin_panel/public/api/get_type"));
    // operationUrl() extends the root's path, whereas hostUrl() replaces it and keeps the scheme,
    // host and port 8443.
    EXPECT_EQ(DioClient::instance().hostUrl(QStringLiteral("/api/add_remove_like")).toString(),
              QStringLiteral("https://api.example.org:8443/api/add_remove_like"));
    webtest::useStandin();
}

namespace {

// A read sent ahead of the page that makes it.
class Ahead : public Transport {
protected:
    static QUrl url() { return DioClient::instance().operationUrl(QStringLiteral("get_type")); }
    // The user is inserted as raw JSON: 0 gives a number, while "\"7\"" gives a quoted text. Even
    // a small change here makes a different request for the early-reply matching.
    static JsonBody body(const char *user) {
        return JsonBody{QByteArray("{\"user_id\":") + user + QByteArray(",\"device_id\":null}")};
    }
    static QCoro::Task<QByteArray> post(const char *user = "0") { return DioClient::instance().post(url(), body(user)); }
    static void prefetch(int uses = 1) { DioClient::instance().prefetch(url(), body("0"), uses); }
    static int asked() { return webtest::server().requestCount("get_type"); }
    // The early request's reply is told from the backend's own by its message.
    static void markFirstReply(int delayMs = 0) {
        standin::Fault early = standin::Fault::custom(200, R"({"status":200,"message":"early","result":[]})");
        early.delayMs = delayMs;
        // Only the first get_type request gets the marked reply, so this must be set before
        // prefetch() and the early request must be the first one sent.
        fault(early.onlyTimes(1));
    }
    static bool early(const QByteArray &reply) { return reply.contains("\"early\""); }
};

}  // namespace

TEST_F(Ahead, PostsOfTheSameRequestTakeTheEarlyReplyAsOftenAsItWasSentFor) {
    const struct {
        const char *name;
        int delayMs;        // how long the early reply takes
        bool waitForReply;  // the posts come after it rather than while it is on its way
    } cases[] = {{"on its way", 400, false}, {"already come", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its requests from zero.
        webtest::server().reset();
        markFirstReply(c.delayMs);
        prefetch(2);
        // With no delay, 300 ms lets the early reply arrive first. In the other case the reply
        // takes 400 ms, so the first post joins the request while it is under way, and the second
        // takes the reply after it has come.
        if (c.waitForReply) testsupport::settle(300);
        EXPECT_TRUE(early(core::runTask(post())));
        EXPECT_TRUE(early(core::runTask(post())));
        EXPECT_EQ(asked(), 1);
        // Its uses spent, the same request goes to the backend again.
        EXPECT_FALSE(early(core::runTask(post())));
        // Three posts but two requests: the early one served two posts, and the third went out
        // itself.
        EXPECT_EQ(asked(), 2);
    }
}

TEST_F(Ahead, AnotherBodyOrAFailedEarlyRequestGoesToTheBackend) {
    markFirstReply();
    prefetch();
    testsupport::settle(300);
    // Another viewer's request is not the one sent ahead.
    EXPECT_FALSE(early(core::runTask(post("\"7\""))));
    // One early request and one post with the other body.
    EXPECT_EQ(asked(), 2);
    // The post that did not match used nothing up, so the early reply is still there for the
    // matching one.
    EXPECT_TRUE(early(core::runTask(post())));

    // Failed before the post came: the post asks for itself and gets the backend's answer.
    webtest::server().reset();
    fault(standin::Fault(standin::Fault::Http500).onlyTimes(1));
    prefetch();
    testsupport::settle(300);
    EXPECT_NO_THROW(core::runTask(post()));
    EXPECT_EQ(asked(), 2);
}

TEST_F(Ahead, APostWaitingForAnEarlyRequestThatFailsFailsAlikeAndTheNextAsksAgain) {
    standin::Fault failing(standin::Fault::Http500);
    // The failure takes 300 ms, so the post below starts while the early request is still open.
    // That is the difference from the test above, where the failure was already known.
    failing.delayMs = 300;
    fault(failing.onlyTimes(1));
    // Two uses are asked for, but the failure ends them both: the second post sends its own
    // request instead of failing again.
    prefetch(2);
    try {
        core::runTask(post());
        FAIL() << "the early request's failure was not passed on";
    } catch (const core::TransportError &e) {
        EXPECT_EQ(e.httpStatus(), 500);
    }
    EXPECT_NO_THROW(core::runTask(post()));
    // The early request and the second post. The first post sent nothing of its own, or there
    // would be three.
    EXPECT_EQ(asked(), 2);
}
