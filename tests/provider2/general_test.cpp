#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStringList>

#include "common/tracebuilt.h"
#include "core/errors.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/sharedpre.h"

using namespace holdertest;

namespace {

class GeneralHolder : public HolderTest {};

// The status here is the one inside the JSON body, which lets a test send a refusal in an
// otherwise readable reply.
Json settingsReply(int status, Json rows) {
    return {{"status", status}, {"message", "General settings"}, {"result", std::move(rows)}};
}

// Key and value are JSON and not strings, so a row can carry null in either place.
Json row(Json key, Json value) { return {{"id", 1}, {"key", std::move(key)}, {"value", std::move(value)}}; }

// Goes through the reader for server settings, so a key that exists only as a local preference is
// not mistaken for one the backend sent.
std::optional<QString> serverSetting(const char *key) {
    return SharedPre().readServerSetting(QString::fromLatin1(key));
}

// The developer trace lines written while `body` runs.
QStringList g_lines;
// Messages of other categories go on to this handler, so warnings raised during a capture are not
// swallowed.
QtMessageHandler g_previous = nullptr;
// Qt takes a plain function pointer as message handler, which cannot capture, so the lines are
// gathered in a global list.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    // A message may come without a category, so the pointer is tested before it is compared.
    if (context.category && QByteArray(context.category) == "velmora.trace") g_lines << text;
    else if (g_previous) g_previous(type, context, text);
}
// Turns the trace category on, swaps the message handler, runs the body and then puts both back.
// The body has to finish its work before it returns, since lines written later would miss the
// list. Captures cannot be nested: an inner one would clear the shared list and overwrite the
// saved handler.
template <class F>
QStringList traceLinesOf(F &&body) {
    g_lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.trace.debug=true"));
    g_previous = qInstallMessageHandler(collect);
    body();
    qInstallMessageHandler(g_previous);
    QLoggingCategory::setFilterRules(QString());
    return g_lines;
}

}  // namespace

TEST_F(GeneralHolder, TheFirstSettingsLoadCachesEveryRowAndNotifiesOnceAtTheEnd) {
    GeneralProvider *holder = Holders::general();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getGeneralsetting(nullptr)));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(holder->generalSettingModel().status, 200);
    EXPECT_EQ(serverSetting("currency"), QStringLiteral("USD"));
    EXPECT_EQ(holder->appDescription(), QStringLiteral("Movies, series and clips on every screen."));
    EXPECT_EQ(Constant::vapidKeyForWeb, QString());

    // With settings known the flag drops at once, and they are still fetched again.
    QList<bool> loadingSeen;
    // Records the flag as it stood at each notification, which the final value alone would not
    // show.
    QObject::connect(holder, &Holder::changed, [&] { loadingSeen << holder->loading(); });
    server().setSetting("vapid_key", "BPublicKey");
    // The task runs up to its first wait as soon as it is called, so the first notification has
    // already come before run() is reached. The second one arrives with the end of the load.
    auto second = holder->getGeneralsetting(nullptr);
    EXPECT_EQ(loadingSeen, QList<bool>{false});
    ASSERT_FALSE(run(std::move(second)));
    EXPECT_EQ(loadingSeen, (QList<bool>{false, false}));
    // Knowing the settings does not spare the request; the changed vapid_key below proves that the
    // second reply was used.
    EXPECT_EQ(requests("general_setting"), 2);
    EXPECT_EQ(Constant::vapidKeyForWeb, QStringLiteral("BPublicKey"));
}

TEST_F(GeneralHolder, RowsAreStoredAsTextBesideTheLocalKeysNeverOverThem) {
    SharedPre().save(QStringLiteral("userid"), QStringLiteral("1"));
    // The rows cover a plain value, a null value, a null key and a key that is also used locally.
    // Nulls are stored as the text "null", on the key side as well as the value side.
    answerOnce("general_setting", settingsReply(200, {row("rent_status", "1"), row("auto_play_trailer", nullptr),
                                                      row(nullptr, "orphan value"), row("userid", "999")}));
    ASSERT_FALSE(run(Holders::general()->getGeneralsetting(nullptr)));
    EXPECT_EQ(serverSetting("rent_status"), QStringLiteral("1"));
    EXPECT_EQ(serverSetting("auto_play_trailer"), QStringLiteral("null"));
    EXPECT_EQ(serverSetting("null"), QStringLiteral("orphan value"));
    // The backend sent 999 for this key, so reading 1 shows that the two kinds of key do not share
    // storage.
    EXPECT_EQ(SharedPre().read(QStringLiteral("userid")), QStringLiteral("1"));
}

TEST_F(GeneralHolder, TheAdSettingsAreReadOnlyWhileTheCallingPageExists) {
    server().setSetting("banner_adid", "ad-unit-7");
    // A marker value: if the load touched the ad settings, it would no longer read "before".
    AdHelper::bannerAdId = QStringLiteral("before");
    auto page = std::make_unique<QObject>();
    // The delay keeps the reply away until the page has been destroyed, so the load has to notice
    // that the page went while it was waiting.
    server().setFault("general_setting", standin::Fault::delay(200).onlyTimes(1));
    QCoro::Task<> load = Holders::general()->getGeneralsetting(page.get());
    page.reset();
    ASSERT_FALSE(run(std::move(load)));
    // The row is cached even without the page; only the copy into AdHelper is skipped.
    EXPECT_EQ(serverSetting("banner_adid"), QStringLiteral("ad-unit-7"));
    EXPECT_EQ(AdHelper::bannerAdId, QStringLiteral("before"));
    // A page still shown reads them: see pageshown_test.cpp.
}

TEST_F(GeneralHolder, ASettingsReplyWithAnotherStatusStoresNothing) {
    GeneralProvider *holder = Holders::general();
    answerOnce("general_setting", settingsReply(401, Json::array({row("status_401_key", "x")})));
    // A status other than 200 in the body is not an error for the caller. It is visible in the
    // model below, while the cache gets no row.
    ASSERT_FALSE(run(holder->getGeneralsetting(nullptr)));
    EXPECT_FALSE(serverSetting("status_401_key"));
    EXPECT_FALSE(holder->appDescription());
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(holder->generalSettingModel().status, 401);
}

// No reply and a reply that cannot be read are the same failed request: logged, the load ends
// normally and the cached settings stay.
TEST_F(GeneralHolder, AFailedSettingsRequestIsLoggedAndTheCachedSettingsStay) {
    GeneralProvider *holder = Holders::general();
    // Fills the cache first, so that each failure below has something it could wrongly erase.
    answerOnce("general_setting", settingsReply(200, Json::array({row("cached_key", "kept")})));
    ASSERT_FALSE(run(holder->getGeneralsetting(nullptr)));
    ASSERT_EQ(serverSetting("cached_key"), QStringLiteral("kept"));
    for (const standin::Fault &fault :
         {standin::Fault(standin::Fault::Http500), standin::Fault(standin::Fault::Malformed),
          standin::Fault(standin::Fault::HtmlPage), standin::Fault(standin::Fault::WrongKind)}) {
        SCOPED_TRACE(int(fault.kind));
        server().setFault("general_setting", fault);
        QSignalSpy spy(holder, &Holder::changed);
        // No error comes out here, unlike in the plain loads, where the same HTTP 500 reaches the
        // caller.
        EXPECT_FALSE(run(holder->getGeneralsetting(nullptr)));
        EXPECT_FALSE(holder->loading());
        EXPECT_GE(spy.count(), 1);
        EXPECT_EQ(serverSetting("cached_key"), QStringLiteral("kept"));
    }
}

TEST_F(GeneralHolder, PlainLoadsStoreTheirReplyAndAFailureEndsTheFlag) {
    // Each row names the server word and supplies functions to start the load and to read its
    // model, because the three models have different types.
    struct Case {
        const char *word;
        std::function<QCoro::Task<>(GeneralProvider *)> load;
        std::function<std::optional<qint64>(GeneralProvider *)> status;
        std::function<qsizetype(GeneralProvider *)> rows;
    };
    const Case cases[] = {
        {"get_onboarding_screen", [](GeneralProvider *h) { return h->getIntroPages(); },
         [](GeneralProvider *h) { return h->introScreenModel().status; },
         [](GeneralProvider *h) { return h->introScreenModel().result.size(); }},
        {"get_pages", [](GeneralProvider *h) { return h->getPages(); },
         [](GeneralProvider *h) { return h->pagesModel().status; },
         [](GeneralProvider *h) { return h->pagesModel().result.size(); }},
        {"get_social_link", [](GeneralProvider *h) { return h->getSocialLinks(); },
         [](GeneralProvider *h) { return h->socialLinkModel().status; },
         [](GeneralProvider *h) { return h->socialLinkModel().result.size(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        GeneralProvider *holder = Holders::general();
        QSignalSpy spy(holder, &Holder::changed);
        ASSERT_FALSE(run(c.load(holder)));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(c.status(holder), 200);
        // Remembered so that the count after the failure can be compared with it, whatever number
        // of rows the server holds.
        const qsizetype rows = c.rows(holder);
        EXPECT_GT(rows, 0);

        server().setFault(c.word, standin::Fault::Http500);
        // Drops the notification of the successful load, so the count of 1 below belongs to the
        // failed one.
        spy.clear();
        EXPECT_TRUE(failsWith<core::TransportError>(c.load(holder)));
        EXPECT_FALSE(holder->loading());
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(c.rows(holder), rows);  // the reply before stays
        server().clearFaults();
    }
}

TEST_F(GeneralHolder, SignInsHoldTheirRepliesAndLogNoPersonalValue) {
    GeneralProvider *holder = Holders::general();
    // An ASSERT that fails inside the lambda leaves only the lambda, so the log handler is still
    // put back and the test goes on.
    const QStringList lines = traceLinesOf([&] {
        ASSERT_FALSE(run(holder->loginWithSocial(QStringLiteral("new.viewer@velmora.example"),
                                                 QStringLiteral("New Viewer"), QStringLiteral("2"),
                                                 QStringLiteral("3"), QStringLiteral("tok-secret-1"))));
        ASSERT_FALSE(run(holder->loginWithOTP(QStringLiteral("+15550100"), QStringLiteral("tok-secret-2"))));
        ASSERT_FALSE(run(holder->loginWithTV(QStringLiteral("123456"))));
    });
    const auto login = server().requests("login");
    ASSERT_EQ(login.size(), 2u);
    // The two sign-ins share a word but not a format: the social one is a multipart form, read by
    // part, and the phone one is a JSON body.
    ASSERT_TRUE(login[0].part("email"));
    EXPECT_EQ(login[0].part("email")->data, "new.viewer@velmora.example");
    EXPECT_EQ(login[0].part("device_token")->data, "tok-secret-1");
    EXPECT_EQ(Json::parse(login[1].body)["mobile_number"], "+15550100");
    EXPECT_EQ(lastBody("tv_login")["unique_code"], "123456");

    EXPECT_EQ(holder->loginSocialModel().status, 200);
    EXPECT_EQ(holder->loginSocialModel().result.first().email, QStringLiteral("new.viewer@velmora.example"));
    EXPECT_EQ(holder->loginOTPModel().result.first().mobileNumber, QStringLiteral("+15550100"));
    EXPECT_EQ(holder->loginTVModel().status, 200);
    EXPECT_FALSE(holder->loading());

    // Fragments are searched for, not whole values: "tok-secret" finds both tokens, and "5550100"
    // finds the number with or without its prefix.
    for (const char *personal : {"velmora.example", "New Viewer", "tok-secret", "5550100", "123456"}) {
        for (const QString &line : lines) EXPECT_FALSE(line.contains(QLatin1String(personal))) << line.toStdString();
    }

    // Made after the capture, so its code is not part of the search. A refused code is held as
    // status 400 in the model and does not fail the task.
    ASSERT_FALSE(run(holder->loginWithTV(QStringLiteral("000000"))));
    EXPECT_EQ(holder->loginTVModel().status, 400);

    // The sign-ins were traced, so the search above had lines to look through.
    SKIP_WHERE_TRACE_IS_COMPILED_OUT();
    EXPECT_FALSE(lines.isEmpty());
}

TEST_F(GeneralHolder, ThePhoneCheckFlagNotifies) {
    GeneralProvider *holder = Holders::general();
    QSignalSpy spy(holder, &Holder::changed);
    holder->setLoadingOTP(true);
    EXPECT_TRUE(holder->loadingOTP());
    EXPECT_EQ(spy.count(), 1);
}
