#include <QSignalSpy>

#include "core/errors.h"
#include "provider/avatarprovider.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "support.h"
#include "utils/sharedpre.h"

using namespace holdertest;

namespace {

class AccountHolders : public HolderTest {
protected:
    // The base set-up goes first, so the seeds are written over whatever it leaves in the
    // settings.
    void SetUp() override {
        HolderTest::SetUp();
        SharedPre pref;
        for (const char *key : {"userid", "username", "userfullname", "useremail", "usermobile", "userpremium"})
            pref.save(QString::fromLatin1(key), QStringLiteral("before"));
    }
};

// Reads through a new SharedPre, so it sees what other instances have saved. The optional makes a
// comparison with text fail also when there is no value.
std::optional<QString> setting(const char *key) { return SharedPre().read(QString::fromLatin1(key)); }

// A null record gives status 200 with an empty result list, which is how the "no record" case is
// built; any other record becomes the list's one element.
Json profileReply(const Json &record) {
    return {{"status", 200}, {"message", "Profile"}, {"result", record.is_null() ? Json::array() : Json::array({record})}};
}

}  // namespace

TEST_F(AccountHolders, SignedOutTheProfileIsNotAsked) {
    signOut();
    ProfileProvider *holder = Holders::profile();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getProfile(nullptr)));
    EXPECT_EQ(requests("get_profile"), 0);
    EXPECT_FALSE(holder->loading());
    // The load ends without an error and sends nothing, yet still notifies once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(holder->profileModel().status);
}

TEST_F(AccountHolders, TheProfileLoadCopiesContactDataAndPremiumIntoTheSettings) {
    ProfileProvider *holder = Holders::profile();
    ASSERT_FALSE(run(holder->getProfile(nullptr)));
    // The id sent is 1 although the userid setting was seeded with before, so the request does not
    // take it from that setting. The setting becomes 1 through the reply.
    EXPECT_EQ(lastBody("get_profile"), Json::parse(R"({"user_id":"1"})"));
    EXPECT_EQ(setting("userfullname"), QStringLiteral("Demo Viewer"));
    EXPECT_EQ(setting("useremail"), QStringLiteral("demo@velmora.example"));
    EXPECT_EQ(setting("usermobile"), QStringLiteral("+15550100"));
    EXPECT_EQ(setting("userid"), QStringLiteral("1"));
    EXPECT_EQ(setting("userpremium"), QStringLiteral("1"));
    EXPECT_FALSE(holder->loading());
}

TEST_F(AccountHolders, WhatAProfileReplyLeavesInTheSettings) {
    struct Case {
        const char *what;
        Json reply;
        const char *email;
        const char *premium;
    };
    // A record overwrites the settings even for fields it lacks: the missing e-mail and plan flag
    // are stored as the text null. With no record, or with status 400, the seeds stay.
    const Case cases[] = {
        {"no e-mail, no plan flag",
         profileReply({{"id", 1}, {"full_name", "Demo"}, {"user_name", "demo"}, {"mobile_number", "+1"}}), "null",
         "null"},
        {"no record", profileReply(Json()), "before", "before"},
        {"another status", {{"status", 400}, {"message", "User not found"}, {"result", Json::array()}}, "before",
         "before"},
    };
    for (const Case &c : cases) {
        // Seeds the settings again for each case. Without this the null written by the first case
        // would still be there when the second expects before.
        SetUp();
        answerOnce("get_profile", c.reply);
        ASSERT_FALSE(run(Holders::mySpace()->getProfile(nullptr))) << c.what;
        EXPECT_EQ(setting("useremail"), QString::fromLatin1(c.email)) << c.what;
        EXPECT_EQ(setting("userpremium"), QString::fromLatin1(c.premium)) << c.what;
        // The model takes the reply whatever its status, so the 400 case shows 400 here although
        // the settings were left alone.
        EXPECT_EQ(Holders::mySpace()->profileModel().status, c.reply["status"].get<int>()) << c.what;
    }
}

TEST_F(AccountHolders, AProfileArrivingAfterSignOutIsDropped) {
    ProfileProvider *holder = Holders::profile();
    // The delay keeps the reply back while clearProvider() and signOut() run, so it arrives for a
    // viewer who has left. The load must still end without an error.
    server().setFault("get_profile", standin::Fault::delay(300).onlyTimes(1));
    auto load = holder->getProfile(nullptr);
    holder->clearProvider();
    signOut();
    ASSERT_FALSE(run(std::move(load)));
    EXPECT_FALSE(holder->profileModel().status);
    EXPECT_EQ(setting("useremail"), QStringLiteral("before"));
    EXPECT_FALSE(holder->loading());
}

TEST_F(AccountHolders, KidsModeAndLockStatusCatchFailedRequests) {
    struct Case {
        const char *what;
        const char *word;
        std::function<QCoro::Task<>(MySpaceProvider *)> call;
    };
    const Case cases[] = {
        {"kids mode", "add_remove_kids_mode", [](MySpaceProvider *h) { return h->changeUserMode(QStringLiteral("1")); }},
        {"lock status", "update_profile", [](MySpaceProvider *h) { return h->getUpdatePCStatus(QStringLiteral("1")); }},
    };
    for (const Case &c : cases) {
        // The holder is fetched again after the reset and handed to the call as an argument, so no
        // case works on the holder of the round before.
        Holders::reset();
        MySpaceProvider *holder = Holders::mySpace();
        ASSERT_FALSE(run(c.call(holder))) << c.what;
        EXPECT_EQ(holder->successModel().status, 200) << c.what;

        server().setFault(c.word, standin::Fault::Http500);
        QSignalSpy spy(holder, &Holder::changed);
        // A null result here means that the call caught the HTTP 500 itself. The failure shows
        // only in the model, which must lose the status 200 it got from the successful call above.
        EXPECT_FALSE(run(c.call(holder))) << c.what;
        EXPECT_FALSE(holder->successModel().status) << c.what;
        EXPECT_FALSE(holder->updateLoading()) << c.what;
        EXPECT_EQ(spy.count(), 1) << c.what;

        // A reply that cannot be read is a failed request too: logged, nothing held.
        for (const standin::Fault &unreadable : {standin::Fault(standin::Fault::Malformed),
                                                 standin::Fault(standin::Fault::HtmlPage),
                                                 standin::Fault(standin::Fault::WrongKind)}) {
            server().setFault(c.word, unreadable);
            // Clearing the spy makes the count of one hold for each fault separately.
            spy.clear();
            EXPECT_FALSE(run(c.call(holder))) << c.what;
            EXPECT_FALSE(holder->successModel().status) << c.what;
            EXPECT_FALSE(holder->updateLoading()) << c.what;
            EXPECT_EQ(spy.count(), 1) << c.what;
        }
        server().clearFaults();
    }
    EXPECT_EQ(lastBody("add_remove_kids_mode"), Json::parse(R"({"user_id":"1","kids_mode":"1","device_id":"dev-1"})"));
}

TEST_F(AccountHolders, APinCheckThatFailsReachesTheCallerWithTheFlagLowered) {
    MySpaceProvider *holder = Holders::mySpace();
    server().setFault("parent_control_check_password", standin::Fault::Http500);
    // Unlike kids mode and lock status, the PIN check passes the error on to its caller.
    EXPECT_TRUE(failsWith<core::TransportError>(holder->parentControlCheckPassword(QStringLiteral("1234"))));
    EXPECT_FALSE(holder->updateLoading());
}

TEST_F(AccountHolders, AClearDuringAPinUpdateLeavesItsFlagUntilItEnds) {
    ProfileProvider *holder = Holders::profile();
    server().setFault("update_profile", standin::Fault::delay(300).onlyTimes(1));
    // The flag is raised by hand before the update starts. clearProvider() must leave it up
    // because the update is still running, and the end of the update lowers it. The status 200
    // afterwards shows that the clear does not drop the update's reply.
    holder->setPCLoading();
    auto update = holder->getUpdatePCPassword(QStringLiteral("4321"));
    holder->clearProvider();
    EXPECT_TRUE(holder->pcLoading());
    ASSERT_FALSE(run(std::move(update)));
    EXPECT_FALSE(holder->pcLoading());
    EXPECT_EQ(holder->successModel().status, 200);
}

TEST_F(AccountHolders, DevicesAndAvatarsAreHeldAndAFailedLoadLowersTheFlag) {
    ProfileProvider *profile = Holders::profile();
    ASSERT_FALSE(run(profile->getDeviceSyncList()));
    EXPECT_EQ(profile->deviceSyncModel().result.size(), 1);
    AvatarProvider *avatars = Holders::avatar();
    ASSERT_FALSE(run(avatars->getAvatar()));
    EXPECT_EQ(server().lastRequest("get_avatar")->body, "{}");
    EXPECT_EQ(avatars->avatarModel().result.size(), 8);
    server().setFault("get_avatar", standin::Fault::Http500);
    // The failed reload passes its error on but keeps the eight avatars of the first load.
    EXPECT_TRUE(run(avatars->getAvatar()));
    EXPECT_FALSE(avatars->loading());
    EXPECT_EQ(avatars->avatarModel().result.size(), 8);
}
