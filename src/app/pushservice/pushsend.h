#pragma once
// The send side of push messaging: the "logout" message to another device of the account.
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "pushservice/serviceaccount.h"

namespace push {

// The messaging service's root: the build's value, or VELMORA_FCM_ROOT when that names a
// loopback address (a local stand-in). Ends with "/".
QUrl messagingRoot();
// The "logout" message for a device, its fields in the service's documented order.
nlohmann::ordered_json logoutMessage(const QString &deviceToken, qint64 deviceType);

// Sends the "logout" message to a device through the messaging service (not the backend).
// Every failure (no credentials, a refused token, no connection, an answer that is not JSON) is
// only logged.
QCoro::Task<> sendFCMPushNotification(QString deviceToken, qint64 deviceType);

}  // namespace push
