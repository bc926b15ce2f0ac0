// Subscription and payment operations.
#include "webservice/apiframe.h"
#include "webservice/apiservice.h"

using namespace apiframe;
using Json = rec::Json;

namespace {
// Changes the caller's body in place, so it has to run before json(body) makes the request from
// it.
void addCoupon(Json &body, const std::optional<QString> &couponCode) {
    // A missing code and an empty one are treated alike: std::nullopt and "" leave the body
    // without unique_id, while "SAVE10" adds it. The presence test comes first because the
    // optional may not be read when it holds nothing. A code of blanks only is not empty and is
    // sent.
    if (couponCode && !couponCode->isEmpty()) body["unique_id"] = text(*couponCode);
}
}  // namespace

QCoro::Task<SubscriptionModel> ApiService::subscriptionPackage() {
    return call<SubscriptionModel>("get_package", json(Json::object({{"user_id", userId()}, {"device_id", deviceId()}})));
}

QCoro::Task<HistoryModel> ApiService::subscriptionList(qint64 pageNo) {
    // Pages are asked for one at a time with the caller's number; nothing here looks for further
    // ones.
    return call<HistoryModel>("get_transaction_list", json(Json::object({{"user_id", userId()},
                                                                        {"device_id", deviceId()},
                                                                        {"page_no", pageNo}})));
}

QCoro::Task<RentModel> ApiService::userRentVideoList(qint64 pageNo) {
    // Yields the same model as rentContentList but by another operation, and without that method's
    // type field.
    return call<RentModel>("user_rent_content_list", json(Json::object({{"user_id", userId()},
                                                                       {"device_id", deviceId()},
                                                                       {"page_no", pageNo}})));
}

QCoro::Task<PaymentOptionModel> ApiService::getPaymentOption() {
    return call<PaymentOptionModel>("get_payment_option", NoBody{});
}

QCoro::Task<SuccessModel> ApiService::addTransaction(QString packageId, Json description, QString price,
                                                     QString transactionId, std::optional<QString> couponCode) {
    // The price stays a string all the way into text(), so this method does no parsing or rounding
    // that could alter the amount. The description is a Json and is passed on in whatever shape
    // the caller built.
    Json body = Json::object({{"user_id", userId()},
                              {"package_id", text(packageId)},
                              {"description", description},
                              {"price", text(price)},
                              {"transaction_id", text(transactionId)}});
    // Last change to the body before it is sent; without a coupon the fields above are the whole
    // request.
    addCoupon(body, couponCode);
    return call<SuccessModel>("add_transaction", json(body));
}

// Seven QStrings stand in a row here, so the compiler does not notice swapped arguments. Check
// calls against this order, above all videoId, price and typeId.
QCoro::Task<SuccessModel> ApiService::addRentTransaction(QString producerId, QString videoId, QString price,
                                                         QString typeId, QString videoType, QString subVideoType,
                                                         QString transactionId, Json description,
                                                         std::optional<QString> couponCode) {
    // sub_video_type is listed before video_type, the reverse of the parameter order; each value
    // is matched by its key, so keep the pairs together when editing.
    Json body = Json::object({{"user_id", userId()},
                              {"producer_id", text(producerId)},
                              {"video_id", text(videoId)},
                              {"price", text(price)},
                              {"type_id", text(typeId)},
                              {"sub_video_type", text(subVideoType)},
                              {"video_type", text(videoType)},
                              {"transaction_id", text(transactionId)},
                              {"description", description}});
    addCoupon(body, couponCode);
    return call<SuccessModel>("add_rent_transaction", json(body));
}

// Package and rent coupons share one operation, and apply_coupon_type tells them apart: "1" here,
// "2" in applyRentCoupon. It is a string, not a number. The code travels as unique_id, the key
// addCoupon uses, but an empty code is sent too instead of being left out.
QCoro::Task<CouponModel> ApiService::applyPackageCoupon(QString couponCode, QString packageId) {
    return call<CouponModel>("apply_coupon", json(Json::object({{"user_id", userId()},
                                                               {"apply_coupon_type", "1"},
                                                               {"unique_id", text(couponCode)},
                                                               {"package_id", text(packageId)}})));
}

QCoro::Task<CouponModel> ApiService::applyRentCoupon(QString couponCode, QString videoId, QString typeId,
                                                     QString videoType, QString price) {
    // A rent coupon is described by the video, its types and the price, where a package coupon
    // needs only the package id. No sub_video_type is sent, although addRentTransaction does send
    // one.
    return call<CouponModel>("apply_coupon", json(Json::object({{"user_id", userId()},
                                                               {"apply_coupon_type", "2"},
                                                               {"unique_id", text(couponCode)},
                                                               {"video_id", text(videoId)},
                                                               {"type_id", text(typeId)},
                                                               {"video_type", text(videoType)},
                                                               {"price", text(price)}})));
}
