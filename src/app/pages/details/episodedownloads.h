#pragma once
// The downloaded episodes of a show as the episode list sees them: whether an episode is stored
// complete, and its removal with the season and the show that are left without episodes.
#include <optional>

#include "utils/objectstore.h"

namespace episodedownloads {

// The viewer's three download boxes: titles, seasons, episodes.
struct Boxes {
    utils::Box titles;
    utils::Box seasons;
    utils::Box episodes;
};

// The boxes of the viewer signed in now; none when one of them is not open.
std::optional<Boxes> viewerBoxes();

// Whether the first record of the episode in `episodes` says it is stored complete.
bool isDownloaded(const utils::Box &episodes, qint64 episodeId, qint64 showId);

struct Removal {
    qint64 episodeId = 0;
    qint64 seasonId = 0;
    qint64 showId = 0;
    qint64 showVideoType = 0;
    qint64 typeId = 0;
};

// Removes the episode's records with the files they name (only inside the download folder), then
// the season's record when no episode of it is left, then the show's record with its own files
// when no season of it is left. A file that cannot be removed is logged and the records go all
// the same; folders stay, since other downloads share them.
void remove(const Boxes &boxes, const Removal &what);

}  // namespace episodedownloads
