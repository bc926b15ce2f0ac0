// The contact page: its validators, the exact request it sends, how each outcome is told, and the
// prefill from the identity service's user.
#include <gtest/gtest.h>

#include "auth/identityuser.h"
#include "common/quickwindow.h"
#include "common/shownwords.h"
#include "core/clock.h"
#include "core/task.h"
#include "planssupport.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"
#include "subscription/contactusstate.h"
#include "utils/messenger.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"

using namespace planstest;

// Each minimum is pinned from both sides: one character is refused for a name and two pass, two
// are refused for a subject and three pass, nine are refused for a message and ten pass. An empty
// string means valid, and an empty input gets its own text rather than the "too short" one.
TEST(ContactUsRules, Validators) {
    testsupport::useBuildData();  // the refusals are interface texts
    EXPECT_EQ(ContactUsState::validateName(""), "Enter your name");
    EXPECT_EQ(ContactUsState::validateName("A"), "Name is too short");
    EXPECT_EQ(ContactUsState::validateName("Al"), "");
    EXPECT_EQ(ContactUsState::validateSubject("Hi"), "Subject is too short");
    EXPECT_EQ(ContactUsState::validateSubject("Hey"), "");
    EXPECT_EQ(ContactUsState::validateSubject(""), "Enter subject");
    EXPECT_EQ(ContactUsState::validateMessage(""), "Enter message");
    EXPECT_EQ(ContactUsState::validateMessage("123456789"), "Message must be at least 10 characters");
    EXPECT_EQ(ContactUsState::validateMessage("1234567890"), "");
    EXPECT_EQ(ContactUsState::validateEmail(""), "Enter your email");
    // One defect each: nothing before the @, no dot in the domain, a doubled @, a blank in the
    // local part, and a second @ after a complete address.
    for (const char *bad : {"@x.io", "ann@xio", "ann@@x.io", "an n@x.io", "ann@x.io@y.io"})
        EXPECT_EQ(ContactUsState::validateEmail(QLatin1String(bad)), "Enter a valid email") << bad;
    EXPECT_EQ(ContactUsState::validateEmail("ann@x.io"), "");
}

// The first usable text under "errors" wins, whether it is a list's first entry or a plain string.
// In the second case the empty list and the number 5 are passed over and "Too short." is taken.
// With no usable error the top-level "message" is used, even when it is empty. Only a reply
// without a string there, or one that is not a JSON object, gets the fixed 422 text.
TEST(ContactUsRules, FirstValidationError) {
    const struct {
        const char *body, *toast;
    } cases[] = {
        {R"({"errors":{"email":["The email is taken.","x"],"name":["No."]}})", "The email is taken."},
        {R"({"errors":{"name":[],"subject":5,"message":"Too short."}})", "Too short."},
        {R"({"errors":{},"message":"The given data was invalid."})", "The given data was invalid."},
        {R"({"errors":{"a":""},"message":""})", ""},
        {R"({"message":7})", "Validation failed (422). Please check the fields."},
        {"[1,2]", "Validation failed (422). Please check the fields."},
        {"<html>", "Validation failed (422). Please check the fields."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ContactUsState::firstValidationError(QByteArray(c.body)), QString::fromUtf8(c.toast)) << c.body;
}

class ContactUsTest : public PlansTest {
protected:
    void SetUp() override {
        PlansTest::SetUp();
        auto launcher = std::make_unique<platform::FakeUrlLauncher>();
        // The raw pointer is taken before ownership moves to PlatformServices, and is valid only
        // while this launcher stays installed there.
        urls = launcher.get();
        platform::PlatformServices::setUrlLauncher(std::move(launcher));
    }
    ContactUsState *openContact() {
        QQuickItem *page = open(QStringLiteral("ContactUs"), {{"pageType", "settings"}, {"prevPage", ""}});
        auto *state = stateOf<ContactUsState>(page);
        // The test calls getData itself, so the prefill and the support texts are requested before
        // the state is returned. A null state is passed on for the caller's ASSERT to catch.
        if (state) state->getData();
        return state;
    }
    // Values go in through the properties, the same way in as the page's bindings, so what is
    // typed reaches the state untrimmed.
    static void fill(ContactUsState *state, const char *name, const char *email, const char *subject, const char *message) {
        state->setProperty("name", QString::fromUtf8(name));
        state->setProperty("email", QString::fromUtf8(email));
        state->setProperty("subject", QString::fromUtf8(subject));
        state->setProperty("message", QString::fromUtf8(message));
    }
    platform::FakeUrlLauncher *urls = nullptr;
};

// Blanks are placed before, after and on both sides of the values, so a field that missed its
// trimming would show in the body compared below.
TEST_F(ContactUsTest, SendsTheTrimmedFormAndEmptiesItOnSuccess) {
    signInAs(2);
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    fill(state, " Nia ", "nia@velmora.example ", " Billing ", "  My card was charged twice.  ");
    core::runTask(state->submitForm());
    EXPECT_EQ(lastToast(), "Message sent successfully!");
    const auto request = server().lastRequest("create");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->path, "/admin_panel/public/api/support/contact/create");
    // The comparison is on the raw text, so key order and spacing count too, and user_id has to be
    // the string "2", not a number.
    EXPECT_EQ(request->body, R"({"name":"Nia","email":"nia@velmora.example","subject":"Billing",)"
                             R"("message":"My card was charged twice.","user_id":"2"})");
    EXPECT_EQ(request->header("Content-Type"), "application/json");
    EXPECT_EQ(request->header("Accept"), "application/json");
    EXPECT_EQ(request->header("X-Requested-With"), "XMLHttpRequest");
    for (const char *field : {"name", "email", "subject", "message"}) EXPECT_EQ(state->property(field).toString(), "") << field;
    EXPECT_FALSE(state->busy());
}

// Every field is wrong at once, and each must report its own error: the checks do not stop at the
// first failure. One error item is also looked up on the page, to show that the state's text
// reaches the screen.
TEST_F(ContactUsTest, ValidationFailuresShowUnderTheFieldsAndSendNothing) {
    signInAs(2);
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    fill(state, "N", "nia@", "Hi", "short");
    core::runTask(state->submitForm());
    EXPECT_EQ(state->nameError(), "Name is too short");
    EXPECT_EQ(state->emailError(), "Enter a valid email");
    EXPECT_EQ(state->subjectError(), "Subject is too short");
    EXPECT_EQ(state->messageError(), "Message must be at least 10 characters");
    EXPECT_TRUE(shown(findItem(nav.currentPage(), "nameFieldError")));
    EXPECT_EQ(server().requestCount("create"), 0);
}

// The page, its refusals under the fields and its toasts read in the interface language.
TEST_F(ContactUsTest, TheFormSpeaksTheInterfaceLanguage) {
    signInAs(2);
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    using W = testsupport::ShownWord;
    // Each row names an item, its catalogue key and its English text. Rows marked Placeholder are
    // compared by the input's placeholder, the others by the item's own text.
    const std::vector<W> words{
        {"nameFieldInput", "contact_full_name", "Full name", W::Placeholder},
        {"emailFieldInput", "contact_email_address", "Email address", W::Placeholder},
        {"subjectFieldInput", "contact_subject", "Subject", W::Placeholder},
        {"messageFieldArea", "contact_message", "Message", W::Placeholder},
        {"sendButtonLabel", "send_message", "Send message"},
        {"contactOr", "or", "OR"},
        {"nameFieldError", "contact_name_too_short", "Name is too short"},
        {"emailFieldError", "contact_email_invalid", "Enter a valid email"},
        {"subjectFieldError", "contact_enter_subject", "Enter subject"},
        {"messageFieldError", "contact_message_too_short", "Message must be at least 10 characters"},
    };
    // The four error items have words only after a refused submit, so the callback provokes one:
    // "N" is below two characters, "nia@" has no domain, the subject is empty rather than short,
    // and "short" has five of the ten characters.
    testsupport::expectShownWords(nav.currentPage(), words, QStringLiteral("de"), [&] {
        fill(state, "N", "nia@", "", "short");
        core::runTask(state->submitForm());
    });
    // A toast too, here the one of a refused send.
    struct English {
        // The language belongs to a process-wide instance, and other tests compare English texts,
        // so it is put back when the test's scope ends.
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // The 401 is produced by the server, so the form has to pass its own checks first; that is why
    // valid values are filled in again.
    server().setFault("create", standin::Fault::custom(401, "{}"));
    fill(state, "Nia", "nia@velmora.example", "Billing", "My card was charged twice.");
    core::runTask(state->submitForm());
    EXPECT_EQ(lastToast(), testsupport::catalogueText(QStringLiteral("ar"), QStringLiteral("contact_unauthorized")));
}

// No signInAs call here. The form is valid, so it is the missing user that stops the send: the
// sign-in page opens, nothing reaches the server, and the typed text is there to return to.
TEST_F(ContactUsTest, SignedOutOpensSignInAndKeepsTheForm) {
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    fill(state, "Nia", "nia@velmora.example", "Billing", "My card was charged twice.");
    core::runTask(state->submitForm());
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("LoginSocial"); }));
    EXPECT_EQ(server().requestCount("create"), 0);
    EXPECT_EQ(state->property("subject").toString(), "Billing");
}

// A 422 shows the field's error ahead of the general message in the same reply. 401 and 404 have
// texts of their own, while 500 stands for the remaining statuses, whose number goes into the
// toast.
TEST_F(ContactUsTest, EachRefusalIsToldAndTheFormIsKept) {
    signInAs(2);
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    const struct {
        int status;
        const char *body, *toast;
    } cases[] = {
        {422, R"({"message":"The given data was invalid.","errors":{"subject":["Subject is spam."]}})", "Subject is spam."},
        {401, "{}", "Unauthorized. Please log in again."},
        {404, "{}", "Endpoint not found (404). Check your API route."},
        {500, "{}", "Failed to send: 500"},
    };
    for (const auto &c : cases) {
        server().setFault("create", standin::Fault::custom(c.status, c.body));
        // The form is filled anew for each status, so one case that wrongly emptied it cannot
        // spoil the next.
        fill(state, "Nia", "nia@velmora.example", "Billing", "My card was charged twice.");
        core::runTask(state->submitForm());
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast)) << c.status;
        EXPECT_EQ(state->property("message").toString(), "My card was charged twice.");
        EXPECT_FALSE(state->busy());
        // Without this a case that showed no toast could pass or fail on the text of the one
        // before.
        Messenger::instance().clear();
    }
}

TEST_F(ContactUsTest, AReplyLaterThanTheLimitEndsInAnErrorAndFreesTheButton) {
    signInAs(2);
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    // The limit is measured on this hand-driven clock, while the server's delay keeps the real
    // reply away. The test can therefore stand exactly on either side of the limit without waiting
    // for it.
    core::ManualClock clock(1'000'000);
    core::Clock::install(&clock);
    // A shared_ptr built with a deleter runs it even for a null pointer, so this acts as a scope
    // guard. It is declared after the clock and so destroyed before it, which uninstalls the clock
    // while it still exists.
    const std::shared_ptr<void> restore(nullptr, [](void *) { core::Clock::install(nullptr); });
    server().setFault("create", standin::Fault::delay(3000));
    fill(state, "Nia", "nia@velmora.example", "Billing", "My card was charged twice.");
    state->send();
    EXPECT_TRUE(state->busy());
    state->send();  // ignored while busy
    // The request must have arrived before time moves on; otherwise the test might time out a send
    // that never left.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("create") == 1; }));
    // One millisecond short of kSendLimit the button is still busy. The next millisecond reaches
    // the limit exactly, and that is enough to end the send.
    clock.advance(ContactUsState::kSendLimit - std::chrono::milliseconds(1));
    settle(50);
    EXPECT_TRUE(state->busy());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
    EXPECT_TRUE(lastToast().startsWith("Error: ")) << lastToast().toStdString();
    // Still one request: the second send was dropped rather than queued until the first had ended.
    EXPECT_EQ(server().requestCount("create"), 1);
}

// The settings are stored before the page opens, since it reads them while loading its data.
TEST_F(ContactUsTest, SupportTextsComeFromTheServerSettingsAndOpenDialerAndMail) {
    Utils::storeServerSetting(QStringLiteral("contact"), QStringLiteral("+1 555 0100"));
    Utils::storeServerSetting(QStringLiteral("email"), QStringLiteral("help@velmora.example"));
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->supportPhone(), "+1 555 0100");
    EXPECT_EQ(state->supportEmail(), "help@velmora.example");
    state->launchPhone();
    state->launchEmail();
    ASSERT_EQ(urls->opened.size(), 2);
    EXPECT_EQ(urls->opened[0].scheme(), "tel");
    // The number keeps its blanks and plus sign in the path of the tel address.
    EXPECT_EQ(urls->opened[0].path(), "+1 555 0100");
    EXPECT_EQ(urls->opened[1].toString(), "mailto:help@velmora.example");
    // With the launcher now reporting failure, the same call must tell the viewer instead of doing
    // nothing visible.
    urls->succeed = false;
    state->launchPhone();
    EXPECT_EQ(lastToast(), "Could not launch phone dialer");
}

// A field is locked only when the identity user supplies a value for it. This one has a name but
// an empty email, so the name is fixed and the email stays blank and editable; locking it too
// would leave a form that could never be sent.
TEST_F(ContactUsTest, AnIdentityUserPrefillsAndLocksNameAndEmail) {
    auth::setCurrentIdentityUser(auth::IdentityUser{QStringLiteral("Nia Free"), QString()});
    ContactUsState *state = openContact();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->property("name").toString(), "Nia Free");
    EXPECT_TRUE(state->nameReadOnly());
    EXPECT_EQ(state->property("email").toString(), "");
    EXPECT_FALSE(state->emailReadOnly());
}
