/*
 * Looks up and removes downloaded episodes in the viewer's three boxes. Removal works from the
 * bottom up: the episode's records go first, then the season if no stored episode refers to it,
 * then the show if no season does. Each step reads its box after the previous step has changed it,
 * so the order must stay.
 */
#include "pages/details/episodedownloads.h"

#include <QStringList>
#include <exception>

#include "core/trace.h"
#include "downloads/downloadfiles.h"
#include "downloads/downloadrecords.h"
#include "utils/sessionutils.h"

namespace episodedownloads {

namespace {

qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// Each file on its own: one that cannot go leaves the others to go.
void deleteFiles(const QStringList &paths, const char *logName) {
    for (const QString &path : paths) {
        if (path.isEmpty()) continue;
        try {
            downloads::removeDownloadedFile(path);
        } catch (const std::exception &e) {
            TRACE(logName, QString::fromUtf8(e.what()));
        }
    }
}

// An emptied box is also cleared, after each of the three steps.
void clearWhenEmpty(const utils::Box &box) {
    if (box.count() == 0) box.clear();
}

}  // namespace

std::optional<Boxes> viewerBoxes() {
    // The names come in a fixed order: titles, seasons, episodes.
    const QStringList names = Utils::hiveBoxNames();
    const utils::ObjectStore &store = utils::ObjectStore::instance();
    // One closed box is enough to give none, so callers never work with a partial set.
    for (const QString &name : names)
        if (!store.isBoxOpen(name)) return std::nullopt;
    return Boxes{store.box(names.at(0)), store.box(names.at(1)), store.box(names.at(2))};
}

bool isDownloaded(const utils::Box &episodes, qint64 episodeId, qint64 showId) {
    // Episode and show id must both match, and the first match decides; a later duplicate is not
    // looked at.
    for (const downloads::EpisodeItem &item : downloads::episodes(episodes))
        if (num(item.id) == episodeId && num(item.showId) == showId) return num(item.isDownload) == 1;
    return false;
}

void remove(const Boxes &boxes, const Removal &what) {
    // Goes on after a match, so duplicate records of the episode go too.
    for (const downloads::EpisodeItem &item : downloads::episodes(boxes.episodes)) {
        if (num(item.id) != what.episodeId || num(item.showId) != what.showId) continue;
        if (!text(item.savedFile).isEmpty())
            deleteFiles({text(item.savedFile), text(item.thumbnail), text(item.landscape)},
                        "Episode DeleteFile Exception ==> ");
        // A record without a key cannot be addressed in the box and is left.
        if (item.storedAt.key) boxes.episodes.remove(*item.storedAt.key);
    }
    clearWhenEmpty(boxes.episodes);

    // If episodes 1 and 2 of a season are stored, removing 1 finds 2 here and keeps the season,
    // and through it the show. Removing 2 afterwards takes both.
    bool seasonLeft = false;
    for (const downloads::EpisodeItem &item : downloads::episodes(boxes.episodes))
        seasonLeft = seasonLeft || (num(item.showId) == what.showId && num(item.sessionId) == what.seasonId);
    if (!seasonLeft) {
        for (const downloads::SessionItem &season : downloads::seasons(boxes.seasons))
            if (num(season.id) == what.seasonId && num(season.showId) == what.showId && season.storedAt.key)
                boxes.seasons.remove(*season.storedAt.key);
    }
    clearWhenEmpty(boxes.seasons);

    bool showLeft = false;
    for (const downloads::SessionItem &season : downloads::seasons(boxes.seasons))
        showLeft = showLeft || num(season.showId) == what.showId;
    if (!showLeft) {
        for (const downloads::DownloadItem &title : downloads::titles(boxes.titles)) {
            // A title must match in id, video type and type id, so a film that shares the show's
            // id stays.
            if (num(title.id) != what.showId || num(title.videoType) != what.showVideoType ||
                num(title.typeId) != what.typeId)
                continue;
            if (title.storedAt.key) boxes.titles.remove(*title.storedAt.key);
            // The show's pictures belong to its record alone: they go with it.
            deleteFiles({text(title.savedFile), text(title.thumbnailImg), text(title.landscapeImg)},
                        "Video DeleteFile Exception ==> ");
        }
    }
    clearWhenEmpty(boxes.titles);
}

}  // namespace episodedownloads
