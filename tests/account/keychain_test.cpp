// The signed-in user's id in the system keychain: never in the store file where a keychain works,
// in the private file with one warning where none does, moved over once one works.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/memorykeychain.h"
#include "utils/constant.h"
#include "utils/localdatabase.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"

namespace sessionkeychaintest {

using testsupport::KeychainState;

// Searched for as raw bytes in the store file, so it has to be a text that nothing else there
// would contain.
const QString kUser = QStringLiteral("user-7f3a9c41");

// Plays several runs of the program within one test. The database path and the fake keychain
// outlive each start(), so what one run stored is what the next one finds, while the keychain's
// mode may differ from run to run.
class SessionKeychain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("velmora.db"));
        Constant::userID.reset();
    }
    void TearDown() override {
        // The secret store, the database and the user id are reached through statics, so what this
        // test left in them would otherwise carry into the next one.
        utils::SecretStore::install(nullptr);
        utils::LocalDatabase::reopen();
        Constant::userID.reset();
    }
    void start(KeychainState::Mode mode) {
        // The mode is set first because the restart and the move of secrets after it already run
        // against this keychain.
        keychain->mode = mode;
        testsupport::restart(path, keychain);
        SharedPre::moveSecretsToKeychain();
    }
    static void signIn(const QString &userId) {
        Utils::saveUserCreds(QStringLiteral("token"), QStringLiteral("desktop"), QStringLiteral("Ann Lee"),
                             QStringLiteral("ann@example.com"), userId, QString(), QStringLiteral("+15550100"),
                             QStringLiteral("ann"), QStringLiteral("0"), QStringLiteral("1"));
    }
    // The user id as the file itself holds it, past the keychain.
    std::optional<QString> fileRow(const char *table, const char *column) const {
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // callers pass literals. The converted bytes live until this declaration ends.
        utils::Statement st(utils::LocalDatabase::instance(),
                            QStringLiteral("SELECT value FROM %1 WHERE %2 = 'userid'")
                                .arg(QLatin1String(table), QLatin1String(column))
                                .toUtf8()
                                .constData());
        // No row gives an absent value, while a row holding NULL gives an empty string, so a test
        // can tell a removed entry from a blank one.
        if (!st.step()) return std::nullopt;
        return st.isNull(0) ? QString() : st.text(0);
    }
    // The tests look for the user id inside this entry rather than comparing the whole, as it is a
    // single text under one name. It is empty when the keychain holds nothing.
    QString keychainEntry() const { return keychain->entries.value(QStringLiteral("secrets")); }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<KeychainState> keychain = std::make_shared<KeychainState>();
};

TEST_F(SessionKeychain, WithAKeychainTheUserIdNeverReachesTheFileAndAfterARestartIsReadBack) {
    start(KeychainState::Available);
    signIn(kUser);
    EXPECT_EQ(Constant::userID, kUser);  // at once, before the keychain has answered
    ASSERT_TRUE(testsupport::secretsSettled());
    EXPECT_TRUE(keychainEntry().contains(kUser));
    // Looks at the file's bytes and not at its rows, so an id left behind outside the tables' live
    // rows would be found too.
    EXPECT_FALSE(testsupport::storeFileBytes(path).contains(kUser.toUtf8()));

    start(KeychainState::Available);
    EXPECT_EQ(SharedPre().read(QStringLiteral("userid")), kUser);
    EXPECT_EQ(SharedPre().read(QStringLiteral("useremail")), QStringLiteral("ann@example.com"));
}

// Three sign-ins and one sign-out write without a keychain, and the log must still hold a single
// line. Checking both the count of that text and the size of the whole log rules out a repeat as
// well as a different second message.
TEST_F(SessionKeychain, WithoutAKeychainTheFileKeepsTheSessionAndOneWarningSaysSo) {
    testsupport::SecretLog log;
    start(KeychainState::Unavailable);
    signIn(kUser);
    signIn(QStringLiteral("user-2"));
    Utils::setUserId();
    signIn(kUser);
    EXPECT_EQ(log.count(QStringLiteral("system keychain is not available")), 1) << log.all().join('\n').toStdString();
    EXPECT_EQ(log.all().size(), 1) << log.all().join('\n').toStdString();
    // The last of the four writes wins: neither "user-2" nor the sign-out before it may remain.
    EXPECT_EQ(fileRow("prefs", "key"), kUser);

    start(KeychainState::Unavailable);
    Utils::setUserId();  // a sign-out clears what a start reads
    EXPECT_FALSE(Constant::userID);
    // Another restart, so that the absence is read from the file and not from what the signing-out
    // run had in memory.
    start(KeychainState::Unavailable);
    EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")));
}

// The move has to write to the keychain first and clear the file afterwards. Both outcomes are
// played: a write that succeeds empties the file, one that fails leaves the id where it was until
// a later start can move it.
TEST_F(SessionKeychain, AFileSessionMovesToTheKeychainAndLeavesTheFileOnlyOnceTheKeychainHoldsIt) {
    struct Case {
        const char *name;
        KeychainState::Mode mode;
        bool moved;
    };
    for (const Case &c : {Case{"keychain takes it", KeychainState::Available, true},
                          Case{"keychain write fails", KeychainState::FailingWrites, false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty keychain and a database of its own, named after the case, so the
        // second cannot pass on what the first one stored.
        keychain->entries.clear();
        path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        start(KeychainState::Unavailable);
        signIn(kUser);  // as an earlier version left it
        start(c.mode);
        // Read from the keychain's copy before the keychain has answered; the file still holds it.
        EXPECT_EQ(SharedPre().read(QStringLiteral("userid")), kUser);
        // The move is still under way here. Were the row removed already, a crash at this moment
        // would lose the session.
        EXPECT_EQ(fileRow("prefs", "key"), kUser);
        ASSERT_TRUE(testsupport::secretsSettled());
        // The two places are opposites once settled: c.moved true means keychain and not file,
        // false means file and not keychain.
        EXPECT_EQ(keychainEntry().contains(kUser), c.moved);
        EXPECT_EQ(testsupport::storeFileBytes(path).contains(kUser.toUtf8()), !c.moved);

        // For the failed write this start is the second attempt, now with a working keychain; for
        // the other case it is a plain read back. Both must end with the file clear.
        start(KeychainState::Available);
        EXPECT_EQ(SharedPre().read(QStringLiteral("userid")), kUser);
        ASSERT_TRUE(testsupport::secretsSettled());
        EXPECT_FALSE(testsupport::storeFileBytes(path).contains(kUser.toUtf8()));
        // Signs out and waits, so no keychain work of this case is still pending when the next one
        // changes the mode.
        Utils::setUserId();
        ASSERT_TRUE(testsupport::secretsSettled());
    }
}

// A keychain that exists but refuses to write is handled apart from a missing one: the reason it
// gave is logged once, and the id falls back to the file.
TEST_F(SessionKeychain, AKeychainWriteThatFailsKeepsTheUserIdInTheFileAndSaysWhy) {
    testsupport::SecretLog log;
    start(KeychainState::FailingWrites);
    signIn(kUser);
    ASSERT_TRUE(testsupport::secretsSettled());
    EXPECT_EQ(log.count(QStringLiteral("the keychain is locked")), 1) << log.all().join('\n').toStdString();
    // The row is in the `secrets` table here, whereas the run without a keychain left it in
    // `prefs`.
    EXPECT_EQ(fileRow("secrets", "name"), kUser);

    // Nothing lost: a next run reads it back with or without the keychain.
    for (KeychainState::Mode mode : {KeychainState::Unavailable, KeychainState::FailingWrites}) {
        start(mode);
        EXPECT_EQ(SharedPre().read(QStringLiteral("userid")), kUser);
    }
}

// The difficult cases are those where the keychain holds the id but cannot be told to drop it. The
// sign-out must then be remembered elsewhere, so that a later start neither signs the user back in
// nor keeps the old entry.
TEST_F(SessionKeychain, SignOutClearsTheKeychainAndTheFile) {
    struct Case {
        const char *name;
        KeychainState::Mode signedIn;
        KeychainState::Mode signedOut;
    };
    for (const Case &c : {Case{"keychain both times", KeychainState::Available, KeychainState::Available},
                          Case{"keychain refuses the removal", KeychainState::Available, KeychainState::FailingWrites},
                          Case{"keychain away at sign-out", KeychainState::Available, KeychainState::Unavailable},
                          Case{"file only", KeychainState::Unavailable, KeychainState::Unavailable}}) {
        SCOPED_TRACE(c.name);
        start(c.signedIn);
        signIn(kUser);
        ASSERT_TRUE(testsupport::secretsSettled());
        // Signs out in a new run, so the sign-out has to deal with what is stored and not with
        // what the signing-in run remembered.
        start(c.signedOut);
        Utils::setUserId();
        EXPECT_FALSE(Constant::userID);
        ASSERT_TRUE(testsupport::secretsSettled());
        EXPECT_FALSE(testsupport::storeFileBytes(path).contains(kUser.toUtf8()));
        // Checked just for a keychain that can carry out the removal; in the other cases an old
        // entry may still be there at this point.
        if (c.signedOut == KeychainState::Available) EXPECT_FALSE(keychainEntry().contains(kUser));
        // Whatever the keychain could be told, the next start is signed out.
        start(KeychainState::Available);
        EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")));
        ASSERT_TRUE(testsupport::secretsSettled());
        // The removal that could not be done at sign-out has been made up for by now, since this
        // start found a working keychain.
        EXPECT_FALSE(keychainEntry().contains(kUser));
    }
}

}  // namespace sessionkeychaintest
