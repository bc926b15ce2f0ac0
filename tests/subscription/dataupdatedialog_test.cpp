// The payment contact-data sheet: its checks in their order, what a valid submit sends and
// stores, and how it stays usable after a refused or failed update.
#include <gtest/gtest.h>
#include <QtTest/QTest>

#include "common/shownwords.h"
#include "common/textgeometry.h"
#include "core/task.h"
#include "navigation/dataupdatedialog.h"
#include "planssupport.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"

using namespace planstest;

TEST(DataUpdateDialogRules, EmailSyntax) {
    for (const char *good : {"a@b.co", "first.last+tag@mail.example.org", "x_y@sub-domain.example"})
        EXPECT_TRUE(Utils::isValidEmail(QLatin1String(good))) << good;
    for (const char *bad : {"", "plain", "@b.co", "a@", "a@b", "a b@c.de", "a@@b.co", "a@b..co", "a@-b.co", "a@b.co."})
        EXPECT_FALSE(Utils::isValidEmail(QLatin1String(bad))) << bad;
}

// Presence is checked for name, email and mobile in that order, and the email's syntax only
// afterwards. So "not-an-address" with no mobile reports the missing mobile, and the syntax error
// appears once "123" is filled in. An empty result means that nothing failed.
TEST(DataUpdateDialogRules, ChecksRunInOrderAndStopAtTheFirst) {
    DataUpdateDialogState state;
    state.setRequired(true, true, true);
    const struct {
        const char *name, *email, *mobile, *failure;
    } cases[] = {
        {"", "", "", "Enter your name."},
        {"Ann", "", "", "Enter your email."},
        {"Ann", "ann@x.io", "", "Enter your mobile number"},
        // The e-mail's form is checked last.
        {"Ann", "not-an-address", "", "Enter your mobile number"},
        {"Ann", "not-an-address", "123", "Enter valid email."},
        {"Ann", "ann@x.io", "123", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(state.firstFailure(c.name, c.email, c.mobile), QLatin1String(c.failure)) << c.name << "|" << c.email;
    // A value that is not asked for is not checked.
    state.setRequired(false, false, true);
    // The blank name and email pass because only the mobile is required now; the next line shows
    // that the required one is still checked.
    EXPECT_EQ(state.firstFailure("", "", "123"), "");
    EXPECT_EQ(state.firstFailure("", "", ""), "Enter your mobile number");
}

class DataUpdateDialogTest : public PlansTest {
protected:
    // What the sheet closed with; shared with the routine that waits for it, which may outlive
    // the test when the sheet is still open at its end.
    struct Outcome {
        std::optional<bool> result;
        bool closed = false;
    };
    // Opens the sheet over "Home" and returns its state.
    DataUpdateDialogState *openSheet(bool name, bool email, bool mobile) {
        // The coroutine lambda captures nothing and takes its inputs as parameters. Parameters are
        // copied into the coroutine frame, while captures would live in the temporary lambda,
        // which is gone once this statement ends and the sheet is still being awaited.
        core::spawn(
            [](QObject *context, bool n, bool e, bool m, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
                // The result is stored before closed is set, so a test that has waited for closed
                // can read it at once.
                out->result = co_await Utils::dataUpdateDialog(context, n, e, m);
                out->closed = true;
            }(nav.currentPage(), name, email, mobile, outcome),
            "test sheet");
        // Pushing the sheet may take a few turns of the event loop, so the state is looked up only
        // when the sheet is the current page. Null means it did not open in time.
        if (!waitUntil([&] { return nav.current().name == "DataUpdateDialog"; })) return nullptr;
        return nav.currentPage()->findChild<DataUpdateDialogState *>();
    }
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

// Three blanks count as no value: the check looks at the trimmed text, so the viewer gets the same
// message as for an empty field.
TEST_F(DataUpdateDialogTest, ABlankValueIsRefusedWithItsMessageAndNothingIsSent) {
    signInAs(2);
    DataUpdateDialogState *state = openSheet(false, false, true);
    ASSERT_NE(state, nullptr);
    state->setTexts(QString(), QString(), QStringLiteral("   "));
    core::runTask(state->submitForm());
    EXPECT_EQ(lastToast(), "Enter your mobile number");
    EXPECT_EQ(server().requestCount("update_profile"), 0);
    EXPECT_FALSE(outcome->closed);
}

// Only name and email are asked for. The mobile typed as "ignored" must not be sent, so its form
// field is present but empty, and the number stored beforehand must survive the update.
TEST_F(DataUpdateDialogTest, AValidSubmitSendsTrimmedValuesStoresTheAskedOnesAndClosesWithTrue) {
    signInAs(2);
    SharedPre().save(QStringLiteral("usermobile"), QStringLiteral("+1000"));
    DataUpdateDialogState *state = openSheet(true, true, false);
    ASSERT_NE(state, nullptr);
    state->setTexts(QStringLiteral(" Nia Free "), QStringLiteral(" nia@velmora.example"), QStringLiteral("ignored"));
    state->submit();
    // submit returns before the update is done, unlike submitForm, which other tests run to its
    // end. The sheet's closing is what tells that it finished.
    ASSERT_TRUE(waitUntil([&] { return outcome->closed; }));
    EXPECT_EQ(outcome->result, std::optional<bool>(true));
    EXPECT_EQ(lastForm("update_profile"), "user_id=2 | full_name=Nia Free | email=nia@velmora.example | mobile_number=");
    EXPECT_EQ(SharedPre().read("userfullname"), QStringLiteral("Nia Free"));
    EXPECT_EQ(SharedPre().read("useremail"), QStringLiteral("nia@velmora.example"));
    EXPECT_EQ(SharedPre().read("usermobile"), QStringLiteral("+1000"));
    EXPECT_FALSE(Holders::profile()->updateLoading());
}

// Only the email is shown, which makes it the last field. The keys go to the window and no field
// is clicked, so the test also needs the sheet to give that field the focus by itself; the short
// settle leaves time for it.
TEST_F(DataUpdateDialogTest, EnterInTheLastFieldShownSubmits) {
    signInAs(2);
    DataUpdateDialogState *state = openSheet(false, true, false);
    ASSERT_NE(state, nullptr);
    settle(50);
    for (const char c : std::string("nia@velmora.example")) QTest::keyClick(&window.view, c);
    QTest::keyClick(&window.view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return outcome->closed; }));
    EXPECT_EQ(outcome->result, std::optional<bool>(true));
    EXPECT_EQ(SharedPre().read("useremail"), QStringLiteral("nia@velmora.example"));
}

// Right to left each field's label starts at the field's right, inside its outline.
TEST_F(DataUpdateDialogTest, RightToLeftTheFieldLabelsStandAtTheRight) {
    struct English {
        // The ASSERTs below return from the test early, and the destructor brings English back on
        // those ways out as well.
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    Translations::instance().setLanguage(QStringLiteral("ar"));
    signInAs(2);
    ASSERT_NE(openSheet(true, true, true), nullptr);
    settle(50);
    for (const char *name : {"nameField", "emailField", "mobileField"}) {
        SCOPED_TRACE(name);
        QQuickItem *field = findItem(nav.currentPage(), QLatin1String(name));
        QQuickItem *label = field ? findItem(field, QStringLiteral("fieldLabel")) : nullptr;
        ASSERT_TRUE(label && label->isVisible());
        // Both boxes are taken in scene coordinates so they can be compared. The drawn words are
        // measured rather than the label item, whose width may exceed its text; they must end 14
        // inside the field's right edge, give or take 1.
        const QRectF outline = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        const QRectF words = testsupport::drawnBox(label);
        EXPECT_NEAR(words.right(), outline.right() - 14, 1.0) << words.right() << " " << outline.right();
        // The label's text property serves as the catalogue key, and the words on screen must be
        // its Arabic entry.
        EXPECT_EQ(testsupport::shownTextOf(label), testsupport::catalogueText(QStringLiteral("ar"), label->property("text").toString()));
    }
}

// The fault makes the server answer with an error status and an envelope. The sheet stays open
// with loading off, so the viewer can try again, and the refused number is not written to local
// storage.
TEST_F(DataUpdateDialogTest, ARefusedUpdateShowsTheServersMessageAndKeepsTheSheet) {
    signInAs(2);
    server().setFault("update_profile", standin::Fault::Status400Envelope);
    DataUpdateDialogState *state = openSheet(false, false, true);
    ASSERT_NE(state, nullptr);
    state->setTexts(QString(), QString(), QStringLiteral("+15550000"));
    core::runTask(state->submitForm());
    EXPECT_FALSE(lastToast().isEmpty());
    EXPECT_FALSE(outcome->closed);
    EXPECT_FALSE(state->updateLoading());
    EXPECT_NE(SharedPre().read("usermobile"), QStringLiteral("+15550000"));
}

TEST_F(DataUpdateDialogTest, AFailedUpdateLeavesTheSheetUsableAndCancelClosesWithFalse) {
    signInAs(2);
    // A reply that cannot be read brings no message of its own, so the fixed text is shown
    // instead. The typed number stays in the field for another attempt.
    server().setFault("update_profile", standin::Fault::Malformed);
    DataUpdateDialogState *state = openSheet(false, false, true);
    ASSERT_NE(state, nullptr);
    state->setTexts(QString(), QString(), QStringLiteral("+15550000"));
    core::runTask(state->submitForm());
    EXPECT_EQ(lastToast(), "Could not update your profile");
    EXPECT_FALSE(state->updateLoading());
    EXPECT_EQ(state->property("mobile").toString(), "+15550000");
    EXPECT_FALSE(outcome->closed);

    // While an update runs, cancel does nothing.
    Holders::profile()->setUpdateLoading(true);
    // The loading flag is set directly on the shared profile holder, which stands in for a running
    // update. After settling, the sheet must still be open; the same call closes it as soon as the
    // flag is cleared.
    state->cancel();
    settle(50);
    EXPECT_FALSE(outcome->closed);
    Holders::profile()->setUpdateLoading(false);
    state->cancel();
    ASSERT_TRUE(waitUntil([&] { return outcome->closed; }));
    // Cancelling yields an explicit false, so the code awaiting the sheet can tell it from a
    // successful update.
    EXPECT_EQ(outcome->result, std::optional<bool>(false));
}
