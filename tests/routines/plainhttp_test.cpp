// The plain HTTP client: any status comes back with its body; only no reply at all fails.
#include "core/errors.h"
#include "support.h"
#include "webservice/httpclient.h"

namespace routinestest {
namespace {

class PlainHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
        DioClient::instance().reloadConfiguration();
    }
    void TearDown() override { server().clearFaults(); }
    // Static so that the captureless lambdas in the case table can call it. It builds on the
    // server's root, not the API root, so paths are spelled out in full.
    static QUrl at(const std::string &path) { return QUrl(QString::fromStdString(server().baseUrl() + path)); }
};

TEST_F(PlainHttpTest, EveryStatusComesBackWithItsBody) {
    server().setFault("track-event", standin::Fault::Http500);
    struct Case {
        const char *what;
        // Held as a function so that a row's request is made only when the loop reaches it, under
        // its own trace.
        std::function<QCoro::Task<HttpReply>()> request;
        int status;
        const char *bodyHas;
    };
    const Case cases[] = {
        {"a file", [] { return HttpClient::get(at("/media/subtitle/en.srt")); }, 200, "-->"},
        {"a missing page", [] { return HttpClient::get(at("/nowhere")); }, 404, "Not found"},
        {"a refused method", [] { return HttpClient::get(at("/admin_panel/public/api/get_type")); }, 405, "Use POST"},
        {"a server failure",
         [] { return HttpClient::postForm(at("/admin_panel/public/api/track-event"), QUrlQuery("event=x")); }, 500, "status"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply reply = core::runTask(c.request());
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.body.contains(c.bodyHas)) << reply.body.toStdString();
        // Only the 200 row is ok; 404, 405 and 500 still return a reply instead of throwing.
        EXPECT_EQ(reply.ok(), c.status == 200);
    }
}

TEST_F(PlainHttpTest, BodiesAndHeadersArriveAsGiven) {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("event"), QStringLiteral("home_open"));
    form.addQueryItem(QStringLiteral("platform"), QStringLiteral("windows"));
    const HttpReply reply = core::runTask(HttpClient::postForm(
        at("/admin_panel/public/api/track-event"), form, {{"Authorization", "Bearer abc"}}));
    EXPECT_EQ(reply.status, 200);
    const auto sent = server().lastRequest("track-event");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->body, "event=home_open&platform=windows");
    EXPECT_EQ(sent->header("Authorization"), "Bearer abc");
    EXPECT_EQ(sent->header("Content-Type"), "application/x-www-form-urlencoded");

    // Values that a form body's reader would otherwise split or turn into spaces.
    QUrlQuery tricky;
    tricky.addQueryItem(QStringLiteral("phone"), QStringLiteral("+91 98&x=1"));
    tricky.addQueryItem(QStringLiteral("name"), QStringLiteral("R\u00e9a 50%"));
    core::runTask(HttpClient::postForm(at("/admin_panel/public/api/track-event"), tricky));
    const auto trickySent = server().lastRequest("track-event");
    ASSERT_TRUE(trickySent);
    // The plus becomes %2B, the space %20, the ampersand %26 and the equals sign %3D, so the phone
    // stays one value. The accented letter is two UTF-8 bytes, hence %C3%A9.
    EXPECT_EQ(trickySent->body, "phone=%2B91%2098%26x%3D1&name=R%C3%A9a%2050%25");

    FormBody parts{FormField::text(QStringLiteral("user_id"), QStringLiteral("1")),
                   FormField{QStringLiteral("image"), "PNGDATA", QStringLiteral("re\"ceipt.png"), QStringLiteral("image/png")}};
    core::runTask(HttpClient::postMultipart(at("/admin_panel/public/api/upload_cash_payment"), parts));
    const auto upload = server().lastRequest("upload_cash_payment");
    ASSERT_TRUE(upload);
    ASSERT_NE(upload->part("image"), nullptr);
    EXPECT_EQ(upload->part("image")->data, "PNGDATA");
    // The quote in re"ceipt.png arrives as an underscore; a bare quote would end the quoted file
    // name in the part's header.
    EXPECT_EQ(upload->part("image")->filename, "re_ceipt.png");
    EXPECT_EQ(upload->part("user_id")->data, "1");
}

TEST_F(PlainHttpTest, NoReplyAtAllFailsAndOnlyWebAddressesAreFetched) {
    // The first four addresses are not HTTP at all; the last is, but nothing is expected to listen
    // on that port.
    for (const char *address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/plain,hi", "",
                                "http://127.0.0.1:1/closed-port"}) {
        SCOPED_TRACE(address);
        EXPECT_THROW(core::runTask(HttpClient::get(QUrl(QString::fromLatin1(address)))), core::TransportError);
    }
}

}  // namespace
}  // namespace routinestest
