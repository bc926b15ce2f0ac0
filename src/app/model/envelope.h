#pragma once
// The reply shapes every backend operation answers with: "status" and "message", plus a
// "result" list, a paged "result" list or one "result" record.
#include "core/record.h"

template <rec::Record R>
struct ListEnvelope {
    using Item = R;
    std::optional<qint64> status;
    std::optional<QString> message;
    QList<R> result;

    bool operator==(const ListEnvelope &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("status", &ListEnvelope::status),
        rec::field("message", &ListEnvelope::message),
        rec::field("result", &ListEnvelope::result),
    };
};

template <rec::Record R>
struct PagedEnvelope {
    using Item = R;
    std::optional<qint64> status;
    std::optional<QString> message;
    QList<R> result;
    std::optional<qint64> totalRows;
    std::optional<qint64> totalPage;
    std::optional<qint64> currentPage;
    std::optional<bool> morePage;

    bool operator==(const PagedEnvelope &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("status", &PagedEnvelope::status),
        rec::field("message", &PagedEnvelope::message),
        rec::field("result", &PagedEnvelope::result),
        rec::field("total_rows", &PagedEnvelope::totalRows),
        rec::field("total_page", &PagedEnvelope::totalPage),
        rec::field("current_page", &PagedEnvelope::currentPage),
        rec::field("more_page", &PagedEnvelope::morePage),
    };
};

// One nested "result" record; `Opts` carries the envelope's rule for a missing one
// (rec::Required where the reply is unusable without it).
template <rec::Record R, unsigned Opts = rec::None>
struct ObjectEnvelope {
    using Item = R;
    std::optional<qint64> status;
    std::optional<QString> message;
    std::optional<R> result;

    bool operator==(const ObjectEnvelope &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("status", &ObjectEnvelope::status),
        rec::field("message", &ObjectEnvelope::message),
        rec::field("result", &ObjectEnvelope::result, Opts),
    };
};

// The backend's "success" status.
inline constexpr qint64 kStatusOk = 200;

template <class E>
bool isOk(const E &envelope) {
    return envelope.status && *envelope.status == kStatusOk;
}
