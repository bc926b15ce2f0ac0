#include "webservice/apiframe.h"

#include "utils/constant.h"

namespace apiframe {

rec::Json userId() { return Constant::userID ? text(*Constant::userID) : rec::Json(0); }

QString formUserId() { return Constant::userID.value_or(QStringLiteral("0")); }

rec::Json deviceId() { return Constant::deviceId ? text(*Constant::deviceId) : rec::Json(nullptr); }

rec::Json isKidsProfile() { return rec::Json(Constant::userIsKid.value_or(false) ? 1 : 0); }

JsonBody json(const rec::Json &object) {
    return JsonBody{QByteArray::fromStdString(object.dump(-1, ' ', false, rec::Json::error_handler_t::replace))};
}

}  // namespace apiframe
