/*
 * Turns the current session values into request fields, with a fallback for each value that is
 * unset.
 */
#include "webservice/apiframe.h"

#include "webservice/sessionvalues.h"

namespace apiframe {

rec::Json userId() { return SessionValues::userID ? text(*SessionValues::userID) : rec::Json(0); }

QString formUserId() { return SessionValues::userID.value_or(QStringLiteral("0")); }

rec::Json deviceId() { return SessionValues::deviceId ? text(*SessionValues::deviceId) : rec::Json(nullptr); }

rec::Json isKidsProfile() { return rec::Json(SessionValues::userIsKid.value_or(false) ? 1 : 0); }

JsonBody json(const rec::Json &object) {
    // Invalid UTF-8 is replaced, where the default handler would make dump() throw.
    return JsonBody{QByteArray::fromStdString(object.dump(-1, ' ', false, rec::Json::error_handler_t::replace))};
}

}  // namespace apiframe
