/*
 * Describes the user returned by a sign-in and wraps it in ListEnvelope, so the user arrives as an
 * entry of a list. Callers must allow for that list being empty before they take its first entry.
 */
#pragma once
// Reply of "login" and "tv_login": the signed-in user.
#include "model/envelope.h"

namespace loginregistermodel {

// The "get_profile" reply describes a user with a separate struct in profilemodel; a key added
// here is not picked up there.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> userName;
    std::optional<QString> fullName;
    std::optional<QString> mobileNumber;
    std::optional<QString> email;
    std::optional<QString> image;
    std::optional<qint64> type;
    std::optional<qint64> status;
    std::optional<QString> expiryDate;
    std::optional<rec::AnyJson> deviceType;  // kept as it came, of whatever kind
    std::optional<QString> deviceId;
    std::optional<QString> deviceToken;
    std::optional<qint64> parentControlStatus;
    std::optional<QString> parentControlPassword;  // the PIN: never shown nor logged
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // Testing the optional is not testing the flag: with "is_buy" 0 the optional holds 0 and still
    // counts as true in a condition, so look at the number inside.
    std::optional<qint64> isBuy;

    // Compares device token and update time too, so the same account fetched twice can come out
    // unequal.
    bool operator==(const Result &) const = default;
    // "device_type" goes through rec::anyJson because its value has no fixed kind. The PIN's entry
    // carries rec::Secret, and that flag has to stay with it if the entry is changed.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("user_name", &Result::userName),
        rec::field("full_name", &Result::fullName),
        rec::field("mobile_number", &Result::mobileNumber),
        rec::field("email", &Result::email),
        rec::field("image", &Result::image),
        rec::field("type", &Result::type),
        rec::field("status", &Result::status),
        rec::field("expiry_date", &Result::expiryDate),
        rec::anyJson("device_type", &Result::deviceType),
        rec::field("device_id", &Result::deviceId),
        rec::field("device_token", &Result::deviceToken),
        rec::field("parent_control_status", &Result::parentControlStatus),
        rec::field("parent_control_password", &Result::parentControlPassword, rec::Secret),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
    };
};

}  // namespace loginregistermodel

using LoginRegisterModel = ListEnvelope<loginregistermodel::Result>;

REC_EXTERN(loginregistermodel::Result);
REC_EXTERN(LoginRegisterModel);
