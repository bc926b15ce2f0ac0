/*
 * Checks how settings are stored and read back: typed local preferences, the session helpers built
 * on them, and the server's settings, which are kept apart from the local keys. Each fixture test
 * works on its own database file in a temporary folder, and values that must survive a restart are
 * read back by a second process. The session helpers write both the store and the static fields of
 * Constant, so tests look at both. Two further groups, for order ids and push credentials, do
 * without the store.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "utils/constant.h"
#include "utils/localdatabase.h"
#include "utils/objectstore.h"
#include "utils/serversettings.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"

namespace {

// Every test starts from an empty store file, no open boxes and no session values.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        utils::LocalDatabase::reopen(dir.filePath(QStringLiteral("store.db")));
        utils::ObjectStore::instance().closeAll();
        Constant::userID.reset();
        Constant::userIsKid.reset();
    }
    // Moves the database off the temporary file while the folder still exists; the folder is
    // deleted with the fixture, after this call.
    void TearDown() override { utils::LocalDatabase::reopen(); }

    QTemporaryDir dir;
    SharedPre pref;
};

// Starts this same test program again with `--prefs-child`, the database file and the keys, so
// that no value can come from this process's memory. The child prints one line per key, "text:..."
// or "bool:..." by kind, or "absent". A child that does not finish within 20 seconds or exits with
// an error yields the single line "child failed", which then shows up in the failed comparison.
QStringList readInFreshProcess(const QString &file, const QStringList &keys) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--prefs-child"), file} + keys);
    if (!child.waitForFinished(20000) || child.exitCode() != 0) return {QStringLiteral("child failed")};
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST_F(Settings, KindsSurviveARestartInAnotherProcess) {
    pref.save(QStringLiteral("userid"), QStringLiteral("42"));
    pref.saveBool(QStringLiteral("USER_IS_KID"), true);
    pref.saveBool(QStringLiteral("PUSH"), false);
    pref.save(QStringLiteral("seen"), QStringLiteral("true"));  // a text that looks like a flag stays a text
    // A null text is stored as an empty one: the key exists afterwards and reads as "text:",
    // unlike the removed key, which reads as "absent".
    pref.save(QStringLiteral("username"), QString());
    pref.save(QStringLiteral("userfullname"), QStringLiteral("Zoë \"Z\" O'Neil"));
    pref.save(QStringLiteral("gone"), QStringLiteral("x"));
    pref.remove(QStringLiteral("gone"));

    const QStringList lines = readInFreshProcess(
        utils::LocalDatabase::instance().path(),
        {QStringLiteral("userid"), QStringLiteral("USER_IS_KID"), QStringLiteral("PUSH"), QStringLiteral("seen"),
         QStringLiteral("username"), QStringLiteral("userfullname"), QStringLiteral("gone")});
    // The lines follow the order of the keys passed to the child. The empty user name survives the
    // skipping of empty lines because its line still carries the "text:" prefix.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("text:42"), QStringLiteral("bool:true"), QStringLiteral("bool:false"),
                                  QStringLiteral("text:true"), QStringLiteral("text:"),
                                  QStringLiteral("text:Zoë \"Z\" O'Neil"), QStringLiteral("absent")}));
}

// The last write decides both value and kind, in either direction: PUSH goes from the text "1" to
// the flag true, and "seen" from the flag false to the text "false". Were the old kind to stay in
// the file, the child would print the wrong prefix.
TEST_F(Settings, AKeyWrittenWithTheOtherKindKeepsTheNewKindAcrossARestart) {
    pref.save(QStringLiteral("PUSH"), QStringLiteral("1"));
    pref.saveBool(QStringLiteral("PUSH"), true);
    pref.saveBool(QStringLiteral("seen"), false);
    pref.save(QStringLiteral("seen"), QStringLiteral("false"));
    const QStringList lines =
        readInFreshProcess(utils::LocalDatabase::instance().path(), {QStringLiteral("PUSH"), QStringLiteral("seen")});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("bool:true"), QStringLiteral("text:false")}));
}

// A key of the other kind is an error, while a missing key is an ordinary nullopt, and removing a
// missing key does nothing. Callers can therefore tell "not set" from "set as something else".
TEST_F(Settings, ReadingTheOtherKindFails) {
    pref.saveBool(QStringLiteral("PARENT_LOCK_STATUS"), true);
    pref.save(QStringLiteral("seen"), QStringLiteral("1"));
    EXPECT_THROW(pref.read(QStringLiteral("PARENT_LOCK_STATUS")), core::FormatError);
    EXPECT_THROW(pref.readBool(QStringLiteral("seen")), core::FormatError);
    EXPECT_EQ(pref.read(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(pref.readBool(QStringLiteral("missing")), std::nullopt);
    EXPECT_NO_THROW(pref.remove(QStringLiteral("missing")));
    // A key changes kind only by being written with the other kind.
    pref.save(QStringLiteral("PARENT_LOCK_STATUS"), QStringLiteral("on"));
    EXPECT_EQ(pref.read(QStringLiteral("PARENT_LOCK_STATUS")), QStringLiteral("on"));
}

TEST_F(Settings, SaveUserCredsStoresOrClearsTheSession) {
    // Saving a session does not write this key but clearing one removes it, so it is filled by
    // hand to make both visible.
    pref.save(QStringLiteral("useriskid"), QStringLiteral("kept"));
    // The arguments are, in order, device token, device type, full name, mail, user id, image,
    // mobile number, user name, premium mark and user type. All are texts, so the compiler would
    // not notice two of them swapped.
    Utils::saveUserCreds(QStringLiteral("windows_device"), QStringLiteral("2"), QStringLiteral("Ann Lee"),
                         QStringLiteral("ann@example.com"), QStringLiteral("42"), QStringLiteral("https://img/a.png"),
                         QStringLiteral("+15550001"), QStringLiteral("ann"), QStringLiteral("1"), QStringLiteral("3"));
    EXPECT_EQ(Constant::userID, QStringLiteral("42"));
    // Every value differs, so a value stored under a neighbour's key shows.
    const std::pair<const char *, const char *> stored[] = {
        {"userid", "42"},           {"username", "ann"},        {"userfullname", "Ann Lee"},
        {"userimage", "https://img/a.png"}, {"useremail", "ann@example.com"}, {"usermobile", "+15550001"},
        {"userpremium", "1"},       {"usertype", "3"},          {"devicetype", "2"},
        {"devicetoken", "windows_device"}, {"useriskid", "kept"}};
    for (const auto &[key, value] : stored)
        EXPECT_EQ(pref.read(QString::fromLatin1(key)), QString::fromUtf8(value)) << key;

    pref.saveBool(QStringLiteral("USER_IS_KID"), true);
    pref.saveBool(QStringLiteral("PARENT_LOCK_STATUS"), true);
    pref.saveBool(QStringLiteral("PUSH"), true);
    // Stores the text "1" under "seen", which is checked again after the session has been cleared.
    Utils::setFirstTime();
    // Called without any values, the same function signs the user out: the id in memory is reset
    // and all eleven keys of the table are removed, "useriskid" included.
    Utils::saveUserCreds({}, {}, {}, {}, QString(), {}, {}, {}, {}, {});
    EXPECT_FALSE(Constant::userID);
    for (const auto &[key, value] : stored) EXPECT_EQ(pref.read(QString::fromLatin1(key)), std::nullopt) << key;
    // The local flags outlive a sign-out.
    EXPECT_EQ(pref.readBool(QStringLiteral("USER_IS_KID")), true);
    EXPECT_TRUE(Utils::checkParentLock());
    EXPECT_EQ(pref.readBool(QStringLiteral("PUSH")), true);
    EXPECT_EQ(pref.read(QStringLiteral("seen")), QStringLiteral("1"));
}

// After a payment only full name, mail, id, mobile number and user name are renewed. Image,
// premium mark and device token must keep the values of the earlier sign-in, so the two calls use
// different texts throughout.
TEST_F(Settings, PaymentCredsRefreshOnlyTheProfileKeys) {
    Utils::saveUserCreds(QStringLiteral("tok"), QStringLiteral("2"), QStringLiteral("Old"), QStringLiteral("old@x.org"),
                         QStringLiteral("7"), QStringLiteral("img"), QStringLiteral("111"), QStringLiteral("old"),
                         QStringLiteral("1"), QStringLiteral("1"));
    Utils::saveUserPaymentCreds(QStringLiteral("New"), QStringLiteral("new@x.org"), QStringLiteral("8"),
                                QStringLiteral("222"), QStringLiteral("new"));
    EXPECT_EQ(Constant::userID, QStringLiteral("8"));
    EXPECT_EQ(pref.read(QStringLiteral("userfullname")), QStringLiteral("New"));
    EXPECT_EQ(pref.read(QStringLiteral("usermobile")), QStringLiteral("222"));
    EXPECT_EQ(pref.read(QStringLiteral("userimage")), QStringLiteral("img"));
    EXPECT_EQ(pref.read(QStringLiteral("userpremium")), QStringLiteral("1"));
    EXPECT_EQ(pref.read(QStringLiteral("devicetoken")), QStringLiteral("tok"));

    // Without an argument the id is cleared in memory and in the store alike.
    Utils::setUserId();
    EXPECT_FALSE(Constant::userID);
    EXPECT_EQ(pref.read(QStringLiteral("userid")), std::nullopt);
}

// The stored text is compared exactly, without trimming or reading it as a number, so "1 " with a
// trailing space does not count. The first check covers a store that has no such key yet.
TEST_F(Settings, PremiumOnlyForExactlyOne) {
    EXPECT_FALSE(Utils::checkPremiumUser());
    const std::pair<const char *, bool> cases[] = {{"1", true}, {"0", false}, {"", false}, {"null", false}, {"1 ", false}};
    for (const auto &[value, premium] : cases) {
        Utils::updatePremium(QString::fromLatin1(value));
        EXPECT_EQ(Utils::checkPremiumUser(), premium) << value;
    }
}

// Switching the mode must also refresh the copy in Constant. That copy is an optional, so after
// the second call it holds false, which differs from the unset state at the start of the test. The
// parent lock reads as off while its key is missing.
TEST_F(Settings, UserModeReloadsTheKidsFlag) {
    EXPECT_FALSE(Utils::checkParentLock());
    Utils::setUserMode(true);
    EXPECT_EQ(Constant::userIsKid, true);
    Utils::setUserMode(false);
    EXPECT_EQ(Constant::userIsKid, false);
}

// A switch that the server has not sent reads as empty, and the text "null" is passed on unchanged
// rather than treated as missing. The lookup answers only for switch names, so "vapid_key" stays
// empty even though a value was stored under it.
TEST_F(Settings, FeatureSwitchesComeFromTheServerSettingsOnly) {
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("rent_status")), QString());
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("1"));
    Utils::storeServerSetting(QStringLiteral("coupon_status"), QStringLiteral("null"));
    Utils::storeServerSetting(QStringLiteral("vapid_key"), QStringLiteral("1"));
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("rent_status")), QStringLiteral("1"));
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("coupon_status")), QStringLiteral("null"));
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("vapid_key")), QString());  // not a switch
    // A later fetch overwrites key by key.
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("0"));
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("rent_status")), QStringLiteral("0"));
}

// Server settings may carry the same names as local keys, such as "currency" or "userid", so the
// two must not share storage. The test fills the local side, sends server values under the same
// names, and expects each side to keep its own.
TEST_F(Settings, ServerSettingsNeverOverwriteLocalKeys) {
    Utils::saveUserCreds(QStringLiteral("tok"), QStringLiteral("2"), QStringLiteral("Ann"), QString(),
                         QStringLiteral("42"), QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("1"));
    Utils::setUserMode(false);
    Utils::savePayParams(QStringLiteral("USD"), QStringLiteral("9"), QStringLiteral("Film"), QStringLiteral("Rent"),
                         QStringLiteral("13174161613123"), QStringLiteral("10"), QStringLiteral("pkg"),
                         QStringLiteral("1"), QStringLiteral("2"));
    const std::pair<const char *, const char *> payParams[] = {
        {"currency", "USD"},   {"itemId", "9"},         {"itemTitle", "Film"},     {"payType", "Rent"},
        {"paymentId", "13174161613123"}, {"price", "10"}, {"productPackage", "pkg"}, {"typeId", "1"},
        {"videoType", "2"}};
    for (const auto &[key, value] : payParams)
        EXPECT_EQ(pref.read(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    // The value "1" differs from what the local keys hold. Had it reached them, the user would
    // turn premium and the id would change from 42 to 1.
    for (const char *key : {"userid", "userpremium", "USER_IS_KID", "currency", "paymentId", "language"})
        Utils::storeServerSetting(QString::fromLatin1(key), QStringLiteral("1"));
    Utils::storeServerSetting(QStringLiteral("currency"), QStringLiteral("EUR"));
    Utils::storeServerSetting(QStringLiteral("currency_code"), QStringLiteral("€"));

    EXPECT_EQ(pref.read(QStringLiteral("userid")), QStringLiteral("42"));
    EXPECT_FALSE(Utils::checkPremiumUser());
    EXPECT_EQ(pref.readBool(QStringLiteral("USER_IS_KID")), false);
    EXPECT_EQ(pref.read(QStringLiteral("paymentId")), QStringLiteral("13174161613123"));
    // This name was sent by the server only, so the local side must not know it at all.
    EXPECT_EQ(pref.read(QStringLiteral("language")), std::nullopt);
    EXPECT_EQ(pref.read(QStringLiteral("currency")), QStringLiteral("USD"));

    // The payment in progress and the cached currency setting no longer share one key.
    Utils::clearPayParams();
    for (const auto &[key, value] : payParams) EXPECT_EQ(pref.read(QString::fromLatin1(key)), std::nullopt) << key;
    // Copies the currency and its symbol from the server settings into Constant. It still finds
    // EUR, the last value sent, although the local "currency" has just been cleared.
    Utils::getCurrencySymbol();
    EXPECT_EQ(Constant::currency, QStringLiteral("EUR"));
    EXPECT_EQ(Constant::currencySymbol, QStringLiteral("€"));
}

TEST_F(Settings, ServerRowsAreStoredAsTheirTexts) {
    // The rows cover the odd shapes a reply can have: a null value, a name that belongs to a local
    // key, and a row with no key.
    const auto reply = rec::readJsonText<GeneralSettingModel>(R"({"status":200,"message":"ok","result":[
        {"id":1,"key":"rent_status","value":"1"},
        {"id":2,"key":"coupon_status","value":null},
        {"id":3,"key":"userid","value":"7"},
        {"id":4,"value":"orphan"}]})");
    pref.save(QStringLiteral("userid"), QStringLiteral("42"));
    Utils::storeServerSettings(reply);
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("rent_status")), QStringLiteral("1"));
    EXPECT_EQ(Utils::configByStatus(QStringLiteral("coupon_status")), QStringLiteral("null"));
    // A missing key is turned into the text "null" just like a null value, so the orphan row ends
    // up under that name.
    EXPECT_EQ(pref.readServerSetting(QStringLiteral("null")), QStringLiteral("orphan"));
    EXPECT_EQ(pref.read(QStringLiteral("userid")), QStringLiteral("42"));
}

// With nothing stored both fields become empty texts, so code that shows a price before the
// settings arrive gets no symbol.
TEST_F(Settings, CurrencyIsEmptyBeforeSettingsArrive) {
    Utils::getCurrencySymbol();
    EXPECT_EQ(Constant::currency, QString());
    EXPECT_EQ(Constant::currencySymbol, QString());
}

// An id is 1317, one digit from 0 to 8, 161613, and a number from 0 to 9999999 without leading
// zeros. The fixed part has 11 characters and the number 1 to 7, hence the bounds 12 and 18;
// 13174161613123, for example, has the digit 4 and the number 123.
TEST(OrderId, KeepsItsFormatAndVaries) {
    const QRegularExpression format(QStringLiteral("^1317[0-8]161613(0|[1-9][0-9]{0,6})$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = Utils::generateRandomOrderID();
        EXPECT_TRUE(format.match(id).hasMatch()) << id.toStdString();
        EXPECT_GE(id.size(), 12);
        EXPECT_LE(id.size(), 18);
        seen.insert(id);
    }
    // The ids are random, so a few repeats among the 200 are tolerated, but at least 191 must
    // differ.
    EXPECT_GT(seen.size(), 190);
}


// Goes through the states of one file in turn: missing, valid JSON of the wrong shape, and a
// proper object. The path comes from an environment variable, which is set before the first load
// and removed at the end so that the default path can be checked.
TEST(PushCredentials, ReadFromTheConfiguredFileOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service-account.json"));
    qputenv("VELMORA_PUSH_CREDENTIALS", path.toUtf8());
    EXPECT_ANY_THROW(Utils::loadJsonFromAssets());  // missing
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[\"not an object\"]");
    file.close();
    EXPECT_THROW(Utils::loadJsonFromAssets(), core::FormatError);
    // The same QFile is opened again, and truncating drops the array so that only the object is
    // left in the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"type":"service_account","project_id":"velmora-test"})");
    file.close();
    // A missing project id would give the empty default here and fail the comparison instead of
    // throwing.
    EXPECT_EQ(Utils::loadJsonFromAssets().value("project_id", ""), "velmora-test");
    qunsetenv("VELMORA_PUSH_CREDENTIALS");
    EXPECT_TRUE(Utils::pushCredentialsPath().endsWith(QLatin1String("/firebase_service_account.json")));
    EXPECT_EQ(Utils::getFirebaseWebToken(), QString());
}
