/*
 * Writes a rent store tab as a JSON object; an absent name or type becomes null and its key stays.
 */
#include "model/typemodel.h"

namespace typemodel {

rec::Json Result::toJson() const {
    rec::Json j = rec::Json::object();
    j["id"] = id;
    j["name"] = name ? rec::textJson(*name) : rec::Json(nullptr);
    j["type"] = type ? rec::Json(*type) : rec::Json(nullptr);
    j["isHome"] = isHome;
    return j;
}

}  // namespace typemodel
