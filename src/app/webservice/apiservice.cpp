/*
 * Builds the bodies of the home requests and either posts them or asks for them ahead. Operations
 * and prefetches share the same body builders, so both send the same fields in the same JSON
 * kinds. The session values are read when a body is built, so a prefetch carries the user of that
 * moment.
 */
#include "webservice/apiservice.h"

#include "core/trace.h"
#include "webservice/apiframe.h"

using namespace apiframe;
using Json = rec::Json;

ApiService::ApiService() : dio(&DioClient::instance()) {}

namespace {
JsonBody sectionTypeBody() { return json(Json::object({{"user_id", userId()}, {"device_id", deviceId()}})); }

JsonBody sectionBannerBody(const Json &typeId, const QString &isHomeScreen) {
    return json(Json::object({{"user_id", userId()},
                              {"type_id", typeId},
                              {"is_home_screen", text(isHomeScreen)},
                              {"device_id", deviceId()},
                              {"is_kids_profile", isKidsProfile()}}));
}

// The page goes out as a number and the home flag as text: page 1 of the home screen gives
// "page_no":1 beside "is_home_screen":"1".
JsonBody sectionListBody(const Json &typeId, const QString &isHomeScreen, qint64 pageNo) {
    return json(Json::object({{"user_id", userId()},
                              {"type_id", typeId},
                              {"is_home_screen", text(isHomeScreen)},
                              {"device_id", deviceId()},
                              {"is_kids_profile", isKidsProfile()},
                              {"page_no", pageNo}}));
}

// The address is formed from the path word just as apiframe::call() forms it. `uses` is the number
// of later reads one answer is meant for.
void ahead(const char *pathWord, RequestBody body, int uses = 1) {
    DioClient &dio = DioClient::instance();
    dio.prefetch(dio.operationUrl(QString::fromLatin1(pathWord)), std::move(body), uses);
}
}  // namespace

// A plain function, not a coroutine: the body is built during this call, so a session change
// before the caller awaits the task does not alter it.
QCoro::Task<SectionTypeModel> ApiService::sectionType() { return call<SectionTypeModel>("get_type", sectionTypeBody()); }

QCoro::Task<SectionBannerModel> ApiService::sectionBanner(Json typeId, QString isHomeScreen) {
    TRACE("sectionBanner typeId", QString::fromStdString(typeId.dump()));
    return call<SectionBannerModel>("get_banner", sectionBannerBody(typeId, isHomeScreen));
}

QCoro::Task<SectionListModel> ApiService::sectionList(Json typeId, QString isHomeScreen, qint64 pageNo) {
    TRACE("sectionList typeId", QString::fromStdString(typeId.dump()));
    TRACE("sectionList pageNo", pageNo);
    return call<SectionListModel>("section_list", sectionListBody(typeId, isHomeScreen, pageNo));
}

void ApiService::prefetchStartup() {
    // The splash and the start-up step each read the settings.
    ahead("general_setting", NoBody{}, 2);
    ahead("get_onboarding_screen", NoBody{});
}

void ApiService::prefetchMainFrame(bool homeSections) {
    ahead("general_setting", NoBody{});
    // The home tab's own start: its types, then the banners and first sections of "0" on the home screen.
    const Json homeType(std::string("0"));
    ahead("get_type", sectionTypeBody());
    if (!homeSections) return;
    // The type is the JSON string "0", the same kind the sign-in passes for its loads; the integer
    // 0 would make a different body.
    ahead("get_banner", sectionBannerBody(homeType, QStringLiteral("1")));
    ahead("section_list", sectionListBody(homeType, QStringLiteral("1"), 1));
}
