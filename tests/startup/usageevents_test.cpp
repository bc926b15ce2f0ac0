// Usage events against the stand-in: the exact form the backend receives, and a backend that is
// gone costs the caller nothing.
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "core/task.h"
#include "main/usageevents.h"
#include "support.h"
#include "utils/constant.h"
#include "webservice/dioclient.h"

using namespace startuptest;

namespace {

// A function-local list, so the message handler below, which cannot capture anything, can still
// reach it.
QStringList &usageLog() {
    static QStringList lines;
    return lines;
}

class UsageEvents : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        pointAt(QByteArray::fromStdString(server().apiRoot()));
        Constant::userID.reset();
        Constant::deviceId = QStringLiteral("desk-1");
        usageLog().clear();
        // Qt takes a plain function pointer here, which only a lambda without captures converts
        // to. Messages are collected and not passed on to the previous handler, so they do not
        // appear in the test output.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
            usageLog() << msg;
        });
    }
    void TearDown() override {
        qInstallMessageHandler(m_previous);
        Constant::userID.reset();
        Constant::deviceId.reset();
        // A case may have pointed the client at a dead port; the address is put back for the tests
        // that follow in this process.
        pointAt(QByteArray::fromStdString(server().apiRoot()));
    }
    // The variable is set first, so that the reload picks up the new address.
    static void pointAt(const QByteArray &root) {
        qputenv("VELMORA_BACKEND_URL", root);
        DioClient::instance().reloadConfiguration();
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(UsageEvents, TheFormCarriesTheSessionOfTheMomentEachFieldWhole) {
    // Without a user id the form says "guest". In the last case "&" becomes %26, "=" %3D, "+" %2B
    // and the space %20, so the user id cannot add a second platform field.
    const struct {
        const char *name;
        std::optional<QString> user;
        QString device;
        const char *event;
        std::string body;
    } cases[] = {
        {"signed out", std::nullopt, QStringLiteral("desk-1"), "home_open",
         "event=home_open&platform=windows&user_id=guest&device_id=desk-1"},
        {"signed in", QStringLiteral("42"), QStringLiteral("desk-1"), "heartbeat",
         "event=heartbeat&platform=windows&user_id=42&device_id=desk-1"},
        // Separators and a plus sign inside a value stay inside it.
        {"awkward values", QStringLiteral("7&platform=x"), QStringLiteral("a+b c"), "video_open",
         "event=video_open&platform=windows&user_id=7%26platform%3Dx&device_id=a%2Bb%20c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied in each round, so that exactly one entry means one request for this event.
        server().clearJournal();
        Constant::userID = c.user;
        Constant::deviceId = c.device;
        core::runTask(trackEvent(QString::fromLatin1(c.event)));
        const auto entries = server().journal();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].method, "POST");
        EXPECT_TRUE(entries[0].path.ends_with("/track-event")) << entries[0].path;
        EXPECT_EQ(entries[0].header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(entries[0].body, c.body);
        EXPECT_TRUE(usageLog().contains(QStringLiteral("EVENT TRACKED => ") + QString::fromLatin1(c.event)))
            << usageLog().join(QLatin1Char('\n')).toStdString();
    }
}

// An HTTP 500 is still an answer: the event is logged as tracked. Only the case below, where no
// connection is made, leads to the error line.
TEST_F(UsageEvents, AnErrorStatusCountsAsSent) {
    server().setFault("track-event", {standin::Fault::Http500});
    core::runTask(trackEvent(QStringLiteral("heartbeat")));
    EXPECT_TRUE(usageLog().contains(QStringLiteral("EVENT TRACKED => heartbeat")));
    server().clearFaults();
}

TEST_F(UsageEvents, NoBackendWritesTheErrorLineAndTheCallerCarriesOn) {
    // A port nobody listens on.
    pointAt("http://127.0.0.1:1/admin_panel/public/api/");
    // That this call returns normally is part of the check: the failed connection ends in a log
    // line and no exception reaches the caller.
    core::runTask(trackEvent(QStringLiteral("heartbeat")));
    ASSERT_EQ(usageLog().filter(QStringLiteral("TRACK ERROR => ")).size(), 1) << usageLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(usageLog().filter(QStringLiteral("EVENT TRACKED")).isEmpty());
}

}  // namespace
