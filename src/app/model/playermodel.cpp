/*
 * Writes a player request as one JSON object, under camelCase keys where the server replies use
 * snake_case. Nested episodes and cipher details are handed to the rec writers. A value that is
 * absent still gets its key, so every object has the same set of keys.
 */
#include "model/playermodel.h"

namespace {
// Keeps absent and empty apart: an empty optional gives null, while a present but empty text goes
// through textJson like any other.
rec::Json optionalText(const std::optional<QString> &text) { return text ? rec::textJson(*text) : rec::Json(nullptr); }
}  // namespace

// PlayerModel has no tuple of fields, so a member added to it must be given its own line here or
// it will be missing from the JSON.
rec::Json PlayerModel::toJson() const {
    rec::Json j = rec::Json::object();
    j["playType"] = rec::textJson(playType);
    j["videoId"] = videoId;
    j["isLive"] = isLive;
    j["videoTitle"] = rec::textJson(videoTitle);
    j["videoType"] = videoType;
    j["subVideoType"] = subVideoType;
    j["typeId"] = typeId;
    j["episodeId"] = episodeId;
    j["stopTime"] = stopTime;
    j["isPremium"] = isPremium;
    j["isBuy"] = isBuy;
    j["isRent"] = isRent;
    j["rentBuy"] = rentBuy;
    j["videoUrl"] = rec::textJson(videoUrl);
    j["trailerUrl"] = rec::textJson(trailerUrl);
    j["uploadType"] = rec::textJson(uploadType);
    j["videoThumb"] = rec::textJson(videoThumb);
    // The decryption key goes into the object, so the rule against logging it holds for the result
    // of this method too.
    j["securityKey"] = rec::textJson(securityKey);
    j["securityIVKey"] = optionalText(securityIVKey);
    // An index into the list written next. It defaults to 0, so it says nothing when that list is
    // absent or empty.
    j["currentEpiPos"] = currentEpiPos;
    // An absent list is written as an empty array, not as null, so a reader of the JSON cannot
    // tell the two apart.
    j["episodeList"] = episodeList ? rec::writeList(*episodeList) : rec::Json::array();
    j["cipherMediaDetails"] = cipherMediaDetails ? rec::writeJson(*cipherMediaDetails) : rec::Json(nullptr);
    j["embedUrl"] = optionalText(embedUrl);
    j["embedHtml"] = optionalText(embedHtml);
    // An absent map gives null, but a present map with no entries gives an empty object.
    if (webHeaders) {
        rec::Json headers = rec::Json::object();
        // QMap holds each key once and iterates in key order, so the headers are added in sorted
        // order.
        for (auto it = webHeaders->cbegin(); it != webHeaders->cend(); ++it)
            headers[it.key().toStdString()] = rec::textJson(it.value());
        // The local object is not used again, so it is moved instead of copied.
        j["webHeaders"] = std::move(headers);
    } else {
        j["webHeaders"] = nullptr;
    }
    return j;
}
