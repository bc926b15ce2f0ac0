/*
 * Models a title as a Result that owns its cast and seasons by value, each of the three types
 * having its own key table. The results sit in a ListEnvelope, so even a single title arrives in a
 * list, and a reader must check that the list is not empty before taking the first item. Because
 * cast and seasons live inside Result, copying or comparing a title covers them too. Cast and
 * Season are defined ahead of Result, whose lists and key table use them.
 */
#pragma once
// Reply of "content_detail": the full record of one title (its first result), with cast and seasons.
#include "model/envelope.h"

namespace contentdetailmodel {

// A cast or crew member of the title.
struct Cast {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    // Text here, unlike the numeric typeId and videoType of the title.
    std::optional<QString> type;
    std::optional<QString> personalInfo;
    std::optional<qint64> status;
    std::optional<qint64> storageType;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Compares the timestamps as well, so the same person with another updatedAt counts as a
    // different Cast.
    bool operator==(const Cast &) const = default;
    // A new member takes part in the comparison at once, but it has no key until an entry is added
    // here.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Cast::id),
        rec::field("name", &Cast::name),
        rec::field("image", &Cast::image),
        rec::field("type", &Cast::type),
        rec::field("personal_info", &Cast::personalInfo),
        rec::field("status", &Cast::status),
        rec::field("storage_type", &Cast::storageType),
        rec::field("created_at", &Cast::createdAt),
        rec::field("updated_at", &Cast::updatedAt),
    };
};

// A season of a show.
struct Season {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> status;
    // Nothing here sorts by this value; a list of seasons keeps the order in which it was filled.
    std::optional<qint64> sortOrder;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Season &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Season::id),
        rec::field("name", &Season::name),
        rec::field("status", &Season::status),
        rec::field("sort_order", &Season::sortOrder),
        rec::field("created_at", &Season::createdAt),
        rec::field("updated_at", &Season::updatedAt),
    };
};

// The detail item. The like and watchlist toggles change "is_user_like", "total_like" and
// "is_bookmark" in place.
struct Result {
    std::optional<qint64> id;
    std::optional<qint64> typeId;
    std::optional<qint64> videoType;
    std::optional<qint64> channelId;
    std::optional<qint64> producerId;
    // The next three ids are text, although channelId and producerId are numbers, so comparing one
    // with a qint64 needs a conversion.
    std::optional<QString> categoryId;
    std::optional<QString> languageId;
    std::optional<QString> castId;
    std::optional<QString> name;
    std::optional<qint64> storageType;
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<qint64> trailerStorageType;
    std::optional<QString> trailerType;
    std::optional<QString> trailerUrl;
    std::optional<QString> description;
    std::optional<QString> releaseDate;
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    // A different key from isUserLike; assigning one leaves the other unchanged.
    std::optional<qint64> isLike;
    std::optional<qint64> isComment;
    // May be empty, so code that changes the count needs a starting value: with value_or(0), a
    // stored 41 goes to 42 and an empty one to 1.
    std::optional<qint64> totalLike;
    std::optional<qint64> totalComment;
    std::optional<qint64> totalView;
    std::optional<qint64> isRent;
    // A whole number, whereas the coupon amounts in couponmodel.h are doubles, so arithmetic that
    // mixes them must convert.
    std::optional<qint64> price;
    std::optional<qint64> rentDay;
    std::optional<qint64> rentPriceId;
    // Held as text; comparing it with a date requires parsing it first.
    std::optional<QString> rentExpiryDate;
    std::optional<QString> androidProductPackage;
    std::optional<QString> iosProductPackage;
    std::optional<QString> webPriceId;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // This number needs two tests, as the other flags do: an optional holding 0 still counts as
    // true in a plain if, so check that it is set and then look at the value.
    std::optional<qint64> isBuy;
    std::optional<qint64> rentBuy;
    std::optional<qint64> isBookmark;
    std::optional<qint64> isUserLike;
    // Declared here but listed right after video_type in the key table. The pairing goes by member
    // pointer, so the different order does no harm there, while positional initialization follows
    // the order of these declarations.
    std::optional<qint64> subVideoType;
    std::optional<qint64> stopTime;
    std::optional<QString> categoryName;
    std::optional<QString> languageName;
    std::optional<qint64> videoStorageType;
    std::optional<QString> videoUploadType;
    // Each of the four sizes is its own optional, so one may be set while its neighbours are
    // empty, and a reader has to test the one it picks.
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> videoExtension;
    std::optional<qint64> videoDuration;
    std::optional<qint64> subtitleStorageType;
    std::optional<QString> subtitleType;
    // The number at the end is the only link between a language and its subtitle: subtitleLang2
    // goes with subtitle2. Nothing makes the slots fill in order, so an empty first slot does not
    // prove that the others are empty.
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle3;
    std::optional<qint64> isDownload;
    // Cast and season are plain lists, unlike the optionals above: they can be empty but not
    // absent, so the record cannot tell a title without cast from one whose cast was never given.
    QList<Cast> cast;
    QList<Season> season;

    // Goes into cast and season as well. List equality depends on order, so the same two people
    // swapped make two titles unequal.
    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("type_id", &Result::typeId),
        rec::field("video_type", &Result::videoType),
        rec::field("sub_video_type", &Result::subVideoType),
        rec::field("channel_id", &Result::channelId),
        rec::field("producer_id", &Result::producerId),
        rec::field("category_id", &Result::categoryId),
        rec::field("language_id", &Result::languageId),
        rec::field("cast_id", &Result::castId),
        rec::field("name", &Result::name),
        rec::field("storage_type", &Result::storageType),
        rec::field("thumbnail", &Result::thumbnail),
        rec::field("landscape", &Result::landscape),
        rec::field("trailer_storage_type", &Result::trailerStorageType),
        rec::field("trailer_type", &Result::trailerType),
        rec::field("trailer_url", &Result::trailerUrl),
        rec::field("description", &Result::description),
        rec::field("release_date", &Result::releaseDate),
        rec::field("is_premium", &Result::isPremium),
        rec::field("is_title", &Result::isTitle),
        rec::field("is_like", &Result::isLike),
        rec::field("is_comment", &Result::isComment),
        rec::field("total_like", &Result::totalLike),
        rec::field("total_comment", &Result::totalComment),
        rec::field("total_view", &Result::totalView),
        rec::field("is_rent", &Result::isRent),
        rec::field("price", &Result::price),
        rec::field("rent_day", &Result::rentDay),
        rec::field("rent_price_id", &Result::rentPriceId),
        rec::field("rent_expiry_date", &Result::rentExpiryDate),
        rec::field("android_product_package", &Result::androidProductPackage),
        rec::field("ios_product_package", &Result::iosProductPackage),
        rec::field("web_price_id", &Result::webPriceId),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
        rec::field("rent_buy", &Result::rentBuy),
        rec::field("is_bookmark", &Result::isBookmark),
        rec::field("is_user_like", &Result::isUserLike),
        rec::field("stop_time", &Result::stopTime),
        rec::field("category_name", &Result::categoryName),
        rec::field("language_name", &Result::languageName),
        rec::field("video_storage_type", &Result::videoStorageType),
        rec::field("video_upload_type", &Result::videoUploadType),
        rec::field("video_320", &Result::video320),
        rec::field("video_480", &Result::video480),
        rec::field("video_720", &Result::video720),
        rec::field("video_1080", &Result::video1080),
        rec::field("video_extension", &Result::videoExtension),
        rec::field("video_duration", &Result::videoDuration),
        rec::field("subtitle_storage_type", &Result::subtitleStorageType),
        rec::field("subtitle_type", &Result::subtitleType),
        rec::field("subtitle_lang_1", &Result::subtitleLang1),
        rec::field("subtitle_1", &Result::subtitle1),
        rec::field("subtitle_lang_2", &Result::subtitleLang2),
        rec::field("subtitle_2", &Result::subtitle2),
        rec::field("subtitle_lang_3", &Result::subtitleLang3),
        rec::field("subtitle_3", &Result::subtitle3),
        rec::field("is_download", &Result::isDownload),
        rec::field("cast", &Result::cast),
        rec::field("season", &Result::season),
    };
};

}  // namespace contentdetailmodel

using ContentDetailModel = ListEnvelope<contentdetailmodel::Result>;

// The nested Cast and Season have lines of their own here, besides the Result that holds them.
REC_EXTERN(contentdetailmodel::Cast);
REC_EXTERN(contentdetailmodel::Season);
REC_EXTERN(contentdetailmodel::Result);
REC_EXTERN(ContentDetailModel);
