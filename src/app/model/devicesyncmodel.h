/*
 * Gives both operations the same reply type, a ListEnvelope of device records, so code that shows
 * the device list can take the result of either one. The list is not paged.
 */
#pragma once
// Reply of "get_device_sync_list" and "add_remove_device_watching": the devices signed in to the
// account.
#include "model/envelope.h"

namespace devicesyncmodel {

struct Result {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> deviceName;
    std::optional<qint64> deviceType;
    // Text, while id and userId are numbers. This and id are separate keys, so pick the one that
    // the receiving code expects.
    std::optional<QString> deviceId;
    std::optional<QString> deviceToken;
    // A number inside an optional, so unset, 0 and other values are distinct; a plain if only
    // separates unset from the rest.
    std::optional<qint64> kidsMode;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("user_id", &Result::userId),
        rec::field("device_name", &Result::deviceName),
        rec::field("device_type", &Result::deviceType),
        rec::field("device_id", &Result::deviceId),
        rec::field("device_token", &Result::deviceToken),
        rec::field("kids_mode", &Result::kidsMode),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace devicesyncmodel

using DeviceSyncModel = ListEnvelope<devicesyncmodel::Result>;

REC_EXTERN(devicesyncmodel::Result);
REC_EXTERN(DeviceSyncModel);
