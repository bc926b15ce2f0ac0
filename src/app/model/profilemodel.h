/*
 * Describes the user's profile with a list of upcoming plans nested inside it, and wraps it in
 * ListEnvelope to form the reply. The plan type is declared first because the user holds a list of
 * plans and its equality compares them. Both types use the same pattern: optional members for
 * values that may be absent, then a tuple with their JSON keys.
 */
#pragma once
// Reply of "get_profile": the signed-in user, with the plans bought to start later.
#include "model/envelope.h"

namespace profilemodel {

// A plan bought to start after the current one.
struct UpcomingPackage {
    std::optional<qint64> id;
    std::optional<QString> name;
    // A whole number here, while a transaction in historymodel has its price as text and its
    // package price as a double. Code that shows both must not expect one type.
    std::optional<qint64> price;
    std::optional<QString> type;
    std::optional<QString> time;
    // Text, although the next member is an integer, so the two need different tests.
    std::optional<QString> watchOnLaptopTv;
    std::optional<qint64> adsFreeContent;
    std::optional<qint64> noOfDeviceSync;
    // Three independent texts: one being present says nothing about the other two.
    std::optional<QString> androidProductPackage;
    std::optional<QString> iosProductPackage;
    std::optional<QString> webProductPackage;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Covers every member, so a plan whose update time alone has changed counts as a different
    // plan.
    bool operator==(const UpcomingPackage &) const = default;
    // The tuple has to stay below the members: the initializer of a static member sees just the
    // names declared above it.
    static constexpr auto fields = std::tuple{
        rec::field("id", &UpcomingPackage::id),
        rec::field("name", &UpcomingPackage::name),
        rec::field("price", &UpcomingPackage::price),
        rec::field("type", &UpcomingPackage::type),
        rec::field("time", &UpcomingPackage::time),
        rec::field("watch_on_laptop_tv", &UpcomingPackage::watchOnLaptopTv),
        rec::field("ads_free_content", &UpcomingPackage::adsFreeContent),
        rec::field("no_of_device_sync", &UpcomingPackage::noOfDeviceSync),
        rec::field("android_product_package", &UpcomingPackage::androidProductPackage),
        rec::field("ios_product_package", &UpcomingPackage::iosProductPackage),
        rec::field("web_product_package", &UpcomingPackage::webProductPackage),
        rec::field("status", &UpcomingPackage::status),
        rec::field("created_at", &UpcomingPackage::createdAt),
        rec::field("updated_at", &UpcomingPackage::updatedAt),
    };
};

// Overlaps with the user in loginregistermodel but is a separate type. It has no device members,
// and it adds the storage and image types, the package name and the upcoming plans.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> userName;
    std::optional<QString> fullName;
    std::optional<QString> email;
    std::optional<QString> mobileNumber;
    // This and the image type are integer codes passed on as received; nothing here interprets
    // them.
    std::optional<qint64> storageType;
    std::optional<qint64> imageType;
    std::optional<QString> image;
    std::optional<qint64> type;
    std::optional<qint64> parentControlStatus;
    std::optional<QString> parentControlPassword;  // the PIN: never shown nor logged
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> isBuy;
    // Just a name, whereas each entry of the upcoming list is a full plan record.
    std::optional<QString> packageName;
    // Kept as text, so deciding whether the date has passed takes a parse by the caller.
    std::optional<QString> expiryDate;
    // Not an optional: with no plan waiting it is an empty list, and a loop over it needs no check
    // first.
    QList<UpcomingPackage> upcomingPackage;

    // The upcoming plans are compared one by one in order, so the same plans in another order make
    // two profiles unequal.
    bool operator==(const Result &) const = default;
    // The PIN's entry carries rec::Secret, as the entry with the same key does in
    // loginregistermodel. The two structs are independent, so a change in how the PIN is handled
    // has to be made in both.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("user_name", &Result::userName),
        rec::field("full_name", &Result::fullName),
        rec::field("email", &Result::email),
        rec::field("mobile_number", &Result::mobileNumber),
        rec::field("storage_type", &Result::storageType),
        rec::field("image_type", &Result::imageType),
        rec::field("image", &Result::image),
        rec::field("type", &Result::type),
        rec::field("parent_control_status", &Result::parentControlStatus),
        rec::field("parent_control_password", &Result::parentControlPassword, rec::Secret),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
        rec::field("package_name", &Result::packageName),
        rec::field("expiry_date", &Result::expiryDate),
        rec::field("upcoming_package", &Result::upcomingPackage),
    };
};

}  // namespace profilemodel

using ProfileModel = ListEnvelope<profilemodel::Result>;

// The nested plan type is listed too, matching the three instantiations in profilemodel.cpp.
REC_EXTERN(profilemodel::UpcomingPackage);
REC_EXTERN(profilemodel::Result);
REC_EXTERN(ProfileModel);
