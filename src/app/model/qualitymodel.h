#pragma once
#include <QString>

// One entry of the quality list offered by the player ("320p" ... "1080p" and its stream).
struct QualityModel {
    QString label;
    QString url;
    bool operator==(const QualityModel &) const = default;
};
