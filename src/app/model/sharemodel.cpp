/*
 * Writes the share request as a JSON object; the two texts go through rec::textJson, the numbers
 * in directly.
 */
#include "model/sharemodel.h"

rec::Json ShareModel::toJson() const {
    rec::Json j = rec::Json::object();
    j["newpage"] = rec::textJson(newpage);
    j["videotitle"] = rec::textJson(videotitle);
    j["videoid"] = videoid;
    j["videotype"] = videotype;
    j["subvideotype"] = subvideotype;
    j["typeid"] = typeid_;
    return j;
}
