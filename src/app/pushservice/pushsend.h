#pragma once
// The pieces of a push send that tests look at.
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

}  // namespace push
