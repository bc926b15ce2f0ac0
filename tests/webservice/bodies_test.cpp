// Every backend operation, signed out and signed in, against the stand-in: what it received must
// equal the golden file line by line (method, path, and the body byte for byte, or the form's
// parts in order).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "common/testsupport.h"
#include "core/task.h"
#include "standinfixture.h"
#include "webservice/apiservice.h"

namespace {

using Json = rec::Json;

// Awaits an operation and throws its result away, so operations with different reply models all
// fit the one signature in Call. An exception from the operation still passes through the co_await
// and reaches expectGolden. The task is taken by value, so this coroutine owns it until it
// finishes.
template <class E>
QCoro::Task<> drop(QCoro::Task<E> task) {
    co_await std::move(task);
}

// One row of the table: a label that appears only in failure messages, and a function that starts
// the operation when it is called. Building the table sends nothing.
struct Call {
    const char *what;
    std::function<QCoro::Task<>()> run;
};

// Paths of the two upload files, empty until SetUpTestSuite fills them. The table's lambdas read
// these globals when they run, since [=] copies locals only, so the files must be set up before a
// call runs, not before the table is built.
QString g_avatarPng;
QString g_avatarOdd;

// Builds the calls in the order of the golden files: entry i is compared with line i of both the
// signed-out and the signed-in file. Adding, removing or moving an entry therefore means the same
// change in both files. Some operations appear more than once with ids as text and as integers,
// such as Json("5") and Json(31), because the JSON type of an argument is part of what the golden
// line can pin.
QList<Call> everyOperation() {
    // The lambdas outlive this function, so those using S capture it by value; a reference would
    // dangle once the list is returned. It decodes UTF-8, which the accented letter in the
    // searchContent text needs.
    const auto S = [](const char *s) { return QString::fromUtf8(s); };
    return {
        {"sectionType", [] { return drop(ApiService().sectionType()); }},
        {"sectionBanner text id", [=] { return drop(ApiService().sectionBanner(Json("0"), S("1"))); }},
        {"sectionList integer id", [=] { return drop(ApiService().sectionList(Json(0), S("1"), 2)); }},
        {"genaralSetting", [] { return drop(ApiService().genaralSetting()); }},
        {"getOnboardingScreen", [] { return drop(ApiService().getOnboardingScreen()); }},
        {"getPages", [] { return drop(ApiService().getPages()); }},
        {"getSocialLink", [] { return drop(ApiService().getSocialLink()); }},
        {"language", [] { return drop(ApiService().language()); }},
        {"channel", [] { return drop(ApiService().channel()); }},
        {"genres", [] { return drop(ApiService().genres()); }},
        {"contentDetails", [] { return drop(ApiService().contentDetails(1, 1, 5, 0)); }},
        {"relatedContent", [] { return drop(ApiService().relatedContent(1, 1, 5, 0, 1)); }},
        {"searchContent", [=] { return drop(ApiService().searchContent(S("Ocean \"deep\" é"), 1)); }},
        {"sectionDetails", [] { return drop(ApiService().sectionDetails(Json(3), 1)); }},
        {"contentByChannel", [] { return drop(ApiService().contentByChannel(Json(2), 1)); }},
        {"contentByLanguage", [] { return drop(ApiService().contentByLanguage(Json(1), 2)); }},
        {"contentByCategory", [] { return drop(ApiService().contentByCategory(Json(4), 1)); }},
        {"contentByCast", [] { return drop(ApiService().contentByCast(7, 1)); }},
        {"getCastDetails", [] { return drop(ApiService().getCastDetails(7)); }},
        {"rentContentList first load", [] { return drop(ApiService().rentContentList(Json("1"), 1)); }},
        {"rentContentList next page", [] { return drop(ApiService().rentContentList(Json(2), 2)); }},
        {"getShortsList plain feed", [] { return drop(ApiService().getShortsList(0, 2)); }},
        {"getShortsList from a clip", [] { return drop(ApiService().getShortsList(57, 1)); }},
        {"shortsEpisodeBySeason", [] { return drop(ApiService().shortsEpisodeBySeason(3, 57)); }},
        {"episodeBySeason", [] { return drop(ApiService().episodeBySeason(11, 9, 1)); }},
        {"videoView texts", [] { return drop(ApiService().videoView(Json("5"), Json("1"), Json("0"), Json("0"))); }},
        {"videoView integers", [] { return drop(ApiService().videoView(Json(31), Json(8), Json(3), Json(44))); }},
        {"watchlist", [] { return drop(ApiService().watchlist(1)); }},
        {"getContinueWatching", [] { return drop(ApiService().getContinueWatching(1)); }},
        {"addContinueWatching", [=] {
             return drop(ApiService().addContinueWatching(S("5"), S("0"), S("1"), S("0"), S("125000")));
         }},
        {"getComment", [] { return drop(ApiService().getComment(31, 8, 1)); }},
        {"getReplyComment", [] { return drop(ApiService().getReplyComment(57, 1)); }},
        {"addComment top level", [=] { return drop(ApiService().addComment(S("Nice"), 0, 31, 8)); }},
        {"addComment reply", [=] { return drop(ApiService().addComment(S("Agreed"), 57, 31, 8)); }},
        {"editComment", [=] { return drop(ApiService().editComment(S("Edited"), 57)); }},
        {"deleteComment", [] { return drop(ApiService().deleteComment(57)); }},
        {"addRemoveLike", [] { return drop(ApiService().addRemoveLike(0, 1, 5)); }},
        {"addRemoveBookmark", [] { return drop(ApiService().addRemoveBookmark(0, 1, Json(5))); }},
        {"addRemoveBookmark without id", [] { return drop(ApiService().addRemoveBookmark(0, 1, Json(nullptr))); }},
        {"addRemoveDeviceWatching", [] { return drop(ApiService().addRemoveDeviceWatching(1)); }},
        {"generateCipherOTP", [=] { return drop(ApiService().generateCipherOTP(S("vc-123"))); }},
        {"profile", [] { return drop(ApiService().profile()); }},
        {"getDeviceSyncList", [] { return drop(ApiService().getDeviceSyncList()); }},
        {"logoutDeviceSync", [=] { return drop(ApiService().logoutDeviceSync(3, 2, S("windows_device"), S("dev-9"))); }},
        {"tvLogin", [=] { return drop(ApiService().tvLogin(S("ABC123"))); }},
        {"loginWithOTP", [=] { return drop(ApiService().loginWithOTP(S("+15550001"), S("web-token"))); }},
        {"loginWithSocial phone", [=] {
             // The phone and Google entries run the same operation; apart from the account and
             // name they differ in the third argument, "1" here and "2" in the next entry.
             return drop(ApiService().loginWithSocial(S("+15550001"), S("Mobile User"), S("1"), S("2"), S("windows_device")));
         }},
        {"loginWithSocial Google", [=] {
             return drop(ApiService().loginWithSocial(S("ann@example.com"), S("Ann Lee"), S("2"), S("2"), S("windows_device")));
         }},
        {"updateProfile contact fields", [=] {
             // The e-mail only begins with the letters of "null", while the third argument is
             // exactly that word. The golden line pins what is sent for each, so a check by prefix
             // and a check of the whole text cannot be swapped unnoticed.
             return drop(ApiService().updateProfile(S("Ann Lee"), S("nullah@example.com"), S("null"), std::nullopt, std::nullopt));
         }},
        {"updateProfile avatar", [=] {
             // An empty e-mail and no file, but an avatar id: the golden line pins how an empty
             // text and an absent optional are each sent.
             return drop(ApiService().updateProfile(S("Ann Lee"), S(""), S("+15550001"), std::nullopt, S("7")));
         }},
        {"updateProfile file", [=] { return drop(ApiService().updateProfile(S("Ann Lee"), S(""), S(""), g_avatarPng, std::nullopt)); }},
        {"updateProfile file and avatar", [=] {
             // Both a file and an avatar id are given, so this line settles which parts go out and
             // in which order. The file here is the one with the unusual suffix, which also pins
             // the content type chosen for it.
             return drop(ApiService().updateProfile(S("Ann Lee"), S(""), S(""), g_avatarOdd, S("7")));
         }},
        {"updatePCPassword", [=] { return drop(ApiService().updatePCPassword(S("1234"))); }},
        {"updatePCStatus", [=] { return drop(ApiService().updatePCStatus(S("1"))); }},
        {"updateDataForPayment", [=] {
             return drop(ApiService().updateDataForPayment(S("Ann Lee"), S("ann@example.com"), S("+15550001")));
         }},
        {"addRemoveKidsMode", [=] { return drop(ApiService().addRemoveKidsMode(S("1"))); }},
        {"parentControlCheckPassword", [=] { return drop(ApiService().parentControlCheckPassword(S("1234"))); }},
        {"getAvatar", [] { return drop(ApiService().getAvatar()); }},
        {"subscriptionPackage", [] { return drop(ApiService().subscriptionPackage()); }},
        {"subscriptionList", [] { return drop(ApiService().subscriptionList(1)); }},
        {"userRentVideoList", [] { return drop(ApiService().userRentVideoList(1)); }},
        {"getPaymentOption", [] { return drop(ApiService().getPaymentOption()); }},
        {"addTransaction", [=] {
             // No coupon is std::nullopt here, whereas addRentTransaction below is given an empty
             // text for the same case. The two are different inputs, and each has its own golden
             // line.
             return drop(ApiService().addTransaction(S("2"), Json("Gold plan"), S("9.99"), S("13174161613123"), std::nullopt));
         }},
        {"addTransaction with coupon", [=] {
             return drop(ApiService().addTransaction(S("2"), Json("Gold plan"), S("8.99"), S("13174161613124"), S("SAVE10")));
         }},
        {"addRentTransaction", [=] {
             return drop(ApiService().addRentTransaction(S("3"), S("5"), S("4"), S("1"), S("5"), S("1"), S("13170161613000"),
                                                         Json("Film"), S("")));
         }},
        {"addRentTransaction with coupon", [=] {
             return drop(ApiService().addRentTransaction(S("3"), S("5"), S("3"), S("1"), S("5"), S("1"), S("13170161613001"),
                                                         Json("Film"), S("RENT5")));
         }},
        {"applyPackageCoupon", [=] { return drop(ApiService().applyPackageCoupon(S("SAVE10"), S("2"))); }},
        {"applyRentCoupon", [=] { return drop(ApiService().applyRentCoupon(S("RENT5"), S("5"), S("1"), S("1"), S("4"))); }},
    };
}

// One line per request: method, path, then the raw body, "(none)", or the form's parts.
QString render(const standin::JournalEntry &request) {
    // Method and path are each followed by one space, so a POST to /x with the body {} becomes
    // "POST /x {}". The golden file is split at newlines, so a body holding a raw newline could
    // not match its line.
    QString line = QString::fromStdString(request.method + " " + request.path + " ");
    // Only the start of the header is compared, because a multipart type is followed by its
    // boundary parameter. The boundary also separates the parts in the raw body, which is why a
    // form is rendered from its parsed parts and not from its bytes.
    if (QString::fromStdString(request.header("Content-Type")).startsWith(QLatin1String("multipart/form-data"))) {
        QStringList parts;
        for (const standin::FormPart &part : request.parts) {
            QString text = QString::fromStdString(part.name);
            if (!part.filename.empty())
                text += QStringLiteral("@%1(%2)").arg(QString::fromStdString(part.filename), QString::fromStdString(part.contentType));
            parts << text + QLatin1Char('=') + QString::fromStdString(part.data);
        }
        // Parts stay in the order they were received, so a form with a=1 and then b=2 gives "form:
        // a=1 | b=2", and swapping the fields fails the comparison.
        return line + QStringLiteral("form: ") + parts.join(QStringLiteral(" | "));
    }
    return line + (request.body.empty() ? QStringLiteral("(none)") : QString::fromStdString(request.body));
}

class Bodies : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the directory and its files last until the program ends. A plain local would
        // delete them on return, before a test could upload them.
        static QTemporaryDir files;
        g_avatarPng = files.filePath(QStringLiteral("avatar.png"));
        g_avatarOdd = files.filePath(QStringLiteral("picked.zzq"));
        for (const QString &path : {g_avatarPng, g_avatarOdd}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Four ASCII bytes take the place of a picture, which keeps the form's golden line
            // readable. The file is flushed and closed when it goes out of scope at the end of
            // each turn.
            file.write("IMG!");
        }
    }
    void SetUp() override {
        webtest::useStandin();
        webtest::server().reset();
    }
    // The session values are static and would otherwise carry over into later tests in the same
    // executable.
    void TearDown() override { webtest::signOut(); }

    // Runs the calls one at a time and compares each request with its golden line. Each call must
    // finish before the next starts, because the newest journal entry is taken to be its request.
    void expectGolden(const char *golden) {
        // Empty pieces are dropped, so the newline at the end of the file does not count as a line
        // of its own.
        const QStringList expected = QString::fromUtf8(testsupport::fixture(QString::fromLatin1(golden)))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QList<Call> calls = everyOperation();
        // Fatal, since expected[i] below would run past the end if the golden file were shorter
        // than the table.
        ASSERT_EQ(expected.size(), calls.size()) << golden << " has one line per call";
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const size_t before = webtest::server().journal().size();
            try {
                // A call that throws is recorded as a failure but does not end the loop: the
                // request it sent is still compared, and so are the calls after it.
                core::runTask(calls[i].run());
            } catch (const std::exception &e) {
                ADD_FAILURE() << calls[i].what << " failed: " << e.what();
            }
            // Held in a local, because the reference taken from back() below must stay valid
            // through the checks.
            const auto journal = webtest::server().journal();
            // Fatal, because with no new entry back() would be an older call's request, and with
            // several it would be only the last of them.
            ASSERT_EQ(journal.size(), before + 1) << calls[i].what << " sent one request";
            const standin::JournalEntry &request = journal.back();
            EXPECT_EQ(render(request).toStdString(), expected[i].toStdString()) << calls[i].what;
            const QString type = QString::fromStdString(request.header("Content-Type"));
            if (!type.startsWith(QLatin1String("multipart/form-data"))) {
                // The golden line does not show the content type, so it is checked here. It must
                // be exactly this text, without a charset parameter, and that holds for requests
                // with an empty body too.
                EXPECT_EQ(type, QStringLiteral("application/json")) << calls[i].what;
            }
        }
    }
};

}  // namespace

TEST_F(Bodies, SignedOut) {
    // SetUp leaves the session values alone, so each test puts them in the state its golden file
    // was written for.
    webtest::signOut();
    expectGolden("webservice/bodies_signed_out.txt");
}

TEST_F(Bodies, SignedIn) {
    webtest::signIn();
    expectGolden("webservice/bodies_signed_in.txt");
}
