#pragma once
// What the two downloads pages share: the session's boxes, the deletion of a download's own files
// and the texts of a row.
#include <QString>
#include <QStringList>
#include <optional>

#include "downloads/downloadrecords.h"
#include "model/playermodel.h"
#include "utils/objectstore.h"

namespace downloadpages {

struct SessionBoxes {
    utils::Box titles;
    utils::Box seasons;
    utils::Box episodes;
};

// The three download boxes of the session as it is now, looked up without opening them; nothing
// when one of them is not open.
std::optional<SessionBoxes> sessionBoxes();

// Deletes those of `paths` that exist, in order, through the download folder's guard, so a record
// naming a file outside the download folder never deletes it. A failure ends the deletions and is
// logged under `logName`.
void deleteFiles(const QStringList &paths, const char *logName);

// A title is a show when either of its types is 2; an absent type counts as 0.
bool isShow(std::optional<qint64> videoType, std::optional<qint64> subVideoType);

// The year of a stored release date ("2021-04-09", with or without a time): "2021". A text that
// is no date shows its leading four-digit year when it has one, otherwise nothing.
QString releaseYear(const std::optional<QString> &stored);

// The whole number a stored episode type reads as: a JSON integer, or a text of one.
std::optional<qint64> wholeNumber(const std::optional<rec::AnyJson> &value);

// The offline-play request of a downloaded movie, and the request of its trailer.
PlayerModel moviePlayRequest(const downloads::DownloadItem &item);
PlayerModel trailerRequest(const downloads::DownloadItem &item);
// The offline-play request of a downloaded episode; nothing when its types are not whole numbers.
std::optional<PlayerModel> episodePlayRequest(const downloads::EpisodeItem &item);

}  // namespace downloadpages
