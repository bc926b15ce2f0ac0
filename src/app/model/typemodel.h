#pragma once
// The tabs of the rent store, built by the client (no reply carries them).
#include "core/record.h"

namespace typemodel {

struct Result {
    qint64 id = 0;  // 1, 2, ... in building order
    std::optional<QString> name;
    std::optional<qint64> type;  // 1 video, 2 show
    qint64 isHome = 0;

    bool operator==(const Result &) const = default;
    rec::Json toJson() const;
};

}  // namespace typemodel
