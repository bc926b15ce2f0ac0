/*
 * Describes the plan list as three nested levels: the list envelope holds plans, and each plan
 * holds its own benefit rows. Each record carries a `fields` table that ties JSON keys to members,
 * and equality compares the members one by one, down through the benefit rows.
 */
#pragma once
// Reply of "get_package": the subscription plans.
#include "model/envelope.h"

namespace subscriptionmodel {

// One benefit row of a plan.
struct Datum {
    std::optional<qint64> id;
    std::optional<qint64> packageId;
    std::optional<QString> packageKey;
    std::optional<QString> packageValue;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Datum &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Datum::id),
        rec::field("package_id", &Datum::packageId),
        rec::field("package_key", &Datum::packageKey),
        rec::field("package_value", &Datum::packageValue),
        rec::field("created_at", &Datum::createdAt),
        rec::field("updated_at", &Datum::updatedAt),
    };
};

// A subscription plan.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<rec::AnyJson> price;  // number or text, kept as it came
    std::optional<QString> time;
    std::optional<QString> type;
    std::optional<QString> typeId;
    std::optional<QString> androidProductPackage;
    std::optional<QString> iosProductPackage;
    std::optional<QString> webPriceId;
    // The one member of a plan that is not optional: a plan without benefit rows holds an empty
    // list, so a loop over it needs no presence check.
    QList<Datum> data;
    std::optional<qint64> isBuy;
    std::optional<qint64> isActivePlan;

    bool operator==(const Result &) const = default;
    // `price` is listed with rec::anyJson, in keeping with its AnyJson type, while the other
    // members use rec::field. A new member needs a row here as well as its declaration, or it has
    // no JSON key.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::anyJson("price", &Result::price),
        rec::field("time", &Result::time),
        rec::field("type", &Result::type),
        rec::field("type_id", &Result::typeId),
        rec::field("android_product_package", &Result::androidProductPackage),
        rec::field("ios_product_package", &Result::iosProductPackage),
        rec::field("web_price_id", &Result::webPriceId),
        rec::field("data", &Result::data),
        rec::field("is_buy", &Result::isBuy),
        rec::field("is_active_plan", &Result::isActivePlan),
    };
};

}  // namespace subscriptionmodel

using SubscriptionModel = ListEnvelope<subscriptionmodel::Result>;

REC_EXTERN(subscriptionmodel::Datum);
REC_EXTERN(subscriptionmodel::Result);
REC_EXTERN(SubscriptionModel);
