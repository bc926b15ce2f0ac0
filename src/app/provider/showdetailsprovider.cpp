/*
 * Tracks which episode of the selected season to resume. A new episode list, changed stop times or
 * a season change each set the index to -1 and search again, while setCurrentEpiPos overrides the
 * result until the next search. Likes and bookmarks are passed on to the base class.
 */
#include "provider/showdetailsprovider.h"

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/paging.h"
#include "provider/keptplacesover.h"

ShowDetailsProvider::ShowDetailsProvider(QObject *parent) : DetailHolder(parent) {
    layKeptPlacesOver(this, [this] {
        // When no stop time was applied the index stays, including one chosen through
        // setCurrentEpiPos; otherwise that choice gives way to a new search.
        if (!KeptPlaces::instance().applyTo(m_episodeList)) return false;
        // The episode to resume follows the stop times.
        m_currentEpiPos = -1;
        getLastWatchedEpisode();
        return true;
    });
}

ShowDetailsProvider *ShowDetailsProvider::create(QQmlEngine *, QJSEngine *) { return Holders::showDetails(); }

int ShowDetailsProvider::mCurrentEpiPos() const {
    // setCurrentEpiPos stores its value unchecked, so the range is tested on reading: with 3
    // episodes, a stored 2 reads as 2 and a stored 5 as -1.
    return m_currentEpiPos >= 0 && m_currentEpiPos < m_episodeList.size() ? m_currentEpiPos : -1;
}

void ShowDetailsProvider::setLikeDislike(qint64 subVideoType, qint64 videoId, qint64 videoType) {
    // The id and the type change places here. All three are qint64, so the compiler would not
    // notice a wrong order.
    toggleLike(subVideoType, videoType, videoId);
}

QCoro::Task<> ShowDetailsProvider::addRemoveLike(qint64 subVideoType, qint64 videoType, qint64 videoId) {
    co_await likeReply(subVideoType, videoType, videoId);
}

void ShowDetailsProvider::setBookMark(QObject *context, qint64 subVideoType, qint64 videoType, qint64 videoId) {
    Q_UNUSED(context);
    m_loading = false;
    toggleBookmark(subVideoType, videoType, videoId);
}

void ShowDetailsProvider::setEpisodeBySeason(const QList<episodebyseasonmodel::Result> &episodes) {
    m_episodeList = episodes;
    // Episodes without an id share the key 0 and so count as duplicates of one another.
    paging::dedupe(m_episodeList,
                   [](const episodebyseasonmodel::Result &e) { return QString::number(e.id.value_or(0)); });
    // Computed afresh over this list: an index left from another season's list means nothing here.
    m_currentEpiPos = -1;
    getLastWatchedEpisode();
    notifyListeners();
}

// Callers set the index to -1 first, since a list with no started episode would otherwise keep the
// old one. For stop/duration pairs 0/900, 600/600 and 300/1200, the first is skipped, the second
// sets 0 and the third returns 2; without the third the result is 0.
void ShowDetailsProvider::getLastWatchedEpisode() {
    for (int i = 0; i < m_episodeList.size(); ++i) {
        const episodebyseasonmodel::Result &episode = m_episodeList.at(i);
        const qint64 stop = episode.stopTime.value_or(0);
        if (stop <= 0 || !episode.videoDuration) continue;
        const qint64 duration = *episode.videoDuration;
        if (duration > 0 && duration != stop && stop < duration) {
            m_currentEpiPos = i;
            return;
        }
        // Watched to its end, or without a length: start from the first episode unless a later
        // one was left part-way.
        m_currentEpiPos = 0;
    }
    if (!m_episodeList.isEmpty() && m_currentEpiPos == -1) m_currentEpiPos = 0;
}

void ShowDetailsProvider::setSeasonPosition(int position) {
    m_currentEpiPos = -1;
    // Compared with the old position, so this has to come before m_seasonPos is assigned. The
    // emptied list makes the search below leave -1.
    if (position != m_seasonPos) m_episodeList = QList<episodebyseasonmodel::Result>();
    getLastWatchedEpisode();
    m_seasonPos = position;
    notifyListeners();
}

void ShowDetailsProvider::setCurrentEpiPos(int position) {
    m_currentEpiPos = position;
    notifyListeners();
}

void ShowDetailsProvider::clearProvider() {
    m_loading = false;
    m_episodeList = QList<episodebyseasonmodel::Result>();
    m_successModel = SuccessModel();
    m_seasonPos = 0;
    m_currentEpiPos = -1;
}
