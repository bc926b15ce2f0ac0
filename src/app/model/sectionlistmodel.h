/*
 * Describes a page of home sections as nested records: the paged envelope holds sections, a
 * section holds items, and an item may hold one episode. The types are declared in the reverse
 * order, because each is held by value in the next. Everything but the scroll state comes from
 * JSON through the tuples. The scroll state hangs off a section by a shared pointer, outside the
 * tuple, so it survives copying a section but not writing it to JSON and reading it back.
 */
#pragma once
// Reply of "section_list": one page of home sections, each a titled row of items.
#include <memory>
#include "model/envelope.h"

namespace sectionlistmodel {

// The horizontal scroll state of one section's row.
struct ScrollController {
    // A fresh controller starts at 0, the beginning of the row. The value is changed in place
    // through the shared pointer, so every copy of the section sees the new position.
    double offset = 0.0;
};

// The episode that playback of a show item refers to.
struct Episode {
    // The episode's own id, not the show's. PlayerModel takes both: the show's id as videoId and
    // this one as episodeId.
    std::optional<qint64> id;
    // Links the episode back to its show; the season id below is a separate link.
    std::optional<qint64> showId;
    std::optional<qint64> seasonId;
    std::optional<QString> name;
    // Storage types are given separately for the episode, its video and its subtitles, so one must
    // not be used in place of another.
    std::optional<qint64> storageType;
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<QString> description;
    std::optional<qint64> videoStorageType;
    std::optional<QString> videoUploadType;
    // The same four quality members as in an item. For a show these belong to the episode and are
    // separate from those of the item that holds it.
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> videoExtension;
    // An integer with no unit stated here; it need not match the milliseconds PlayerModel uses for
    // its resume position.
    std::optional<qint64> videoDuration;
    std::optional<qint64> subtitleStorageType;
    std::optional<QString> subtitleType;
    // As in the search rows, the number ties a language to its file, so the three pairs must not
    // be mixed.
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle3;
    // An episode has its own premium flag but no rent, price or purchase members; those are found
    // on the item that holds it.
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    std::optional<qint64> isDownload;
    std::optional<qint64> totalView;
    // An integer that is only carried along here: nothing in this struct sorts episodes by it.
    std::optional<qint64> sortable;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Used in turn by the equality of an item, which compares its episode by value.
    bool operator==(const Episode &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Episode::id),
        rec::field("show_id", &Episode::showId),
        rec::field("season_id", &Episode::seasonId),
        rec::field("name", &Episode::name),
        rec::field("storage_type", &Episode::storageType),
        rec::field("thumbnail", &Episode::thumbnail),
        rec::field("landscape", &Episode::landscape),
        rec::field("description", &Episode::description),
        rec::field("video_storage_type", &Episode::videoStorageType),
        rec::field("video_upload_type", &Episode::videoUploadType),
        rec::field("video_320", &Episode::video320),
        rec::field("video_480", &Episode::video480),
        rec::field("video_720", &Episode::video720),
        rec::field("video_1080", &Episode::video1080),
        rec::field("video_extension", &Episode::videoExtension),
        rec::field("video_duration", &Episode::videoDuration),
        rec::field("subtitle_storage_type", &Episode::subtitleStorageType),
        rec::field("subtitle_type", &Episode::subtitleType),
        rec::field("subtitle_lang_1", &Episode::subtitleLang1),
        rec::field("subtitle_1", &Episode::subtitle1),
        rec::field("subtitle_lang_2", &Episode::subtitleLang2),
        rec::field("subtitle_2", &Episode::subtitle2),
        rec::field("subtitle_lang_3", &Episode::subtitleLang3),
        rec::field("subtitle_3", &Episode::subtitle3),
        rec::field("is_premium", &Episode::isPremium),
        rec::field("is_title", &Episode::isTitle),
        rec::field("is_download", &Episode::isDownload),
        rec::field("total_view", &Episode::totalView),
        rec::field("sortable", &Episode::sortable),
        rec::field("status", &Episode::status),
        rec::field("created_at", &Episode::createdAt),
        rec::field("updated_at", &Episode::updatedAt),
    };
};

// One item of a section. In "category", "language" and "channel" layouts it stands for a genre,
// a language or a channel.
struct Datum {
    // Identifies whatever the item stands for. In a "category" layout that is a genre, so look at
    // the section's layout before using this as a title's id.
    std::optional<qint64> id;
    std::optional<qint64> typeId;
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    std::optional<qint64> channelId;
    std::optional<qint64> producerId;
    // Text here, but the section's own categoryId is an integer, so matching an item against its
    // section takes a conversion. The language id differs in the same way.
    std::optional<QString> categoryId;
    std::optional<QString> languageId;
    std::optional<QString> castId;
    // A genre or language row has a name under this key as well, so the label can be read the same
    // way in those layouts.
    std::optional<QString> name;
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<QString> description;
    // Describes the item's own video. The episode below has a separate upload type, which goes
    // with the episode's streams.
    std::optional<QString> videoUploadType;
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> videoExtension;
    std::optional<qint64> videoDuration;
    std::optional<QString> trailerType;
    std::optional<QString> trailerUrl;
    std::optional<QString> subtitleType;
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle3;
    std::optional<QString> releaseDate;
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    std::optional<qint64> isDownload;
    std::optional<qint64> totalView;
    // The rent terms are spread over several optionals. A set flag does not ensure that price,
    // days and price id are present, so check each before use.
    std::optional<qint64> isRent;
    std::optional<qint64> price;
    std::optional<qint64> rentDay;
    std::optional<qint64> rentPriceId;
    std::optional<QString> androidProductPackage;
    std::optional<QString> iosProductPackage;
    std::optional<QString> webPriceId;
    // The item's own status, separate from the status of its section and from that of its episode.
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // From here to stopTime are values that the search rows do not have. Buying and renting are
    // held apart, in isBuy and rentBuy, as they are in PlayerModel.
    std::optional<qint64> isBuy;
    std::optional<qint64> rentBuy;
    std::optional<qint64> isBookmark;
    // An absent value and a held 0 differ here, but PlayerModel has a plain integer that starts at
    // 0, so that difference is lost when a player request is filled.
    std::optional<qint64> stopTime;
    std::optional<QString> categoryName;
    // The key under which a genre or language row has its picture. It is separate from thumbnail,
    // landscape and the portrait and landscape images, so a caller has to choose by layout.
    std::optional<QString> image;
    std::optional<QString> portraitImg;
    std::optional<QString> landscapeImg;
    // Holds at most one episode, by value, so copying an item copies the episode too. Check that
    // it is present before reading its members; even then each of those may be absent.
    std::optional<Episode> episode;
    // Storage types come in four here, for the item, trailer, video and subtitles, one more than
    // an episode has, as an episode has no trailer.
    std::optional<qint64> storageType;
    std::optional<qint64> sortOrder;
    std::optional<qint64> trailerStorageType;
    std::optional<qint64> videoStorageType;
    std::optional<qint64> subtitleStorageType;

    // An item with no episode and an item whose episode has every member absent are unequal,
    // because one optional is empty and the other is not.
    bool operator==(const Datum &) const = default;
    // A member without an entry here would still count in equality but take no part in JSON. The
    // "episode" entry is the one with a flag, rec::EmptyObjectWhenAbsent, as it is the one nested
    // object.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Datum::id),
        rec::field("type_id", &Datum::typeId),
        rec::field("video_type", &Datum::videoType),
        rec::field("sub_video_type", &Datum::subVideoType),
        rec::field("channel_id", &Datum::channelId),
        rec::field("producer_id", &Datum::producerId),
        rec::field("category_id", &Datum::categoryId),
        rec::field("language_id", &Datum::languageId),
        rec::field("cast_id", &Datum::castId),
        rec::field("name", &Datum::name),
        rec::field("thumbnail", &Datum::thumbnail),
        rec::field("landscape", &Datum::landscape),
        rec::field("description", &Datum::description),
        rec::field("video_upload_type", &Datum::videoUploadType),
        rec::field("video_320", &Datum::video320),
        rec::field("video_480", &Datum::video480),
        rec::field("video_720", &Datum::video720),
        rec::field("video_1080", &Datum::video1080),
        rec::field("video_extension", &Datum::videoExtension),
        rec::field("video_duration", &Datum::videoDuration),
        rec::field("trailer_type", &Datum::trailerType),
        rec::field("trailer_url", &Datum::trailerUrl),
        rec::field("subtitle_type", &Datum::subtitleType),
        rec::field("subtitle_lang_1", &Datum::subtitleLang1),
        rec::field("subtitle_1", &Datum::subtitle1),
        rec::field("subtitle_lang_2", &Datum::subtitleLang2),
        rec::field("subtitle_2", &Datum::subtitle2),
        rec::field("subtitle_lang_3", &Datum::subtitleLang3),
        rec::field("subtitle_3", &Datum::subtitle3),
        rec::field("release_date", &Datum::releaseDate),
        rec::field("is_premium", &Datum::isPremium),
        rec::field("is_title", &Datum::isTitle),
        rec::field("is_download", &Datum::isDownload),
        rec::field("total_view", &Datum::totalView),
        rec::field("is_rent", &Datum::isRent),
        rec::field("price", &Datum::price),
        rec::field("rent_day", &Datum::rentDay),
        rec::field("rent_price_id", &Datum::rentPriceId),
        rec::field("android_product_package", &Datum::androidProductPackage),
        rec::field("ios_product_package", &Datum::iosProductPackage),
        rec::field("web_price_id", &Datum::webPriceId),
        rec::field("status", &Datum::status),
        rec::field("created_at", &Datum::createdAt),
        rec::field("updated_at", &Datum::updatedAt),
        rec::field("is_buy", &Datum::isBuy),
        rec::field("rent_buy", &Datum::rentBuy),
        rec::field("is_bookmark", &Datum::isBookmark),
        rec::field("stop_time", &Datum::stopTime),
        rec::field("category_name", &Datum::categoryName),
        rec::field("image", &Datum::image),
        rec::field("portrait_img", &Datum::portraitImg),
        rec::field("landscape_img", &Datum::landscapeImg),
        rec::field("episode", &Datum::episode, rec::EmptyObjectWhenAbsent),
        rec::field("storage_type", &Datum::storageType),
        rec::field("sort_order", &Datum::sortOrder),
        rec::field("trailer_storage_type", &Datum::trailerStorageType),
        rec::field("video_storage_type", &Datum::videoStorageType),
        rec::field("subtitle_storage_type", &Datum::subtitleStorageType),
    };
};

// One home section. "category_id" and "language_id" are integers here, unlike in content items.
struct Result {
    // The id of the section itself, not of anything shown in it; the items have their own ids.
    std::optional<qint64> id;
    std::optional<qint64> sectionType;
    std::optional<qint64> isHomeScreen;
    // The section has type members of its own, and so has each item. Use the item's when opening
    // an item, as the section's describe the row.
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    std::optional<qint64> typeId;
    std::optional<QString> title;
    std::optional<QString> shortTitle;
    // Decides how an item is to be understood: with "category", "language" or "channel" the items
    // stand for genres, languages or channels instead of titles. It is optional, so code that
    // branches on it needs a case for an absent or unknown layout.
    std::optional<QString> screenLayout;
    // Compare with care: an integer 5 here corresponds to the text "5" in an item, and the two
    // types do not compare directly.
    std::optional<qint64> categoryId;
    std::optional<qint64> languageId;
    std::optional<qint64> channelId;
    // One text for what may be several ids. It is not split here, and the items themselves come in
    // the data list.
    std::optional<QString> contentIds;
    // The three ordering members and the filters after them are carried along as integers. Nothing
    // here sorts or filters the items by them.
    std::optional<qint64> orderByUpload;
    std::optional<qint64> orderByLike;
    std::optional<qint64> orderByView;
    std::optional<qint64> premiumVideo;
    std::optional<qint64> rentVideo;
    // A number sent with the section, independent of the list below. Use the size of the list as
    // the bound when walking the items.
    std::optional<qint64> noOfContent;
    // As with the other flags, an optional holding 0 is true in a condition, so compare the number
    // inside to decide on showing more.
    std::optional<qint64> viewAll;
    std::optional<qint64> isTitle;
    // Carried as data only; the order of sections on a page is the order of the envelope's list.
    std::optional<qint64> sortable;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // May be empty, and cannot show whether "data" was missing or had no items. The items are held
    // by value, so copying a section copies its list, while the scroll state below stays shared.
    QList<Datum> data;

    // Handed out fresh by the section-data holder for each section it receives; never read from or
    // written to JSON. Copies of a section share it, as the row they draw does.
    std::shared_ptr<ScrollController> scrollController;

    // The controller is compared by pointer, not by offset. A section equals its copy, as both
    // hold the same controller, even after scrolling. The same section received twice gets two
    // controllers and so compares unequal although all its data match. Before controllers are
    // handed out both pointers are null, and the data alone decide.
    bool operator==(const Result &) const = default;
    // The scroll controller is left out on purpose, which is what keeps it out of the JSON. After
    // a read it is therefore null until one is handed out, and must not be dereferenced before
    // that.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("section_type", &Result::sectionType),
        rec::field("is_home_screen", &Result::isHomeScreen),
        rec::field("video_type", &Result::videoType),
        rec::field("sub_video_type", &Result::subVideoType),
        rec::field("type_id", &Result::typeId),
        rec::field("title", &Result::title),
        rec::field("short_title", &Result::shortTitle),
        rec::field("screen_layout", &Result::screenLayout),
        rec::field("category_id", &Result::categoryId),
        rec::field("language_id", &Result::languageId),
        rec::field("channel_id", &Result::channelId),
        rec::field("content_ids", &Result::contentIds),
        rec::field("order_by_upload", &Result::orderByUpload),
        rec::field("order_by_like", &Result::orderByLike),
        rec::field("order_by_view", &Result::orderByView),
        rec::field("premium_video", &Result::premiumVideo),
        rec::field("rent_video", &Result::rentVideo),
        rec::field("no_of_content", &Result::noOfContent),
        rec::field("view_all", &Result::viewAll),
        rec::field("is_title", &Result::isTitle),
        rec::field("sortable", &Result::sortable),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("data", &Result::data),
    };
};

}  // namespace sectionlistmodel

using SectionListModel = PagedEnvelope<sectionlistmodel::Result>;

// These stand outside the namespace and name each type in full. All four levels are listed, nested
// ones included, to match sectionlistmodel.cpp; a further record type needs a line in both places.
REC_EXTERN(sectionlistmodel::Episode);
REC_EXTERN(sectionlistmodel::Datum);
REC_EXTERN(sectionlistmodel::Result);
REC_EXTERN(SectionListModel);
