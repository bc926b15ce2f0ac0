#pragma once
#include <QtQml/qqml.h>
#include <optional>

#include "provider/detailholder.h"

// The open video's detail record, its first page of related titles and the reply of the last
// like or watchlist change; also removes the video's download record.
class VideoDetailsProvider : public DetailHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit VideoDetailsProvider(QObject *parent);
    static VideoDetailsProvider *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void setLikeDislike(qint64 subVideoType, qint64 videoId, qint64 videoType);
    // `context` is the calling page.
    Q_INVOKABLE void setBookMark(QObject *context, qint64 videoType, qint64 subVideoType, qint64 videoId);
    // Removes the video's record from the viewer's download box, with its files inside the
    // download folder; the "download_remove_success" snack bar shows when a record was removed
    // and the page is still shown. Throws utils::StoreError when the box is not open.
    void addRemoveDownload(QObject *context, std::optional<qint64> videoId, std::optional<qint64> videoType,
                           std::optional<qint64> subVideoType);
    // Empties the like/watchlist reply only: the detail and its ids stay, so reopening the same
    // title serves the held detail.
    void clearProvider();
};
