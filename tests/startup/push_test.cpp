// Push messaging against the stand-in, which plays the messaging service and its token address
// with a key pair of its own: credentials checks, token minting and renewal on the app clock,
// the remote sign-out of another device end to end, and which received messages sign this one out.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "platform/platformservices.h"
#include "platform/pushmessaging.h"
#include "pushservice/logoutfromapp.h"
#include "pushservice/pushaccesstoken.h"
#include "pushservice/pushnotificationservice.h"
#include "pushservice/serviceaccount.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "webservice/dioclient.h"

using namespace startuptest;
using nlohmann::ordered_json;

namespace {

// Takes the place of the real sign-out step and just counts its calls, so a test can tell whether
// a message got that far without any page being opened.
class CountingServices : public StartupServices {
public:
    int logouts = 0;
    QCoro::Task<> onLogoutDelete() override {
        ++logouts;
        co_return;
    }
};

// The log handler below is a plain function pointer and cannot capture the fixture, so the lines
// it collects live in a static list.
QStringList &logged() {
    static QStringList lines;
    return lines;
}

class Push : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
        // The address is read again here, so the variable above has to be set first.
        DioClient::instance().reloadConfiguration();
        credentials = m_dir.filePath(QStringLiteral("push.json"));
        server().writePushCredentials(credentials.toStdString());
        qputenv("VELMORA_PUSH_CREDENTIALS", credentials.toUtf8());
        qputenv("VELMORA_FCM_ROOT", QByteArray::fromStdString(server().baseUrl() + "/"));
        core::Clock::install(&clock);
        // The token is held beyond a single test. One left over from the test before would make
        // the counts of minted tokens wrong.
        push::PushAccessToken::forget();
        Constant::userID = QStringLiteral("1");
        Constant::deviceId = QStringLiteral("desk-1");
        Messenger::instance().clear();
        platform::PlatformServices::setPushMessaging(std::make_unique<platform::PushMessaging>());
        auto counting = std::make_unique<CountingServices>();
        // The pointer is taken before the ownership moves away. It stays valid until TearDown()
        // installs something else.
        services = counting.get();
        StartupServices::install(std::move(counting));
        logged().clear();
        // From here on each log line goes to the list and not to the console, until TearDown()
        // puts the previous handler back.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { logged() << msg; });
    }
    void TearDown() override {
        qInstallMessageHandler(m_previous);
        StartupServices::install(nullptr);
        platform::PlatformServices::setPushMessaging(nullptr);
        push::PushAccessToken::forget();
        // The installed clock is a member of this fixture, so it has to be taken out before the
        // fixture is destroyed.
        core::Clock::install(nullptr);
        Constant::userID.reset();
        Constant::deviceId.reset();
        qunsetenv("VELMORA_PUSH_CREDENTIALS");
        qunsetenv("VELMORA_FCM_ROOT");
    }

    static ordered_json state() { return ordered_json::parse(server().stateJson()); }
    static ordered_json pushes() { return state()["pushes"]; }
    static ordered_json devicesOf(int userId) {
        // The parsed state is kept in a variable because the loop walks a part of it; a temporary
        // would be gone before the first step.
        const ordered_json all = state();
        for (const auto &user : all["users"])
            if (user["id"] == userId) return user["devices"];
        return ordered_json::array();
    }
    // Each call reads the file again, so a test can change the result without touching the key
    // that others get.
    ordered_json validCredentials() const {
        QFile file(credentials);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        return ordered_json::parse(text.begin(), text.end());
    }
    void writeCredentials(const ordered_json &json) {
        QFile file(credentials);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text is on disk once the file object goes out of scope, which is before the caller
        // asks for a token.
        file.write(QByteArray::fromStdString(json.dump()));
    }
    static bool loggedHas(const QString &text) {
        for (const QString &line : logged())
            if (line.contains(text)) return true;
        return false;
    }

    core::ManualClock clock{5'000'000};
    QString credentials;
    CountingServices *services = nullptr;
    QTemporaryDir m_otherData;
    QTemporaryDir m_dir;

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(Push, CredentialsAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char *what;
        // Each row makes at most one change to a valid key, so a refusal can only come from that
        // change.
        std::function<void(ordered_json &)> change;
        const char *error;  // empty when accepted
    };
    const Case cases[] = {
        {"a service-account key", [](ordered_json &) {}, ""},
        {"no token address: the service's own", [](ordered_json &j) { j.erase("token_uri"); }, ""},
        {"another kind of key", [](ordered_json &j) { j["type"] = "authorized_user"; }, "not a service-account"},
        {"no e-mail", [](ordered_json &j) { j.erase("client_email"); }, "\"client_email\""},
        {"no client id", [](ordered_json &j) { j["client_id"] = ""; }, "\"client_id\""},
        {"a key of another kind", [](ordered_json &j) { j["private_key"] = 42; }, "\"private_key\""},
        {"plain http to another host", [](ordered_json &j) { j["token_uri"] = "http://tokens.example/token"; }, "https"},
        {"not an object", [](ordered_json &j) { j = ordered_json::array(); }, "not a JSON object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ordered_json json = validCredentials();
        c.change(json);
        if (*c.error == '\0') {
            EXPECT_NO_THROW(push::ServiceAccount::fromJson(json));
            continue;
        }
        try {
            push::ServiceAccount::fromJson(json);
            ADD_FAILURE() << "accepted";
        } catch (const core::FormatError &error) {
            // The message has to name what is wrong. The field names are looked for with their
            // quotes, so that a general sentence does not pass for them.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST_F(Push, ATokenIsMintedOnceAndAgainBeforeItExpires) {
    // The lifetime is set before the first token is minted, since a token gets its life when it is
    // issued.
    server().setPushTokenLifetime(std::chrono::seconds(3600));
    const QString first = core::runTask(push::PushAccessToken::get());
    EXPECT_TRUE(first.startsWith(QLatin1String("ya29.")));
    EXPECT_EQ(core::runTask(push::PushAccessToken::get()), first);
    EXPECT_EQ(server().pushTokensMinted(), 1);
    EXPECT_EQ(Constant::fcmAccessToken, first);
    EXPECT_FALSE(loggedHas(first)) << "an access token reached the log";

    // After 3541 of the 3600 seconds the token has 59 seconds left and would still be accepted. It
    // is replaced all the same, so that a send does not start with a token about to run out.
    clock.advance(std::chrono::seconds(3600 - 59));
    const QString second = core::runTask(push::PushAccessToken::get());
    EXPECT_NE(second, first);
    EXPECT_EQ(server().pushTokensMinted(), 2);
}

TEST_F(Push, TheTokenAddressRefusesAKeyItDidNotIssue) {
    standin::Server other;
    ASSERT_GT(other.start(0, m_otherData.path().toStdString()), 0);
    other.writePushCredentials(m_otherData.filePath(QStringLiteral("other.json")).toStdString());
    QFile file(m_otherData.filePath(QStringLiteral("other.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ordered_json json = ordered_json::parse(text.begin(), text.end());
    json["token_uri"] = validCredentials()["token_uri"];
    writeCredentials(json);
    try {
        core::runTask(push::PushAccessToken::get());
        ADD_FAILURE() << "a foreign key minted a token";
    } catch (const core::TransportError &error) {
        // The refusal has to be the answer of the token address. A local failure to read the key
        // would not carry this status.
        EXPECT_EQ(error.httpStatus(), 400);
    }
    EXPECT_EQ(server().pushTokensMinted(), 0);
}

TEST_F(Push, SigningOutAnotherDeviceSendsItOneLogoutPushWithAMintedToken) {
    // The number returned is the id of the device record. The sign-out needs it together with the
    // device id, and the push token says where the message goes.
    const int phone = server().addDevice(1, {"Phone", 2, "phone-1", "push-token-phone"});
    QObject page;
    core::runTask(Utils::logoutFromApp(&page, phone, 2, QStringLiteral("push-token-phone"), QStringLiteral("phone-1")));

    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("kind")), QStringLiteral("success"));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    // The record is gone from the backend as well, so the push is not the only effect of the
    // sign-out.
    for (const auto &device : devicesOf(1)) EXPECT_NE(device["device_id"], "phone-1");
    const ordered_json sent = pushes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GE(sent[0]["token"].get<int>(), 1);
    const ordered_json expected = ordered_json::parse(R"({
        "token": "push-token-phone",
        "notification": {"title": "You are going to logout from this device.", "body": "logout"},
        "data": {"click_action": "VELMORA_NOTIFICATION_CLICK", "type": "logout",
                 "deviceToken": "push-token-phone", "deviceType": "2"},
        "android": {"priority": "high"},
        "apns": {"payload": {"aps": {"category": "Velmora"}}},
        "webpush": {"fcm_options": {}}})");
    // Comparing the written-out text also compares the order of the keys, which ordered_json
    // keeps. Note that the device type goes out as the text "2", although it is passed in as a
    // number.
    EXPECT_EQ(sent[0]["message"].dump(), expected.dump());
    EXPECT_FALSE(loggedHas(QStringLiteral("push-token-phone"))) << "a device token reached the log";

    // An hour later on the app clock the held token is past its life: the next send mints anew.
    clock.advance(std::chrono::hours(1));
    const int tablet = server().addDevice(1, {"Tablet", 1, "tablet-1", "push-token-tablet"});
    core::runTask(Utils::logoutFromApp(&page, tablet, 1, QStringLiteral("push-token-tablet"), QStringLiteral("tablet-1")));
    EXPECT_EQ(server().pushTokensMinted(), 2);
    // The list covers the whole test: one push for the phone and one for the tablet.
    EXPECT_EQ(pushes().size(), 2u);
}

TEST_F(Push, ARefusedOrFailedSignOutSendsNothingAndHidesTheOverlay) {
    const int phone = server().addDevice(1, {"Phone", 2, "phone-1", "push-token-phone"});
    QObject page;
    // The backend refuses a device id that is not the record's.
    core::runTask(Utils::logoutFromApp(&page, phone, 2, QStringLiteral("push-token-phone"), QStringLiteral("other")));
    // A refusal is a normal answer, so it ends in a message to the viewer and not in an exception.
    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());

    server().setFault("logout_device_sync", {standin::Fault::Http500});
    // A server error does reach the caller as an exception, and the overlay has to be hidden on
    // that path too.
    EXPECT_THROW(core::runTask(Utils::logoutFromApp(&page, phone, 2, QStringLiteral("push-token-phone"),
                                                    QStringLiteral("phone-1"))),
                 core::TransportError);
    server().clearFaults();
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_EQ(pushes().size(), 0u);
    // Both attempts are covered here. No token was even asked for, so the push side starts only
    // after the backend has agreed.
    EXPECT_EQ(server().pushTokensMinted(), 0);
}

TEST_F(Push, OnlyALogoutMessageWithANotificationSignsThisDeviceOut) {
    struct Case {
        const char *what;
        bool notification;
        QVariant type;
        int logouts;
    };
    const Case cases[] = {
        {"logout", true, QStringLiteral("logout"), 1},
        {"data only", false, QStringLiteral("logout"), 0},
        {"another type", true, QStringLiteral("offer"), 0},
        {"no type", true, QVariant(), 0},
        {"a type that is no text", true, 7, 0},
    };
    QObject root;
    // The service belongs to root and is deleted with it at the end of the test.
    auto *service = new PushNotificationService(&root);
    // The set-up has to finish before the messages below are emitted, as it is what connects the
    // service to them.
    core::runTask(service->setupInteractedMessage(&root));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The count starts at zero for each row, so a sign-out from the first row cannot hide a
        // wrong one later.
        services->logouts = 0;
        QVariantMap data{{QStringLiteral("deviceToken"), QStringLiteral("push-token-desk")}};
        // For "no type" the key is left out altogether, which is not the same as sending an empty
        // text.
        if (c.type.isValid()) data[QStringLiteral("type")] = c.type;
        emit platform::PlatformServices::pushMessaging().messageReceived(
            {c.notification, QStringLiteral("Signed out"), QStringLiteral("logout"), data});
        // The sign-out may be queued by the message, so the pending events run before the count is
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(services->logouts, c.logouts);
    }
    EXPECT_FALSE(loggedHas(QStringLiteral("push-token-desk"))) << "a device token reached the log";
}

TEST_F(Push, WithoutCredentialsTheSetUpEndsWithALogLineAndListensToNothing) {
    // This replaces the path set by the fixture with that of a file that does not exist, before
    // the service first looks for it.
    qputenv("VELMORA_PUSH_CREDENTIALS", m_dir.filePath(QStringLiteral("missing.json")).toUtf8());
    QObject root;
    auto *service = new PushNotificationService(&root);
    // The missing file must not come out as an exception: the set-up ends normally and leaves a
    // line in the log.
    core::runTask(service->setupInteractedMessage(&root));
    EXPECT_TRUE(loggedHas(QStringLiteral("push set-up stopped")));
    // The same kind of message signs the device out once the set-up has succeeded, so a count of
    // zero here means that nothing is listening.
    emit platform::PlatformServices::pushMessaging().messageReceived(
        {true, QString(), QString(), {{QStringLiteral("type"), QStringLiteral("logout")}}});
    QCoreApplication::processEvents();
    EXPECT_EQ(services->logouts, 0);
}

TEST_F(Push, ABackgroundLogoutClearsTheSessionOnly) {
    platform::PushMessaging &messaging = platform::PlatformServices::pushMessaging();
    messaging.setBackgroundHandler(&firebaseMessagingBackgroundHandler);
    const QVariantMap logout{{QStringLiteral("type"), QStringLiteral("logout")}};
    // The background follows the same rule as the foreground: a logout message without a
    // notification is ignored. It is sent first, while there is still a session to lose.
    core::runTask(messaging.deliverInBackground({false, QString(), QString(), logout}));
    EXPECT_EQ(Constant::userID, QStringLiteral("1")) << "a message without notification signed out";
    core::runTask(messaging.deliverInBackground({true, QStringLiteral("t"), QStringLiteral("b"), logout}));
    // The user id is cleared directly by the handler, without the step that CountingServices
    // counts, as the next check shows.
    EXPECT_FALSE(Constant::userID.has_value());
    EXPECT_EQ(services->logouts, 0) << "the background handler opened the sign-in page";
}

}  // namespace
