// The profile editor and the avatar picker against the stand-in: what the fields are filled
// with, what saving refuses, sends and stores, and what the picker returns.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/heldbackend.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/account/profileavatarstate.h"
#include "pages/account/profileeditstate.h"
#include "provider/avatarprovider.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "support.h"
#include "common/testsupport.h"
#include "utils/filedialogcheck.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/sharedpre.h"

using namespace accounttest;

namespace {

std::string formOf(const standin::JournalEntry &entry) {
    std::string out;
    for (const auto &p : entry.parts)
        out += (out.empty() ? "" : " | ") + p.name + (p.filename.empty() ? "=" + p.data : "@" + p.filename);
    return out;
}

// Gives an empty string when no toast is held, because a missing key yields an invalid QVariant.
// Tests call clear() before a step so that an older toast with the same text cannot pass for the
// new one.
QString lastToast() { return Messenger::instance().toast().value(QStringLiteral("message")).toString(); }

// Adds a stub for ProfileAvatar to the account fixture, so getFromAvatar() can be answered by
// closeWith() without a picker on screen.
class ProfileEditTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        avatarStub = std::make_unique<testsupport::StubPages>(QStringList{QStringLiteral("ProfileAvatar")});
    }
    void TearDown() override {
        // The base is torn down while the stub still exists; the stub is released last.
        AccountTest::TearDown();
        avatarStub.reset();
    }
    // Opens the editor for `userId` and waits for its fields.
    ProfileEditState *openFor(int userId, bool waitForProfile = true) {
        // The result is null when the page or its state cannot be found, which is why callers
        // assert on it first. With waitForProfile false the caller starts the load itself and can
        // act while it runs.
        signInAs(userId);
        QQuickItem *page = open(QStringLiteral("ProfileEdit"));
        auto *state = page ? page->findChild<ProfileEditState *>() : nullptr;
        if (state && waitForProfile) {
            state->start();
            // Both conditions are needed: loading() is also false before a load has begun, and
            // only a reply gives the status a value. It is EXPECT because gtest's ASSERT macros
            // cannot be used in a function that returns a value.
            EXPECT_TRUE(waitUntil([&] { return Holders::profile()->profileModel().status.has_value() &&
                                               !Holders::profile()->loading(); }));
            settle();
        }
        return state;
    }
    QString picture(const char *name) {
        const QString path = dir.filePath(QLatin1String(name));
        // Writes the PNG signature and three more bytes. That is no decodable picture, but the
        // tests look only at the path and at the uploaded file name. A second call with the same
        // name overwrites the first file.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("\x89PNG\r\n\x1a\nIMG");
        return path;
    }
    // A count of 0 after a save shows that it was refused before anything was sent.
    int updates() const { return server().requestCount("update_profile"); }

    // Removes its folder when the fixture is destroyed, so the pictures last for one test.
    QTemporaryDir dir;
    std::unique_ptr<testsupport::StubPages> avatarStub;
};

// Follows a viewer for whom the e-mail may stay unknown but the mobile number may not. The dash
// shown for an unknown value must count as nothing typed: it is refused for the number and left
// out of the request for the e-mail.
TEST_F(ProfileEditTest, AGoogleViewerWithoutANumberSeesADashAndMustGiveOne) {
    // The type decides how the viewer counts as signed in: 2 here makes phoneSignIn() false, while
    // 1 in the next test makes it true.
    const int id = server().addUser({.fullName = "Nia Free", .email = "", .mobile = "", .type = 2});
    ProfileEditState *state = openFor(id);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->phoneSignIn());
    EXPECT_EQ(state->name(), "Nia Free");
    EXPECT_EQ(state->email(), "-");
    EXPECT_EQ(state->mobile(), "-");

    // The profile load keeps the contact data in the settings; a refused save changes none of it.
    const auto storedMobile = SharedPre().read("usermobile");
    // runTask() returns when the save has run through, so the checks after it need no waiting.
    core::runTask(state->checkAndUpdate());
    EXPECT_EQ(lastToast(), "Enter mobile number");
    EXPECT_EQ(updates(), 0);
    EXPECT_EQ(SharedPre().read("usermobile"), storedMobile);

    // Without this, a second save that said nothing would leave the refusal's text in place.
    Messenger::instance().clear();
    state->setMobile("5550123");
    core::runTask(state->checkAndUpdate());
    const auto sent = server().lastRequest("update_profile");
    // The entry is dereferenced next, so a request that was never sent has to end the test here.
    ASSERT_TRUE(sent.has_value());
    // The dash of the unknown e-mail stays home.
    EXPECT_EQ(formOf(*sent), "user_id=" + std::to_string(id) + " | full_name=Nia Free | mobile_number=5550123");
    EXPECT_EQ(SharedPre().read("usermobile"), "5550123");
    EXPECT_EQ(SharedPre().read("userfullname"), "Nia Free");
    EXPECT_EQ(lastToast().toStdString(), "Profile updated");
    // A finished save must take down both the overlay and the busy flag; the failure test below
    // checks the same pair.
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_FALSE(state->busy());
}

// For a phone sign-in the roles turn round: the number comes from the account and the e-mail must
// be typed, so that field starts empty rather than with a dash.
TEST_F(ProfileEditTest, SavingRefusesPlaceholdersInTheFieldsTheViewerMustGive) {
    const int phoneUser = server().addUser({.fullName = "Pat Phone", .email = "", .mobile = "+447700900555", .type = 1});
    ProfileEditState *state = openFor(phoneUser);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->phoneSignIn());
    EXPECT_EQ(state->email(), "");  // no dash for the contact this viewer must type
    EXPECT_EQ(state->mobile(), "+447700900555");
    const struct {
        const char *name;
        const char *email;
        const char *toast;
    } cases[] = {
        {"", "pat@example.org", "Please enter your name"},
        {"-", "pat@example.org", "Please enter your name"},
        {"Annulla", "pat@example.org", "Please enter your name"},
        {"Pat", "", "Please enter your email address"},
        {"Pat", "-", "Please enter your email address"},
        {"Pat", "nullpat@example.org", "Please enter your email address"},
    };
    for (const auto &c : cases) {
        // Neighbouring rows expect the same words, so the toast of the row before has to go first.
        Messenger::instance().clear();
        state->setName(c.name);
        state->setEmail(c.email);
        core::runTask(state->checkAndUpdate());
        EXPECT_EQ(lastToast(), c.toast) << c.name << " / " << c.email;
    }
    EXPECT_EQ(updates(), 0);
    // The name in the settings is still the loaded one: a refusal comes before the settings are
    // written.
    EXPECT_EQ(SharedPre().read("userfullname"), "Pat Phone");
}

TEST_F(ProfileEditTest, ThePictureGoesAsAFileOfTypeOneOrAsAnAvatarIdOfTypeTwo) {
    const std::string demo = std::to_string(standin::Server::kDemoUserId);
    const std::string common = "user_id=" + demo + " | full_name=Demo Viewer | email=demo@velmora.example | mobile_number=+15550100";
    // The flags say what the viewer picks and the form what must then be sent. In the third row
    // the avatar is chosen after the file, yet image_type stays 1 and the avatar id 3 appears
    // nowhere.
    const struct {
        bool file;
        bool avatar;
        std::string form;
    } cases[] = {
        {true, false, common + " | image_type=1 | image@me.png"},
        {false, true, common + " | image_type=2 | image=3"},
        // A file and an avatar: the file is shown and sent.
        {true, true, common + " | image_type=1 | image@me.png"},
    };
    for (const auto &c : cases) {
        // The editor is opened anew for each row, so a picture chosen in one row does not carry
        // over into the next.
        ProfileEditState *state = openFor(standin::Server::kDemoUserId);
        ASSERT_NE(state, nullptr);
        if (c.file) state->pickFile(QUrl::fromLocalFile(picture("me.png")));
        if (c.avatar) {
            // The stub's answer is arranged before getFromAvatar() opens the page and waits for
            // it. The list holds the id and then the picture's address, the same form the picker
            // tests expect from the real page.
            avatarStub->closeWith("ProfileAvatar", QStringList{"3", "http://127.0.0.1/avatar3.png"});
            core::runTask(state->getFromAvatar());
        }
        EXPECT_EQ(state->pictureIsFile(), c.file);
        EXPECT_EQ(state->picture(), c.file ? dir.filePath("me.png") : QString("http://127.0.0.1/avatar3.png"));
        core::runTask(state->checkAndUpdate());
        // Takes the newest request, so those of earlier rows still in the journal do no harm.
        const auto sent = server().lastRequest("update_profile");
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(formOf(*sent), c.form);
        // Drops the used editor and puts a fresh Home underneath the next one.
        nav.reset();
        nav.pushPage(QStringLiteral("Home"));
    }
    // After the file upload the reloaded profile points at the stored picture.
    EXPECT_NE(Holders::profile()->profileModel().result.value(0).image.value_or(QString()), "");
}

TEST_F(ProfileEditTest, WhatTheViewerTypesBeforeTheProfileArrivesIsKept) {
    // Set before the page opens, so that a profile read cannot be answered before the name has
    // been typed.
    server().setFault("get_profile", standin::Fault::delay(300));
    ProfileEditState *state = openFor(standin::Server::kDemoUserId, false);
    ASSERT_NE(state, nullptr);
    // The load starts first and the name is typed while it is under way, which is the order that
    // could overwrite the viewer's text.
    state->start();
    state->setName("Typed Name");
    // The e-mail is the sign that the reply has arrived; the name cannot be, as it must not
    // change.
    ASSERT_TRUE(waitUntil([&] { return state->email() == "demo@velmora.example"; }));
    EXPECT_EQ(state->name(), "Typed Name");
    EXPECT_EQ(state->mobile(), "+15550100");
}

// The failure path has to release the editor as the success path does, or it would stay under the
// overlay.
TEST_F(ProfileEditTest, AFailedUpdateHidesTheOverlayAndSaysSo) {
    ProfileEditState *state = openFor(standin::Server::kDemoUserId);
    ASSERT_NE(state, nullptr);
    server().setFault("update_profile", standin::Fault::Http500);
    core::runTask(state->checkAndUpdate());
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(lastToast(), "Could not update your profile");
    // Saved before the request, whatever it answers.
    EXPECT_EQ(SharedPre().read("userfullname"), "Demo Viewer");
}

TEST_F(ProfileEditTest, TheCameraIsNotThereAndChangesNothing) {
    ProfileEditState *state = openFor(standin::Server::kDemoUserId);
    ASSERT_NE(state, nullptr);
    const QString before = state->picture();
    state->getFromCamera();
    EXPECT_EQ(lastSnack(), "info:camera_unavailable");
    EXPECT_EQ(state->picture(), before);
    // A cancelled file dialog or a file that is gone changes nothing either.
    state->pickFile(QUrl());
    // No file of this name was ever written to the folder, so the URL is well formed but leads
    // nowhere.
    state->pickFile(QUrl::fromLocalFile(dir.filePath("gone.png")));
    EXPECT_FALSE(state->pictureIsFile());
}

// Choose from Gallery, clicked as the viewer does: the file picker opens over the window; without
// the module Qt's file dialog is built on, a toast says what is missing and nothing opens.
TEST_F(ProfileEditTest, ChooseFromGalleryOpensThePickerOrSaysWhatIsMissing) {
    ASSERT_NE(openFor(standin::Server::kDemoUserId), nullptr);
    QQuickItem *page = nav.currentPage();
    auto *dialog = page->findChild<QObject *>(QStringLiteral("galleryDialog"));
    ASSERT_NE(dialog, nullptr);
    // An ASSERT inside this lambda leaves only the lambda. The failure is recorded, but the test
    // itself goes on.
    const auto chooseGallery = [&] {
        // The sheet is a route of its own, so after this click its entries are looked up on
        // nav.currentPage() and no longer on the editor's page.
        testsupport::click(testsupport::findItem(page, QStringLiteral("changePicture")));
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("PickImageSheet"); }));
        settle(400);  // the sheet's rising
        testsupport::click(testsupport::findItem(nav.currentPage(), QStringLiteral("sheetEntry_choosegallry")));
        ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page; }));
    };

    // The real module name is remembered and replaced by one that is not installed, which forces
    // the branch with the toast.
    const QString module = FileDialogCheck::requiredModule();
    FileDialogCheck::setRequiredModule(QStringLiteral("Qt.labs.notinstalled"));
    Messenger::instance().clear();
    chooseGallery();
    // Put back before the next ASSERT, which could leave the test early and hand the false name on
    // to later tests.
    FileDialogCheck::setRequiredModule(module);
    ASSERT_TRUE(waitUntil([] { return lastToast().contains(QLatin1String("qml6-module-qt-labs-folderlistmodel")); }));
    // Showing that nothing opens takes time: a dialog that came late would otherwise be missed.
    settle(100);
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_TRUE(testsupport::overlayShown(page).isEmpty());

    chooseGallery();
    EXPECT_TRUE(waitUntil([&] {
        return dialog->property("visible").toBool() && !testsupport::overlayShown(page).isEmpty();
    }));
    // The dialog is closed from here and the overlay awaited, so that none is left open when the
    // fixture goes down.
    QMetaObject::invokeMethod(dialog, "close");
    EXPECT_TRUE(waitUntil([&] { return testsupport::overlayShown(page).isEmpty(); }));
}

// ---- avatar picker ------------------------------------------------------------------------

class AvatarTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        signInAs(standin::Server::kDemoUserId);
    }
    // Opens the picker the way the profile editor does and keeps its result.
    ProfileAvatarState *openPicker() {
        // Each opening gets its own holder. The coroutine of an earlier picker keeps the old one
        // alive and cannot write into the new.
        result = std::make_shared<std::optional<QVariant>>();
        // The push completes when the picker closes, so this must be spawned: waiting for it here
        // would block before the test could tap anything.
        core::spawn(keep(result), "test");
        settle();
        return nav.currentPage() ? nav.currentPage()->findChild<ProfileAvatarState *>() : nullptr;
    }
    // Static and handed its target by value, the coroutine keeps the holder in its own frame and
    // does not depend on the fixture.
    static QCoro::Task<> keep(std::shared_ptr<std::optional<QVariant>> target) {
        const QVariant value = co_await Navigator::instance().push(QStringLiteral("ProfileAvatar"));
        // The outer optional is filled even when the value is invalid, so "closed without a
        // choice" differs from "still open".
        target->emplace(value);
    }
    // Empty while the picker is open, an invalid QVariant once it closes without a choice,
    // otherwise the list of id and picture.
    std::shared_ptr<std::optional<QVariant>> result;
};

TEST_F(AvatarTest, ATapClosesThePickerWithTheIdAndPictureAsTexts) {
    ProfileAvatarState *state = openPicker();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !state->avatars().isEmpty(); }));
    EXPECT_FALSE(state->loading());
    const QVariantMap second = state->avatars().at(1).toMap();
    settle();
    // Four avatars to a row.
    QQuickItem *first = testsupport::findItem(nav.currentPage(), QStringLiteral("avatar0"));
    QQuickItem *fourth = testsupport::findItem(nav.currentPage(), QStringLiteral("avatar3"));
    ASSERT_TRUE(first && fourth);
    // An equal y with a larger x puts avatar3 in the first row; three columns would have moved it
    // to the second.
    EXPECT_EQ(fourth->y(), first->y());
    EXPECT_GT(fourth->x(), first->x());
    // Read before the tap: closing the picker forgets the avatars.
    const QString secondId = QString::number(Holders::avatar()->avatarModel().result.at(1).id.value());
    // The index counts from zero, so this is the avatar read into `second` above.
    state->choose(1);
    ASSERT_TRUE(waitUntil([&] { return result && result->has_value(); }));
    EXPECT_EQ((*result)->toStringList(), (QStringList{second.value("id").toString(), second.value("image").toString()}));
    EXPECT_EQ((*result)->toStringList().first(), secondId);
    // Closing forgets the avatars, so the next opening loads afresh.
    settle();
    EXPECT_TRUE(Holders::avatar()->avatarModel().result.isEmpty());
}

TEST_F(AvatarTest, LeavingWithoutATapReturnsNothing) {
    ProfileAvatarState *state = openPicker();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !state->avatars().isEmpty(); }));
    EXPECT_FALSE(nav.requestBack());  // the page answers the request itself
    ASSERT_TRUE(waitUntil([&] { return result && result->has_value(); }));
    // The editor can tell leaving from choosing by this invalid value.
    EXPECT_FALSE((*result)->isValid());
}

// A failed load and an empty list both show the avatarNoData item; failed() is what tells them
// apart.
TEST_F(AvatarTest, AFailedLoadShowsAFailureUntilAPullBringsTheAvatars) {
    server().setFault("get_avatar", standin::Fault::Http500);
    ProfileAvatarState *state = openPicker();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitUntil([&] { return state->failed(); }));
    EXPECT_FALSE(state->loading());
    EXPECT_TRUE(state->avatars().isEmpty());
    QQuickItem *noData = nav.currentPage()->findChild<QQuickItem *>("avatarNoData");
    ASSERT_NE(noData, nullptr);
    EXPECT_TRUE(noData->isVisible());

    server().clearFaults();
    state->refresh();
    EXPECT_TRUE(state->refreshing());
    // Allows more time than the default, as the avatars have to come through a new load.
    ASSERT_TRUE(waitUntil([&] { return !state->avatars().isEmpty(); }, 8000));
    EXPECT_FALSE(state->failed());
    // Awaited on its own, since the pull may end a moment after the avatars appear.
    ASSERT_TRUE(waitUntil([&] { return !state->refreshing(); }));
    EXPECT_FALSE(noData->isVisible());
}

TEST_F(AvatarTest, AnEmptyOrRefusedReplyShowsTheEmptyBlock) {
    // Both replies arrive as HTTP 200, one with an empty list and one with status 400 inside the
    // JSON. Neither sets failed(), unlike the HTTP 500 of the test above.
    for (const char *reply : {R"({"status":200,"message":"ok","result":[]})", R"({"status":400,"message":"no"})"}) {
        server().setFault("get_avatar", standin::Fault::custom(200, reply));
        ProfileAvatarState *state = openPicker();
        ASSERT_NE(state, nullptr);
        // There is no avatar to wait for, so the end of loading is the only sign that the reply
        // was handled.
        ASSERT_TRUE(waitUntil([&] { return !Holders::avatar()->loading(); }));
        settle();
        EXPECT_FALSE(state->failed()) << reply;
        EXPECT_TRUE(state->avatars().isEmpty()) << reply;
        EXPECT_TRUE(nav.currentPage()->findChild<QQuickItem *>("avatarNoData")->isVisible()) << reply;
        nav.reset();
        nav.pushPage(QStringLiteral("Home"));
    }
}

}  // namespace

namespace accounttest {

// "Profile updated" shows at the window's top while the editor stays open: it must leave the
// viewer's picture, the thing just changed, in sight.
TEST_F(ProfileEditTest, TheToastOfASavedProfileLeavesThePictureInSight) {
    ProfileEditState *state = openFor(standin::Server::kDemoUserId);
    ASSERT_NE(state, nullptr);
    QQuickItem *page = nav.currentPage();
    QQuickItem *save = testsupport::findItem(page, QStringLiteral("saveButton"));
    QQuickItem *picture = testsupport::findItem(page, QStringLiteral("profilePicture"));
    ASSERT_TRUE(save && picture);
    testsupport::click(save);
    QQuickItem *toast = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Looked up from the window's root because the toast is not part of the editor's page.
        toast = testsupport::findItem(window.view.rootObject(), QStringLiteral("toast"));
        return toast && toast->isVisible();
    }));
    settle(100);
    // The expected words are taken from the reply the holder keeps, so the toast must show the
    // server's own message.
    EXPECT_EQ(testsupport::findItem(toast, QStringLiteral("toastText"))->property("text").toString(),
              Holders::profile()->successModel().message.value_or(QString()));
    // Toast and picture have different parents, so their boxes are compared in scene coordinates.
    const auto box = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    EXPECT_FALSE(box(toast).intersects(box(picture)))
        << "the toast covers the picture: " << box(toast).bottom() << " below " << box(picture).top();
}

}  // namespace accounttest

// A backend that hangs when the editor opens: the viewer's kept profile fills the fields at once,
// the page says the read failed and offers it again, and the retry fills in what the backend says.
TEST_F(ProfileEditTest, OverABackendThatHangsTheKeptProfileShowsAndRetryFillsInTheBackendsOne) {
    signInAs(standin::Server::kDemoUserId);
    core::runTask(Holders::profile()->getProfile(nullptr));  // kept on this computer
    Holders::reset();                                         // a new run: nothing held yet
    // Both outlive the block below, because the retry after the outage works on the same page.
    ProfileEditState *state = nullptr;
    QQuickItem *failed = nullptr;
    {
        // The backend is held for as long as this object lives, that is, to the end of the block.
        testsupport::HeldBackend held(server());
        QQuickItem *page = open(QStringLiteral("ProfileEdit"));
        ASSERT_NE(page, nullptr);
        state = page->findChild<ProfileEditState *>();
        ASSERT_NE(state, nullptr);
        // While the read waits on the backend.
        ASSERT_TRUE(waitUntil([&] { return state->name() == QLatin1String("Demo Viewer"); }));
        // With a request held and unanswered, the name already on screen can only come from the
        // kept profile.
        ASSERT_TRUE(waitUntil([] { return server().heldRequests() > 0; }));
        EXPECT_EQ(state->name(), QStringLiteral("Demo Viewer"));
        EXPECT_EQ(state->email(), QStringLiteral("demo@velmora.example"));
        EXPECT_EQ(state->mobile(), QStringLiteral("+15550100"));
        failed = testsupport::findItem(page, QStringLiteral("profileReadFailed"));
        ASSERT_NE(failed, nullptr);
        EXPECT_FALSE(failed->isVisible());

        // Becomes visible once the client gives up on the held read; the fields must keep their
        // values through that.
        ASSERT_TRUE(waitUntil([&] { return failed->isVisible(); }));
        EXPECT_EQ(testsupport::findItem(failed, QStringLiteral("loadFailedMessage"))->property("shownText").toString(),
                  QStringLiteral("Cannot reach the service"));
        EXPECT_EQ(state->name(), QStringLiteral("Demo Viewer"));
    }
    // The backend goes on (the held read lands on a connection the client gave up), with the name
    // changed elsewhere meanwhile.
    ASSERT_TRUE(waitUntil([] { return server().requestCount("get_profile") == 2; }));
    // Arranged only after the journal counts two reads, the one that filled the kept profile and
    // the held one. Set earlier, this single answer could be used up by the held read instead of
    // the retry.
    testsupport::answerOnce("get_profile", {{"status", 200},
                                            {"message", "ok"},
                                            {"result", nlohmann::json::array({{{"id", 1},
                                                                               {"type", 1},
                                                                               {"full_name", "Demo Renamed"},
                                                                               {"email", "demo@velmora.example"},
                                                                               {"mobile_number", "+15550100"},
                                                                               {"image", ""}}})}});
    testsupport::click(testsupport::findItem(failed, QStringLiteral("retryButton")));
    // Both must hold together: the failure notice goes away and the backend's name replaces the
    // kept one.
    ASSERT_TRUE(waitUntil([&] { return !failed->isVisible() && state->name() == QLatin1String("Demo Renamed"); }));
    EXPECT_EQ(state->email(), QStringLiteral("demo@velmora.example"));
}
