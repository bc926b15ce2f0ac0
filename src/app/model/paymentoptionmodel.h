/*
 * Describes the payment gateways as one object with a named member for each, not as a list. The
 * data nests three deep: the envelope holds a Result, which holds one PaymentGatewayData per
 * gateway. Missing data is treated differently by level: a missing gateway reads as an empty one,
 * while a missing "result" makes the whole reply fail.
 */
#pragma once
// Reply of "get_payment_option".
#include "model/envelope.h"

namespace paymentoptionmodel {

// The settings of one payment gateway; "visibility" "1" means the payment page offers it.
struct PaymentGatewayData {
    std::optional<qint64> id;
    std::optional<QString> name;
    // Text, not a number, so compare it with the string "1". An empty optional does not equal "1",
    // which is why a gateway with no settings is not offered.
    std::optional<QString> visibility;
    // Text as well: testing the optional tells whether a value is there, not what it says.
    std::optional<QString> isLive;
    // The four keys have the same names for every gateway, so the struct itself does not tell what
    // a given gateway keeps in each.
    std::optional<QString> key1;
    std::optional<QString> key2;
    std::optional<QString> key3;
    std::optional<QString> key4;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const PaymentGatewayData &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &PaymentGatewayData::id),
        rec::field("name", &PaymentGatewayData::name),
        rec::field("visibility", &PaymentGatewayData::visibility),
        rec::field("is_live", &PaymentGatewayData::isLive),
        rec::field("key_1", &PaymentGatewayData::key1),
        rec::field("key_2", &PaymentGatewayData::key2),
        rec::field("key_3", &PaymentGatewayData::key3),
        rec::field("key_4", &PaymentGatewayData::key4),
        rec::field("created_at", &PaymentGatewayData::createdAt),
        rec::field("updated_at", &PaymentGatewayData::updatedAt),
    };
};

// One set of flags shared by the ten gateways in Result, so that a missing one is treated alike
// whichever it is. An entry added without it would not get that treatment.
inline constexpr unsigned kGateway = rec::AbsentReadsAsEmpty | rec::EmptyObjectWhenAbsent;

// The backend's payment gateways. A gateway missing from the reply reads as one with every setting
// absent, so it is not offered.
struct Result {
    // The key text in the tuple is spelled like this member and has to match the reply letter for
    // letter.
    std::optional<PaymentGatewayData> inapppurchage;
    std::optional<PaymentGatewayData> paypal;
    std::optional<PaymentGatewayData> razorpay;
    std::optional<PaymentGatewayData> flutterwave;
    std::optional<PaymentGatewayData> payumoney;
    std::optional<PaymentGatewayData> paytm;
    std::optional<PaymentGatewayData> stripe;
    std::optional<PaymentGatewayData> paystack;
    std::optional<PaymentGatewayData> instamojo;
    std::optional<PaymentGatewayData> cash;

    // An empty optional and one holding a gateway with nothing set are unequal, although neither
    // gateway would be offered.
    bool operator==(const Result &) const = default;
    // A gateway new to the backend needs a member above and an entry here with kGateway, as there
    // is no list that would take it in by itself.
    static constexpr auto fields = std::tuple{
        rec::field("inapppurchage", &Result::inapppurchage, kGateway),
        rec::field("paypal", &Result::paypal, kGateway),
        rec::field("razorpay", &Result::razorpay, kGateway),
        rec::field("flutterwave", &Result::flutterwave, kGateway),
        rec::field("payumoney", &Result::payumoney, kGateway),
        rec::field("paytm", &Result::paytm, kGateway),
        rec::field("stripe", &Result::stripe, kGateway),
        rec::field("paystack", &Result::paystack, kGateway),
        rec::field("instamojo", &Result::instamojo, kGateway),
        rec::field("cash", &Result::cash, kGateway),
    };
};

}  // namespace paymentoptionmodel

// The payment page cannot work without the gateways: a missing "result" fails the reply.
using PaymentOptionModel = ObjectEnvelope<paymentoptionmodel::Result, rec::Required | rec::EmptyObjectWhenAbsent>;

REC_EXTERN(paymentoptionmodel::PaymentGatewayData);
REC_EXTERN(paymentoptionmodel::Result);
REC_EXTERN(PaymentOptionModel);
