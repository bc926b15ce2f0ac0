#pragma once
#include <QString>

// One entry of the subtitle list offered by the player (a language label and its file).
struct SubTitleModel {
    QString label;
    QString url;
    bool operator==(const SubTitleModel &) const = default;
};
