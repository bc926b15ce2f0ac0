/*
 * Stores what the pages draw about the current download: the setters store a value and notify,
 * while clearProvider resets silently. The id alone decides busy(), so a reset is refused until
 * setCurrentDownload is given null or 0.
 */
#include "provider/videodownloadprovider.h"

#include "provider/holders.h"

VideoDownloadProvider::VideoDownloadProvider(QObject *parent) : Holder(parent) {}

VideoDownloadProvider *VideoDownloadProvider::create(QQmlEngine *, QJSEngine *) { return Holders::videoDownload(); }

void VideoDownloadProvider::setDownloadProgress(int progress) {
    // A progress of 0 already counts as running, while -1 lowers the flag and stays as the stored
    // progress. The id is not touched, so busy() can still be true after -1.
    m_isDownloading = progress != -1;
    m_downloadProgress = progress;
    notifyListeners();
}

void VideoDownloadProvider::setCurrentDownload(std::optional<qint64> id) {
    m_currentDownloadId = id;
    notifyListeners();
}

void VideoDownloadProvider::setLoading() {
    m_isDownloading = false;
    notifyListeners();
}

void VideoDownloadProvider::setSelectedSeason(int position) {
    m_selectedSeason = position;
    notifyListeners();
}

void VideoDownloadProvider::clearProvider() {
    // A running download keeps its place until it ends: a page closing meanwhile must not let a
    // second one start beside it.
    if (busy()) return;
    m_downloadProgress = 0;
    m_currentDownloadId.reset();
    m_isDownloading = false;
}

QVariant VideoDownloadProvider::currentDownloadIdValue() const {
    return m_currentDownloadId ? QVariant(*m_currentDownloadId) : QVariant();
}

QVariant VideoDownloadProvider::selectedSeasonValue() const {
    return m_selectedSeason ? QVariant(*m_selectedSeason) : QVariant();
}
