// How operations treat what comes back: the reply is read by the envelope's reader and nothing
// else; a reply that reader cannot take is a format failure.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/task.h"
#include "standinfixture.h"
#include "webservice/apiservice.h"

namespace {

class Replies : public ::testing::Test {
protected:
    void SetUp() override {
        webtest::useStandin();
        webtest::server().reset();
        webtest::signOut();
    }
    void TearDown() override { webtest::server().clearFaults(); }

    // Sets a fixed HTTP status and body for one path. It stays in force until the next call for
    // that path or until TearDown.
    static void answer(const char *pathWord, int status, std::string body) {
        standin::Fault f{standin::Fault::Custom};
        f.status = status;
        f.body = std::move(body);
        webtest::server().setFault(pathWord, f);
    }
};

}  // namespace

TEST_F(Replies, ReplyTheEnvelopeCannotReadIsAFormatFailure) {
    // All come with HTTP 200, so only the reading can fail: wrong top-level types, no body, no
    // JSON, a status given as text, and an object where this model's result is a list.
    for (const char *body : {"[]", "\"ok\"", "", "<html>", "{\"status\":\"200\"}", "{\"status\":200,\"result\":{}}"}) {
        answer("get_type", 200, body);
        EXPECT_THROW(core::runTask(ApiService().sectionType()), core::FormatError) << body;
    }
    webtest::server().setFault("get_type", {standin::Fault::Malformed});
    EXPECT_THROW(core::runTask(ApiService().sectionType()), core::FormatError);
}

TEST_F(Replies, HttpFailureComesBeforeTheBodyIsRead) {
    answer("get_type", 500, "[]");  // a body that would be a format failure if it were read
    try {
        core::runTask(ApiService().sectionType());
        FAIL() << "a 500 reply was accepted";
    } catch (const core::TransportError &e) {
        // A TransportError rather than a FormatError shows that the HTTP status was judged first.
        EXPECT_EQ(e.httpStatus(), 500);
    }
}

TEST_F(Replies, EnvelopeWithAnotherStatusIsReturnedAsItIs) {
    webtest::server().setFault("section_list", {standin::Fault::Status400Envelope});
    // An envelope status other than 200 does not throw, so callers must look at model.status
    // themselves. An empty result alone does not tell them that the operation was refused.
    const SectionListModel model = core::runTask(ApiService().sectionList(rec::Json("0"), QStringLiteral("1"), 1));
    EXPECT_EQ(model.status, 400);
    EXPECT_TRUE(model.result.isEmpty());
}

TEST_F(Replies, RepliesOfTheStandinAreRead) {
    const SectionTypeModel types = core::runTask(ApiService().sectionType());
    EXPECT_EQ(types.status, 200);
    EXPECT_FALSE(types.result.isEmpty());
    const SectionListModel page = core::runTask(ApiService().sectionList(rec::Json("0"), QStringLiteral("1"), 1));
    EXPECT_EQ(page.morePage, true);
    const PaymentOptionModel options = core::runTask(ApiService().getPaymentOption());
    // Here the result is one optional object and not a list, so its presence is what shows it was
    // read.
    EXPECT_TRUE(options.result.has_value());
}

TEST_F(Replies, UnreadablePictureFailsBeforeAnythingIsSent) {
    webtest::server().clearJournal();
    // Reported as a TransportError although no network is involved, so a caller that handles
    // failed requests handles an unreadable picture too.
    EXPECT_THROW(core::runTask(ApiService().updateProfile(QStringLiteral("Ann"), {}, {},
                                                          QStringLiteral("/nonexistent/avatar.png"), std::nullopt)),
                 core::TransportError);
    EXPECT_TRUE(webtest::server().journal().empty());
}
