/*
 * Describes a genre row and the reply that lists such rows. The reply is a struct of its own
 * instead of one of the shared envelopes, so a change made to those envelopes does not reach it.
 */
#pragma once
// Reply of "get_category": the genres.
#include "model/envelope.h"

namespace genresmodel {

// langaugemodel uses this same struct for language rows, so a key or type changed here changes the
// language reply as well.
struct Result {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<qint64> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("name", &Result::name),
        rec::field("image", &Result::image),
        rec::field("status", &Result::status),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
    };
};

}  // namespace genresmodel

// The genres reply carries "code" before the usual keys.
struct GenresModel {
    using Item = genresmodel::Result;
    std::optional<qint64> code;
    // The status of the reply as a whole; each genre in the list has a separate status.
    std::optional<qint64> status;
    std::optional<QString> message;
    // A plain list, not an optional, so it cannot record that "result" was missing as opposed to
    // empty.
    QList<genresmodel::Result> result;

    bool operator==(const GenresModel &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("code", &GenresModel::code),
        rec::field("status", &GenresModel::status),
        rec::field("message", &GenresModel::message),
        rec::field("result", &GenresModel::result),
    };
};

REC_EXTERN(genresmodel::Result);
REC_EXTERN(GenresModel);
