#pragma once
// Downloads of a movie and of an episode: the video (320 quality) and pictures into the download
// folder, a fresh key, and the records in the viewer's boxes, with the download holder told how far
// the video transfer has come. One download runs at a time: the callers refuse to start while the
// holder names a running one.
#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

#include "model/contentdetailmodel.h"
#include "model/episodebyseasonmodel.h"

namespace downloads {

// Percent of a transfer, halves rounded up; nothing when the total is unknown (-1) or 0.
std::optional<int> transferPercent(qint64 received, qint64 total);

}  // namespace downloads

// `context` is the calling page: toasts that need the page are shown only while it is. A box of
// the viewer that is not open fails the returned task (after the holder is cleared).
QCoro::Task<> prepareVideoDownload(QObject *context, contentdetailmodel::Result item);
QCoro::Task<> prepareShowDownload(QObject *context, std::optional<contentdetailmodel::Result> show,
                                  episodebyseasonmodel::Result episode, int episodePosition, int seasonPosition);
