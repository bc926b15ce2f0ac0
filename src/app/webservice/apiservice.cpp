#include "webservice/apiservice.h"

#include "core/trace.h"
#include "webservice/apiframe.h"

using namespace apiframe;
using Json = rec::Json;

ApiService::ApiService() : dio(&DioClient::instance()) {}

QCoro::Task<SectionTypeModel> ApiService::sectionType() {
    return call<SectionTypeModel>("get_type", json(Json::object({{"user_id", userId()}, {"device_id", deviceId()}})));
}

QCoro::Task<SectionBannerModel> ApiService::sectionBanner(Json typeId, QString isHomeScreen) {
    TRACE("sectionBanner typeId", QString::fromStdString(typeId.dump()));
    return call<SectionBannerModel>("get_banner", json(Json::object({{"user_id", userId()},
                                                                     {"type_id", typeId},
                                                                     {"is_home_screen", text(isHomeScreen)},
                                                                     {"device_id", deviceId()},
                                                                     {"is_kids_profile", isKidsProfile()}})));
}

QCoro::Task<SectionListModel> ApiService::sectionList(Json typeId, QString isHomeScreen, qint64 pageNo) {
    TRACE("sectionList typeId", QString::fromStdString(typeId.dump()));
    TRACE("sectionList pageNo", pageNo);
    return call<SectionListModel>("section_list", json(Json::object({{"user_id", userId()},
                                                                    {"type_id", typeId},
                                                                    {"is_home_screen", text(isHomeScreen)},
                                                                    {"device_id", deviceId()},
                                                                    {"is_kids_profile", isKidsProfile()},
                                                                    {"page_no", pageNo}})));
}
