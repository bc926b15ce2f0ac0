// Catalogue and app-content operations.
#include "core/trace.h"
#include "webservice/apiframe.h"
#include "webservice/apiservice.h"

using namespace apiframe;
using Json = rec::Json;

namespace {
// The item requests share their opening fields.
Json itemBody(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType) {
    // contentDetails and relatedContent both start from this object, so a field added or renamed
    // here changes both requests. The user id, device id and kids flag are asked for anew with
    // each body; nothing is cached here.
    return Json::object({{"user_id", userId()},
                         {"type_id", typeId},
                         {"video_type", videoType},
                         {"video_id", videoId},
                         {"sub_video_type", subVideoType},
                         {"device_id", deviceId()},
                         {"is_kids_profile", isKidsProfile()}});
}

// idKey becomes the name of a JSON field as it stands, so it has to be the spelling the backend
// reads. listBy("channel_id", 7, 2) gives channel_id 7 and page_no 2 beside the user, device and
// kids fields. The id is a Json, so callers can hand on what they hold without converting it.
Json listBy(const char *idKey, const Json &id, qint64 pageNo) {
    return Json::object({{"user_id", userId()},
                         {"device_id", deviceId()},
                         {idKey, id},
                         {"is_kids_profile", isKidsProfile()},
                         {"page_no", pageNo}});
}
}  // namespace

// NoBody marks a request without fields: DioClient::send posts empty bytes for a body that is
// neither a form nor JSON, still with the application/json content type. The method hands back
// call's task without awaiting it, so it adds no handling of its own for a failure.
QCoro::Task<GeneralSettingModel> ApiService::genaralSetting() { return call<GeneralSettingModel>("general_setting", NoBody{}); }

QCoro::Task<IntroScreenModel> ApiService::getOnboardingScreen() {
    return call<IntroScreenModel>("get_onboarding_screen", NoBody{});
}

QCoro::Task<PagesModel> ApiService::getPages() { return call<PagesModel>("get_pages", NoBody{}); }

QCoro::Task<SocialLinkModel> ApiService::getSocialLink() { return call<SocialLinkModel>("get_social_link", NoBody{}); }

QCoro::Task<LangaugeModel> ApiService::language() { return call<LangaugeModel>("get_language", NoBody{}); }

QCoro::Task<ChannelModel> ApiService::channel() { return call<ChannelModel>("get_channel", NoBody{}); }

// Genres go by the name of categories in the request, as they do in contentByCategory.
QCoro::Task<GenresModel> ApiService::genres() { return call<GenresModel>("get_category", NoBody{}); }

QCoro::Task<ContentDetailModel> ApiService::contentDetails(qint64 typeId, qint64 videoType, qint64 videoId,
                                                           qint64 subVideoType) {
    // The shared body goes out as it is, with no page number; relatedContent sends the same fields
    // plus a page.
    return call<ContentDetailModel>("content_detail", json(itemBody(typeId, videoType, videoId, subVideoType)));
}

QCoro::Task<RelatedContentModel> ApiService::relatedContent(qint64 typeId, qint64 videoType, qint64 videoId,
                                                            qint64 subVideoType, qint64 pageNo) {
    Json body = itemBody(typeId, videoType, videoId, subVideoType);
    // This changes a local object only, so contentDetails stays without a page. It has to happen
    // before json(body) builds the request.
    body["page_no"] = pageNo;
    // The operation string is sent with this spelling; correcting it here alone would ask for a
    // different operation.
    return call<RelatedContentModel>("get_releted_content", json(body));
}

// The search words travel under the key "name". An empty search or a page below 1 is not stopped
// here but sent as given, so a caller that does not want that has to check first.
QCoro::Task<SearchModel> ApiService::searchContent(QString searchText, qint64 pageNo) {
    TRACE("searchContent searchText", searchText);
    return call<SearchModel>("search_content", json(Json::object({{"name", text(searchText)},
                                                                 {"user_id", userId()},
                                                                 {"device_id", deviceId()},
                                                                 {"is_kids_profile", isKidsProfile()},
                                                                 {"page_no", pageNo}})));
}

QCoro::Task<SectionDetailModel> ApiService::sectionDetails(Json sectionId, qint64 pageNo) {
    // sectionId is passed on as the Json it came as, with no conversion or check of its type here.
    return call<SectionDetailModel>("section_detail", json(Json::object({{"user_id", userId()},
                                                                        {"section_id", sectionId},
                                                                        {"device_id", deviceId()},
                                                                        {"is_kids_profile", isKidsProfile()},
                                                                        {"page_no", pageNo}})));
}

QCoro::Task<ContentByIdModel> ApiService::contentByChannel(Json channelID, qint64 pageNo) {
    // dump() writes the id as JSON text, so the trace copes with whatever type was passed and
    // shows a string in quotes: "7" as against 7.
    TRACE("contentByChannel channelID", QString::fromStdString(channelID.dump()));
    TRACE("contentByChannel pageNo", pageNo);
    return call<ContentByIdModel>("content_by_channel", json(listBy("channel_id", channelID, pageNo)));
}

QCoro::Task<ContentByIdModel> ApiService::contentByLanguage(Json languageID, qint64 pageNo) {
    TRACE("contentByLanguage languageID", QString::fromStdString(languageID.dump()));
    TRACE("contentByLanguage pageNo", pageNo);
    // The operation and the id key belong together: a new listing of this kind needs its own pair,
    // while listBy supplies the rest.
    return call<ContentByIdModel>("content_by_language", json(listBy("language_id", languageID, pageNo)));
}

QCoro::Task<ContentByIdModel> ApiService::contentByCategory(Json categoryID, qint64 pageNo) {
    TRACE("contentByCategory categoryID", QString::fromStdString(categoryID.dump()));
    TRACE("contentByCategory pageNo", pageNo);
    return call<ContentByIdModel>("content_by_category", json(listBy("category_id", categoryID, pageNo)));
}

QCoro::Task<ContentByIdModel> ApiService::contentByCast(qint64 castID, qint64 pageNo) {
    TRACE("contentByCast castID", castID);
    TRACE("contentByCast pageNo", pageNo);
    // castID is a plain integer, unlike the Json ids of the other listBy callers, and turns into a
    // Json value on the way in.
    return call<ContentByIdModel>("content_by_cast", json(listBy("cast_id", castID, pageNo)));
}

QCoro::Task<CastDetailModel> ApiService::getCastDetails(qint64 castId) {
    // Only the cast id is sent, so the body for one cast is the same whichever user, device or
    // profile asks.
    return call<CastDetailModel>("cast_detail", json(Json::object({{"cast_id", castId}})));
}

// listBy is no drop-in replacement here: it would add is_kids_profile, which this request does not
// send.
QCoro::Task<RentModel> ApiService::rentContentList(Json sectionType, qint64 pageNo) {
    return call<RentModel>("rent_content_list", json(Json::object({{"user_id", userId()},
                                                                  {"device_id", deviceId()},
                                                                  {"type", sectionType},
                                                                  {"page_no", pageNo}})));
}

QCoro::Task<ClipsModel> ApiService::getShortsList(qint64 shortsId, qint64 pageNo) {
    Json body = Json::object({{"user_id", userId()}});
    // Zero means no particular short, and the key is then left out rather than sent as 0.
    // getShortsList(0, 1) sends user_id and page_no 1; getShortsList(42, 1) sends shorts_id 42 as
    // well. Any other value, negative ones included, is sent.
    if (shortsId != 0) body["shorts_id"] = shortsId;
    body["page_no"] = pageNo;
    return call<ClipsModel>("get_shorts_list", json(body));
}

QCoro::Task<ClipEpisodesModel> ApiService::shortsEpisodeBySeason(qint64 seasonId, qint64 shortsId) {
    // The page is fixed at 1 and the caller cannot ask for another, so a longer season needs a
    // page parameter like the one episodeBySeason has.
    return call<ClipEpisodesModel>("get_shorts_episode", json(Json::object({{"user_id", userId()},
                                                                           {"device_id", deviceId()},
                                                                           {"season_id", seasonId},
                                                                           {"shorts_id", shortsId},
                                                                           {"is_kids_profile", isKidsProfile()},
                                                                           {"page_no", 1}})));
}

QCoro::Task<EpisodeBySeasonModel> ApiService::episodeBySeason(qint64 seasonId, qint64 showId, qint64 pageNo) {
    // The parent goes out as show_id here and as shorts_id in shortsEpisodeBySeason, so the two
    // bodies cannot be swapped although both name a season.
    return call<EpisodeBySeasonModel>("get_video_by_season_id", json(Json::object({{"user_id", userId()},
                                                                                  {"device_id", deviceId()},
                                                                                  {"season_id", seasonId},
                                                                                  {"show_id", showId},
                                                                                  {"is_kids_profile", isKidsProfile()},
                                                                                  {"page_no", pageNo}})));
}
