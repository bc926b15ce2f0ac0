#pragma once
// The request of the share dialog.
#include "core/record.h"

struct ShareModel {
    QString newpage;  // first path word of the share link: "details", "clips" or "episodes"
    QString videotitle;
    qint64 videoid = 0;
    qint64 videotype = 0;
    qint64 subvideotype = 0;  // 0 for a short clip
    qint64 typeid_ = 0;  // "typeid" (the plain name is a C++ keyword)

    bool operator==(const ShareModel &) const = default;
    rec::Json toJson() const;
};
