#pragma once
// Reply of "apply_coupon".
#include "model/envelope.h"

namespace couponmodel {

// An applied coupon. The amounts are parsed from whatever the backend sends; 0 stands for a missing
// or unreadable amount.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> uniqueId;
    std::optional<double> totalAmount;
    std::optional<double> discountAmount;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("unique_id", &Result::uniqueId),
        rec::numberFromText("total_amount", &Result::totalAmount),
        rec::numberFromText("discount_amount", &Result::discountAmount),
    };
};

}  // namespace couponmodel

// A missing or null "result" reads as an empty coupon (amounts 0), and is written as {}.
using CouponModel = ObjectEnvelope<couponmodel::Result, rec::AbsentReadsAsEmpty | rec::EmptyObjectWhenAbsent>;

REC_EXTERN(couponmodel::Result);
REC_EXTERN(CouponModel);
