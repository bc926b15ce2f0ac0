/*
 * Describes one title found by a search and wraps it in PagedEnvelope, since results come a page
 * at a time. The row is flat: streams, subtitles, trailer and rent terms are all members side by
 * side, each an optional that may be absent. Nothing is interpreted here, so choosing a stream or
 * a picture is left to the caller.
 */
#pragma once
// Reply of "search_content": one page of the titles matching a search text.
#include "model/envelope.h"

namespace searchmodel {

// Every key here also occurs in the section item of sectionlistmodel, which adds the viewer's own
// state, such as "is_buy", "is_bookmark" and "stop_time". A search result has none of these, so
// they have to come from elsewhere.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // The three type members are separate integer codes, and player requests carry all three as
    // well. An absent one must be given a value there, as PlayerModel holds plain integers.
    std::optional<qint64> typeId;
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    std::optional<qint64> channelId;
    std::optional<qint64> producerId;
    // Category, language and cast ids are text, while the channel and producer ids above are
    // integers. Comparing one with a genre's integer id takes a conversion.
    std::optional<QString> categoryId;
    std::optional<QString> languageId;
    std::optional<QString> castId;
    // Four further picture members exist besides this one: image, landscape, portraitImg and
    // landscapeImg. Each has its own key and can be absent while the others are present.
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<QString> description;
    std::optional<QString> videoUploadType;
    // One text per quality, any of which may be absent, so a caller building a quality list should
    // skip the empty ones.
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> videoExtension;
    std::optional<qint64> videoDuration;
    // The trailer has a type of its own, separate from the upload type of the main video.
    std::optional<QString> trailerType;
    std::optional<QString> trailerUrl;
    std::optional<QString> subtitleType;
    // Subtitles come in three numbered pairs of language and file. A pair belongs together by its
    // number, so language 2 goes with subtitle 2 even when pair 1 is absent.
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle3;
    // Unparsed text, like the creation and update dates.
    std::optional<QString> releaseDate;
    // Premium and rent are two separate flags, so neither can be worked out from the other. For
    // each, an optional that holds 0 still counts as true in a condition.
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    std::optional<qint64> isDownload;
    std::optional<qint64> totalView;
    std::optional<qint64> isRent;
    // A whole number, held apart from rentPriceId, which is an id and not an amount.
    std::optional<qint64> price;
    std::optional<qint64> rentDay;
    std::optional<qint64> rentPriceId;
    std::optional<QString> androidProductPackage;
    std::optional<QString> iosProductPackage;
    // Text, while rentPriceId above is an integer, so the two are not interchangeable.
    std::optional<QString> webPriceId;
    std::optional<QString> portraitImg;
    std::optional<QString> landscapeImg;

    // Includes counters such as totalView, so the same title fetched before and after a view can
    // compare unequal. Compare ids to find out whether two rows are the same title.
    bool operator==(const Result &) const = default;
    // Each key is paired with its member by hand. Two members of the same type, such as two of the
    // video texts, could be swapped here and still compile, so check key against member when
    // editing.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("image", &Result::image),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("type_id", &Result::typeId),
        rec::field("video_type", &Result::videoType),
        rec::field("sub_video_type", &Result::subVideoType),
        rec::field("channel_id", &Result::channelId),
        rec::field("producer_id", &Result::producerId),
        rec::field("category_id", &Result::categoryId),
        rec::field("language_id", &Result::languageId),
        rec::field("cast_id", &Result::castId),
        rec::field("thumbnail", &Result::thumbnail),
        rec::field("landscape", &Result::landscape),
        rec::field("description", &Result::description),
        rec::field("video_upload_type", &Result::videoUploadType),
        rec::field("video_320", &Result::video320),
        rec::field("video_480", &Result::video480),
        rec::field("video_720", &Result::video720),
        rec::field("video_1080", &Result::video1080),
        rec::field("video_extension", &Result::videoExtension),
        rec::field("video_duration", &Result::videoDuration),
        rec::field("trailer_type", &Result::trailerType),
        rec::field("trailer_url", &Result::trailerUrl),
        rec::field("subtitle_type", &Result::subtitleType),
        rec::field("subtitle_lang_1", &Result::subtitleLang1),
        rec::field("subtitle_1", &Result::subtitle1),
        rec::field("subtitle_lang_2", &Result::subtitleLang2),
        rec::field("subtitle_2", &Result::subtitle2),
        rec::field("subtitle_lang_3", &Result::subtitleLang3),
        rec::field("subtitle_3", &Result::subtitle3),
        rec::field("release_date", &Result::releaseDate),
        rec::field("is_premium", &Result::isPremium),
        rec::field("is_title", &Result::isTitle),
        rec::field("is_download", &Result::isDownload),
        rec::field("total_view", &Result::totalView),
        rec::field("is_rent", &Result::isRent),
        rec::field("price", &Result::price),
        rec::field("rent_day", &Result::rentDay),
        rec::field("rent_price_id", &Result::rentPriceId),
        rec::field("android_product_package", &Result::androidProductPackage),
        rec::field("ios_product_package", &Result::iosProductPackage),
        rec::field("web_price_id", &Result::webPriceId),
        rec::field("portrait_img", &Result::portraitImg),
        rec::field("landscape_img", &Result::landscapeImg),
    };
};

}  // namespace searchmodel

using SearchModel = PagedEnvelope<searchmodel::Result>;

REC_EXTERN(searchmodel::Result);
REC_EXTERN(SearchModel);
