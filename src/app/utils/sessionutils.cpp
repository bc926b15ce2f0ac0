/*
 * Reads and writes session, payment and flag values through SharedPre and mirrors some of them in
 * Constant for the rest of the program. Session changes go to the store first and are then read
 * back, so Constant::userID follows what is stored. The download box names are built from
 * Constant::userID and Constant::userIsKid, so both must be current before initializeHiveBoxes()
 * runs. Server settings take their own SharedPre calls, apart from the local keys.
 */
#include "utils/sessionutils.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/apppaths.h"
#include "core/errors.h"
#include "core/trace.h"
#include "utils/constant.h"
#include "downloads/downloadrecords.h"
#include "utils/objectstore.h"
#include "utils/sharedpre.h"

namespace Utils {

namespace {
const QString kUserId = QStringLiteral("userid");
const QString kUserIsKid = QStringLiteral("USER_IS_KID");
const QString kParentLock = QStringLiteral("PARENT_LOCK_STATUS");
const QString kPremium = QStringLiteral("userpremium");

// Also removes "userpremium", so checkPremiumUser() is false afterwards. The kids flag under
// "USER_IS_KID" and the parent lock are not in the list and stay.
void clearSession() {
    SharedPre pref;
    for (const QString &key : sessionKeys()) pref.remove(key);
    pref.remove(keptProfileKey());
}

// Reads the store instead of taking the id from the caller, so an absent key leaves
// Constant::userID without a value, which hiveBoxNames() takes as signed out.
void reloadUserId() {
    Constant::userID = SharedPre().read(kUserId);
    TRACE("userID", Constant::userID.value_or(QStringLiteral("(none)")));
}

// Saves in the order given; a failing save leaves the keys after it unwritten.
void saveInOrder(std::initializer_list<std::pair<const char *, const QString &>> entries) {
    SharedPre pref;
    // The pairs hold references to the caller's strings, so the list must be used within the call
    // and not kept.
    for (const auto &[key, value] : entries) pref.save(QString::fromLatin1(key), value);
}
}  // namespace

const QString &keptProfileKey() {
    static const QString key = QStringLiteral("userprofile");
    return key;
}

// A new session key must be added here as well as where it is saved, or it would outlive the
// sign-out.
const QStringList &sessionKeys() {
    static const QStringList keys{
        QStringLiteral("userid"),     QStringLiteral("username"),    QStringLiteral("userfullname"),
        QStringLiteral("userimage"),  QStringLiteral("useremail"),   QStringLiteral("usermobile"),
        QStringLiteral("userpremium"), QStringLiteral("usertype"),   QStringLiteral("devicetype"),
        QStringLiteral("devicetoken"), QStringLiteral("useriskid")};
    return keys;
}

// clearPayParams() removes exactly these, so the list must match the keys savePayParams() writes.
const QStringList &payParamKeys() {
    static const QStringList keys{
        QStringLiteral("payType"),   QStringLiteral("itemId"),         QStringLiteral("price"),
        QStringLiteral("itemTitle"), QStringLiteral("typeId"),         QStringLiteral("videoType"),
        QStringLiteral("productPackage"), QStringLiteral("currency"), QStringLiteral("paymentId")};
    return keys;
}

// Works as the filter of configByStatus(): a server row whose key is missing here reads as empty
// there.
const QStringList &featureSwitchKeys() {
    static const QStringList keys{
        QStringLiteral("auto_play_trailer"),        QStringLiteral("parent_control_status"),
        QStringLiteral("multiple_device_sync"),     QStringLiteral("subscription_status"),
        QStringLiteral("active_tv_status"),         QStringLiteral("watchlist_status"),
        QStringLiteral("download_status"),          QStringLiteral("continue_watching_status"),
        QStringLiteral("coupon_status"),            QStringLiteral("rent_status"),
        QStringLiteral("on_boarding_screen_status"), QStringLiteral("screen_recording_status"),
        QStringLiteral("video_player_ima_ads_status")};
    return keys;
}

void setUserId() {
    clearSession();
    reloadUserId();
}

void saveUserCreds(const QString &deviceToken, const QString &deviceType, const QString &fullName,
                   const QString &email, const QString &userId, const QString &image,
                   const QString &mobileNumber, const QString &userName, const QString &premium,
                   const QString &type) {
    // An empty id means sign-out, and the other arguments are then ignored.
    if (userId.isEmpty()) {
        clearSession();
    } else {
        saveInOrder({{"userid", userId},
                     {"username", userName},
                     {"userfullname", fullName},
                     {"useremail", email},
                     {"usermobile", mobileNumber},
                     {"userimage", image},
                     {"userpremium", premium},
                     {"usertype", type},
                     {"devicetype", deviceType},
                     {"devicetoken", deviceToken}});
    }
    reloadUserId();
}

void saveUserPaymentCreds(const QString &fullName, const QString &email, const QString &userId,
                          const QString &mobileNumber, const QString &userName) {
    if (userId.isEmpty()) {
        clearSession();
    } else {
        // Keys left out here keep their stored values, so a payment does not reset the premium
        // flag or the device keys.
        saveInOrder({{"userid", userId},
                     {"username", userName},
                     {"userfullname", fullName},
                     {"useremail", email},
                     {"usermobile", mobileNumber}});
    }
    reloadUserId();
}

void updatePremium(const QString &value) {
    TRACE("updatePremium", value);
    SharedPre().save(kPremium, value);
}

bool checkPremiumUser() {
    // An absent value compares unequal to "1", so a viewer without the key is not premium; neither
    // is one with "true" or "01".
    const bool premium = SharedPre().read(kPremium) == QStringLiteral("1");
    TRACE("checkPremiumUser", premium);
    return premium;
}

void setUserMode(bool isKid) {
    TRACE("setUserMode", isKid);
    SharedPre pref;
    pref.saveBool(kUserIsKid, isKid);
    // hiveBoxNames() adds "_KID" by this value, so a change of mode changes the box names, and
    // initializeHiveBoxes() has to run again to open the other set.
    Constant::userIsKid = pref.readBool(kUserIsKid);
}

void setParentLock(bool locked) {
    TRACE("setParentLock", locked);
    SharedPre().saveBool(kParentLock, locked);
}

// A lock that was never set counts as open.
bool checkParentLock() { return SharedPre().readBool(kParentLock).value_or(false); }

void setFirstTime() { SharedPre().save(QStringLiteral("seen"), QStringLiteral("1")); }

void getCurrencySymbol() {
    SharedPre pref;
    // value_or() makes sure both optionals hold a string, possibly empty, before the traces below
    // dereference them.
    Constant::currencySymbol = pref.readServerSetting(QStringLiteral("currency_code")).value_or(QString());
    Constant::currency = pref.readServerSetting(QStringLiteral("currency")).value_or(QString());
    TRACE("currencySymbol", *Constant::currencySymbol);
    TRACE("currency", *Constant::currency);
}

QString configByStatus(const QString &key) {
    // Other keys return before the store is read, even if the server sent a row for them.
    if (!featureSwitchKeys().contains(key)) return QString();
    const QString value = SharedPre().readServerSetting(key).value_or(QString());
    TRACE(key, value);
    return value;
}

// Goes through saveServerSetting() and not save(), so a row keyed "userid" cannot replace the
// signed-in id.
void storeServerSetting(const QString &key, const QString &value) { SharedPre().saveServerSetting(key, value); }

void savePayParams(const QString &currency, const QString &itemId, const QString &itemTitle,
                   const QString &payType, const QString &paymentId, const QString &price,
                   const QString &productPackage, const QString &typeId, const QString &videoType) {
    // The order follows payParamKeys(), not the parameter list. The local key "currency" written
    // here is separate from the server row "currency" that getCurrencySymbol() reads.
    saveInOrder({{"payType", payType},
                 {"itemId", itemId},
                 {"price", price},
                 {"itemTitle", itemTitle},
                 {"typeId", typeId},
                 {"videoType", videoType},
                 {"productPackage", productPackage},
                 {"currency", currency},
                 {"paymentId", paymentId}});
}

void clearPayParams() {
    SharedPre pref;
    for (const QString &key : payParamKeys()) pref.remove(key);
}

QString generateRandomOrderID() {
    // system() returns a shared generator that must not be deleted.
    QRandomGenerator *random = QRandomGenerator::system();
    const quint32 digit = random->bounded(9u);          // 0 to 8
    const quint32 tail = random->bounded(9999999u);     // 0 to 9,999,998
    // The numbers are joined as text without zero padding. Digit 4 and tail 52 give "1317" "4"
    // "161613" "52", so "1317416161352"; the length runs from 12 to 18 characters.
    return QString::number(Constant::fixFourDigit) + QString::number(digit) +
           QString::number(Constant::fixSixDigit) + QString::number(tail);
}

QStringList hiveBoxNames() {
    // Without a user the names carry no suffix, so all signed-out use shares one set of boxes.
    if (!Constant::userID) {
        return {QStringLiteral("DOWNLOADS"), QStringLiteral("DOWNLOAD_SEASON"), QStringLiteral("DOWNLOAD_EPISODE")};
    }
    // User 42 gets the suffix "_42", or "_42_KID" in kids mode; an unset kids flag counts as
    // false. Adult and kids downloads of one user therefore lie in different boxes.
    QString suffix = QLatin1Char('_') + *Constant::userID;
    if (Constant::userIsKid.value_or(false)) suffix += QStringLiteral("_KID");
    return {Constant::downloadBoxPrefix + suffix, Constant::seasonBoxPrefix + suffix,
            Constant::episodeBoxPrefix + suffix};
}

void initializeHiveBoxes() {
    try {
        downloads::registerAdapters();
        utils::ObjectStore &store = utils::ObjectStore::instance();
        // Boxes already open are skipped, so repeated calls do no harm. An exception ends the
        // loop, leaving the boxes after the failing one unopened.
        for (const QString &name : hiveBoxNames()) {
            if (!store.isBoxOpen(name)) store.openBox(name);
        }
    } catch (const std::exception &e) {
        TRACE("initializeHiveBoxes Exception", e.what());
    }
}

QString pushCredentialsPath() {
    // Trimmed so that a variable holding just blanks counts as unset and the data folder is used.
    const QString configured = qEnvironmentVariable("VELMORA_PUSH_CREDENTIALS").trimmed();
    if (!configured.isEmpty()) return configured;
    return QDir(core::AppPaths::data()).filePath(QStringLiteral("firebase_service_account.json"));
}

nlohmann::ordered_json loadJsonFromAssets() {
    const QString path = pushCredentialsPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("push credentials cannot be read from " + path.toStdString());
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, malformed text yields a discarded value instead of a throw, so
    // it ends in the same FormatError as valid JSON of another kind, such as [1]. An empty file is
    // discarded too.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw core::FormatError("push credentials are not a JSON object", path.toStdString());
    return json;
}

QString getFirebaseWebToken() { return QString(); }

}  // namespace Utils
