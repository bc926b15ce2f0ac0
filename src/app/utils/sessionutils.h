#pragma once
// Shared routines around the settings store: the session and the local flags, the feature
// switches among the cached server settings, the payment in progress, order ids and the
// download boxes of the current session.
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace Utils {

// The eleven keys of the signed-in session, in the order the session clear removes them.
// Where the profile holder keeps the signed-in viewer's last known profile; it goes with the session.
const QString &keptProfileKey();
const QStringList &sessionKeys();
// The nine keys of the payment in progress, in the order they are saved and removed.
const QStringList &payParamKeys();
// The thirteen feature switches configByStatus answers for.
const QStringList &featureSwitchKeys();

// Sign-out of the session: removes the session keys and reloads Constant::userID (absent).
void setUserId();
// Stores the whole session, or clears it when userId is empty; reloads Constant::userID.
void saveUserCreds(const QString &deviceToken, const QString &deviceType, const QString &fullName,
                   const QString &email, const QString &userId, const QString &image,
                   const QString &mobileNumber, const QString &userName, const QString &premium,
                   const QString &type);
// Refreshes the five profile keys (image, premium, type and device keys stay), or clears the
// session when userId is empty; reloads Constant::userID.
void saveUserPaymentCreds(const QString &fullName, const QString &email, const QString &userId,
                          const QString &mobileNumber, const QString &userName);
void updatePremium(const QString &value);
// True only when "userpremium" holds exactly "1".
bool checkPremiumUser();
// Saves the kids flag and reloads Constant::userIsKid.
void setUserMode(bool isKid);
void setParentLock(bool locked);
bool checkParentLock();
void setFirstTime();
// Loads Constant::currencySymbol and Constant::currency from the server settings.
void getCurrencySymbol();
// The stored value of one of the thirteen feature switches; empty when unset or not a switch.
QString configByStatus(const QString &key);

// Caches one server settings row. Rows never touch the local keys (see SharedPre).
void storeServerSetting(const QString &key, const QString &value);

void savePayParams(const QString &currency, const QString &itemId, const QString &itemTitle,
                   const QString &payType, const QString &paymentId, const QString &price,
                   const QString &productPackage, const QString &typeId, const QString &videoType);
void clearPayParams();

// A new order id: "1317", one digit, "161613", then up to seven digits, from the system's
// secure random source.
QString generateRandomOrderID();

// The downloads, season and episode box names of the current session.
QStringList hiveBoxNames();
// Opens the three download boxes of the current session; a failure is only logged.
void initializeHiveBoxes();

// Where the push service-account credentials are read from: VELMORA_PUSH_CREDENTIALS, or
// "firebase_service_account.json" in the application's data folder. Never part of the program.
QString pushCredentialsPath();
// Reads and decodes the push service-account credentials. Throws when the file is missing or
// is not a JSON object.
nlohmann::ordered_json loadJsonFromAssets();
// The desktop build has no web-push token.
QString getFirebaseWebToken();

}  // namespace Utils
