/*
 * Defines the shared session values, all absent until something assigns them.
 */
#include "webservice/sessionvalues.h"

std::optional<QString> SessionValues::userID;
std::optional<bool> SessionValues::userIsKid;
std::optional<QString> SessionValues::deviceId;
