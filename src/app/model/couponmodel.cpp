/*
 * Matches the REC_EXTERN lines for the coupon record and its envelope.
 */
#include "model/couponmodel.h"

REC_INSTANTIATE(couponmodel::Result);
REC_INSTANTIATE(CouponModel);
