/*
 * Defines the episode record and, in place of PagedEnvelope, an envelope with the same keys but an
 * optional list. isOk still works on it, because it needs only a status member, yet a status of
 * 200 says nothing about the list. A reader therefore checks the status, then that result is set,
 * and then whether it has items. The Item alias matches the shared envelopes, so a template can
 * get the record type from this one in the same way.
 */
#pragma once
// Reply of "get_video_by_season_id": one page of the episodes of one season of a show.
#include "model/envelope.h"

namespace episodebyseasonmodel {

// An episode of a show.
struct Result {
    std::optional<qint64> id;
    std::optional<qint64> showId;
    std::optional<qint64> seasonId;
    std::optional<QString> name;
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<QString> description;
    std::optional<QString> videoUploadType;
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> videoExtension;
    std::optional<qint64> videoDuration;
    // Unset and 0 are distinct, so an episode without a stored position can be told from one
    // stopped at 0.
    std::optional<qint64> stopTime;
    std::optional<QString> subtitleType;
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle3;
    std::optional<qint64> isPremium;
    std::optional<qint64> isTitle;
    std::optional<qint64> isDownload;
    std::optional<qint64> totalView;
    // Stored as a number, not a bool, under the key sortable; the short-series episodes and the
    // seasons of a title use sort_order instead.
    std::optional<qint64> sortable;
    // Belongs to the episode; the reply's status is the one in EpisodeBySeasonModel, and that is
    // the one to pass through isOk.
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> isBuy;
    std::optional<qint64> isRent;
    std::optional<qint64> rentBuy;

    bool operator==(const Result &) const = default;
    // Keys and members are matched only by these lines. Swapping two pointers of the same type,
    // such as video480 and video720, would still compile and silently exchange the values.
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("show_id", &Result::showId),
        rec::field("season_id", &Result::seasonId),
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
        rec::field("stop_time", &Result::stopTime),
        rec::field("subtitle_type", &Result::subtitleType),
        rec::field("subtitle_lang_1", &Result::subtitleLang1),
        rec::field("subtitle_1", &Result::subtitle1),
        rec::field("subtitle_lang_2", &Result::subtitleLang2),
        rec::field("subtitle_2", &Result::subtitle2),
        rec::field("subtitle_lang_3", &Result::subtitleLang3),
        rec::field("subtitle_3", &Result::subtitle3),
        rec::field("is_premium", &Result::isPremium),
        rec::field("is_title", &Result::isTitle),
        rec::field("is_download", &Result::isDownload),
        rec::field("total_view", &Result::totalView),
        rec::field("sortable", &Result::sortable),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_buy", &Result::isBuy),
        rec::field("is_rent", &Result::isRent),
        rec::field("rent_buy", &Result::rentBuy),
    };
};

}  // namespace episodebyseasonmodel

// Unlike the other paged replies, a missing or null "result" stays absent (and is written as null).
struct EpisodeBySeasonModel {
    using Item = episodebyseasonmodel::Result;
    std::optional<qint64> status;
    std::optional<QString> message;
    // Has three states: unset, an empty list and a filled list. Code written for PagedEnvelope
    // uses result directly as a list, so it has to test and dereference here first.
    std::optional<QList<episodebyseasonmodel::Result>> result;
    std::optional<qint64> totalRows;
    std::optional<qint64> totalPage;
    std::optional<qint64> currentPage;
    // A plain if on this member passes even for a stored false, because it only asks whether a
    // value is set. Use value_or(false) to decide whether to load another page.
    std::optional<bool> morePage;

    // Keeps unset apart from empty: a reply with no result is unequal to one whose result is an
    // empty list.
    bool operator==(const EpisodeBySeasonModel &) const = default;
    // Repeats the seven keys of PagedEnvelope, so a key changed there must be changed here too.
    static constexpr auto fields = std::tuple{
        rec::field("status", &EpisodeBySeasonModel::status),
        rec::field("message", &EpisodeBySeasonModel::message),
        rec::field("result", &EpisodeBySeasonModel::result),
        rec::field("total_rows", &EpisodeBySeasonModel::totalRows),
        rec::field("total_page", &EpisodeBySeasonModel::totalPage),
        rec::field("current_page", &EpisodeBySeasonModel::currentPage),
        rec::field("more_page", &EpisodeBySeasonModel::morePage),
    };
};

REC_EXTERN(episodebyseasonmodel::Result);
REC_EXTERN(EpisodeBySeasonModel);
