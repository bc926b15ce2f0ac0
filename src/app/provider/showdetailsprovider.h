#pragma once
#include <QtQml/qqml.h>

#include "model/episodebyseasonmodel.h"
#include "provider/detailholder.h"

// The open show's detail record (with its seasons), related titles, the selected season, and
// the episode to resume, found in this holder's copy of the season's episodes.
class ShowDetailsProvider : public DetailHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int seasonPos READ seasonPos NOTIFY changed)
    Q_PROPERTY(int mCurrentEpiPos READ mCurrentEpiPos NOTIFY changed)
public:
    explicit ShowDetailsProvider(QObject *parent);
    static ShowDetailsProvider *create(QQmlEngine *, QJSEngine *);

    int seasonPos() const { return m_seasonPos; }
    // The index of the episode to resume in the episodes last handed to setEpisodeBySeason;
    // -1 when there is none or the index names no episode of that list.
    int mCurrentEpiPos() const;
    const QList<episodebyseasonmodel::Result> &episodeList() const { return m_episodeList; }

    Q_INVOKABLE void setLikeDislike(qint64 subVideoType, qint64 videoId, qint64 videoType);
    // The like request alone; its reply is held without notifying.
    QCoro::Task<> addRemoveLike(qint64 subVideoType, qint64 videoType, qint64 videoId);
    Q_INVOKABLE void setBookMark(QObject *context, qint64 subVideoType, qint64 videoType, qint64 videoId);

    // Keeps a copy of a season's episodes, one per id, and finds in it the episode to resume.
    void setEpisodeBySeason(const QList<episodebyseasonmodel::Result> &episodes);
    // The first episode stopped part-way; else 0 when the list is not empty; else -1.
    void getLastWatchedEpisode();
    // A change of season forgets the copy of the previous season's episodes, so the index stays
    // -1 until the new season's episodes arrive; the same season is computed again.
    Q_INVOKABLE void setSeasonPosition(int position);
    // The page's own choice of the episode to resume; notifies.
    Q_INVOKABLE void setCurrentEpiPos(int position);
    void clearProvider();

private:
    QList<episodebyseasonmodel::Result> m_episodeList;
    int m_seasonPos = 0;
    int m_currentEpiPos = -1;
};
