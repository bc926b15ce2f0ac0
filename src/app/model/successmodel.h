/*
 * Holds the two keys of a write reply as optionals, so a caller must settle what a missing status
 * means before comparing it.
 */
#pragma once
#include "core/record.h"

// The status-and-message reply of the write operations.
struct SuccessModel {
    std::optional<qint64> status;
    std::optional<QString> message;

    bool operator==(const SuccessModel &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("status", &SuccessModel::status),
        rec::field("message", &SuccessModel::message),
    };
};

REC_EXTERN(SuccessModel);
