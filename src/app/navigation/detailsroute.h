#pragma once
// Which page shows a title and which holder that page reads, by the title's video type and
// sub-video type: one table for every way a title is opened (the navigation routines, deep
// links, notification taps).
#include <QString>
#include <QVariantMap>
#include <optional>

namespace Utils {

struct DetailsRoute {
    enum class Holder { VideoDetails, ShowDetails, Clips };

    QString page;            // "ContentVideoDetails", "ContentShowDetails" or "Clips"
    Holder holder;
    QVariantMap arguments;   // the page's arguments by name

    // Raises the loading flag of the holder the page reads, so that the page opens in its
    // loading state. Notifies the holder's observers.
    void raiseHolderLoading() const;

    bool operator==(const DetailsRoute &) const = default;
};

// The details page of a title; absent for types that have none:
//   video type 1            -> ContentVideoDetails (videoId, subVideoType, videoType, typeId)
//   video type 2            -> ContentShowDetails  (same arguments)
//   video type 5, 6 or 7    -> by sub-video type: 1 the video page, 2 the show page, else none
//   video type 8            -> Clips (clipId = videoId, fromPage "")
//   any other video type    -> none
std::optional<DetailsRoute> detailsRoute(qint64 videoType, qint64 subVideoType, qint64 videoId,
                                         qint64 typeId);

}  // namespace Utils
