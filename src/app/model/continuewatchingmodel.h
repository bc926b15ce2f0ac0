/*
 * Combines two layers in each item: the title's own fields and an optional nested episode, whose
 * type comes from the home section model. The items sit in a PagedEnvelope, whose page counters
 * and morePage flag may be empty independently of the list. An absent episode is an empty optional
 * in memory but an empty object when written. Changing sectionlistmodel::Episode changes this
 * reply as well.
 */
#pragma once
// Reply of "get_continue_watching": one page of titles the viewer started, with where viewing stopped.
#include "model/envelope.h"
#include "model/sectionlistmodel.h"

namespace continuewatchingmodel {

// The episode of a show that the resume position belongs to: the same record as a home
// section item's episode.
using Episode = sectionlistmodel::Episode;

struct Result {
    std::optional<qint64> id;
    std::optional<qint64> typeId;
    std::optional<qint64> videoType;
    std::optional<qint64> channelId;
    std::optional<qint64> producerId;
    // Text, as are languageId and castId, while channelId and producerId are numbers; convert
    // before comparing across the two kinds.
    std::optional<QString> categoryId;
    std::optional<QString> languageId;
    std::optional<QString> castId;
    std::optional<QString> name;
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<QString> description;
    std::optional<QString> videoUploadType;
    // The four sizes are independent optionals, so a player that wants 720 must be ready to find
    // only another size set, or none.
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> videoExtension;
    std::optional<qint64> videoDuration;
    std::optional<QString> trailerType;
    std::optional<QString> trailerUrl;
    std::optional<QString> subtitleType;
    // Languages and subtitles are joined only by their number: subtitleLang1 describes subtitle1.
    // Keep the two in step when copying slots, because nothing in the type does it.
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle3;
    std::optional<QString> releaseDate;
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    // A number rather than a bool, and optional as well: a plain if on this member only asks
    // whether it is set, and passes for a stored 0.
    std::optional<qint64> isDownload;
    std::optional<qint64> totalView;
    std::optional<qint64> isRent;
    std::optional<qint64> price;
    std::optional<qint64> rentDay;
    std::optional<qint64> rentPriceId;
    std::optional<QString> androidProductPackage;
    std::optional<QString> iosProductPackage;
    std::optional<QString> webPriceId;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> isBuy;
    // Comes from its own key beside is_buy; nothing here derives one from the other.
    std::optional<qint64> rentBuy;
    std::optional<qint64> isBookmark;
    std::optional<qint64> subVideoType;
    // An empty value means that no position was given. Reading it through value_or(0) turns that
    // case into a stop at the very beginning.
    std::optional<qint64> stopTime;
    std::optional<QString> categoryName;
    // Test this before reading through it, since dereferencing an empty optional is undefined
    // behaviour.
    std::optional<Episode> episode;

    // An item without an episode is unequal to one with a present Episode, even if that Episode
    // has nothing set.
    bool operator==(const Result &) const = default;
    // Only the episode entry passes an option. Dropping it would change how an item without an
    // episode is written, so a consumer that expects an object there would be affected.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("type_id", &Result::typeId),
        rec::field("video_type", &Result::videoType),
        rec::field("channel_id", &Result::channelId),
        rec::field("producer_id", &Result::producerId),
        rec::field("category_id", &Result::categoryId),
        rec::field("language_id", &Result::languageId),
        rec::field("cast_id", &Result::castId),
        rec::field("name", &Result::name),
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
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
        rec::field("rent_buy", &Result::rentBuy),
        rec::field("is_bookmark", &Result::isBookmark),
        rec::field("sub_video_type", &Result::subVideoType),
        rec::field("stop_time", &Result::stopTime),
        rec::field("category_name", &Result::categoryName),
        rec::field("episode", &Result::episode, rec::EmptyObjectWhenAbsent),
    };
};

}  // namespace continuewatchingmodel

using ContinueWatchingModel = PagedEnvelope<continuewatchingmodel::Result>;

// Episode gets no line here because it is an alias of a sectionlistmodel type, not a type of its
// own.
REC_EXTERN(continuewatchingmodel::Result);
REC_EXTERN(ContinueWatchingModel);
