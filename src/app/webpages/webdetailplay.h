#pragma once
// The play requests of the browser-layout detail pages. They differ from the desktop pages'
// (pages/details/detailplayrequest.h): the player gets the sources as the details give them
// (no embed search, no trailer id turned into an address), and the show page plays a trailer
// without an episode only while no episode is loaded at all.
#include <QList>
#include <QString>

#include "model/contentdetailmodel.h"
#include "model/episodebyseasonmodel.h"
#include "pages/details/detailplayrequest.h"

namespace webdetailplay {

// The video page: `playType` is "Video", "startOver" or "Trailer".
detailplay::Plan videoPlan(const contentdetailmodel::Result &title, const QString &playType);

// The show page: `episodes` are the loaded episodes of the selected season, `position` the
// episode to resume (-1 while unknown), `playType` "Show", "startOver" or "Trailer".
//  - nothing loaded: a trailer plays the show's own; anything else reports "episode_not_found";
//  - episodes loaded but `position` outside them: nothing plays and nothing is reported
//    (`playable` false with an empty `missingKey`);
//  - otherwise the episode at `position` (or, for "Trailer", the show's trailer).
// `needsGate` tells whether the access gate runs first.
struct ShowPlan {
    detailplay::Plan plan;
    bool needsGate = false;
};
ShowPlan showPlan(const contentdetailmodel::Result &show, const QList<episodebyseasonmodel::Result> &episodes,
                  int position, const QString &playType, const detailplay::PageIds &page);

}  // namespace webdetailplay
