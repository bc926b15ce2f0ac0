#pragma once
#include <QVariant>
#include <QtQml/qqml.h>
#include <optional>

#include "provider/holder.h"

// Which download is being prepared and how far its video transfer has come. The detail pages draw
// the progress ring of the title or episode named here and refuse a second download while one
// runs; the downloaded-episodes page keeps its chosen season here.
class VideoDownloadProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Percent of the running transfer, 0 to 100; -1 once a download has ended.
    Q_PROPERTY(int downloadProgress READ downloadProgress NOTIFY changed)
    // The movie or episode id, or null while no download runs.
    Q_PROPERTY(QVariant currentDownloadId READ currentDownloadIdValue NOTIFY changed)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY changed)
    Q_PROPERTY(QVariant selectedSeason READ selectedSeasonValue NOTIFY changed)
    // True while a download is being prepared (an id other than none or 0 is set).
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    explicit VideoDownloadProvider(QObject *parent);
    static VideoDownloadProvider *create(QQmlEngine *, QJSEngine *);

    int downloadProgress() const { return m_downloadProgress; }
    std::optional<qint64> currentDownloadId() const { return m_currentDownloadId; }
    bool isDownloading() const { return m_isDownloading; }
    std::optional<qint64> selectedSeason() const { return m_selectedSeason; }
    bool busy() const { return m_currentDownloadId.value_or(0) != 0; }

    // -1 ends the transfer and lowers isDownloading; any other value raises it.
    void setDownloadProgress(int progress);
    void setCurrentDownload(std::optional<qint64> id);
    // Lowers isDownloading only.
    Q_INVOKABLE void setLoading();
    Q_INVOKABLE void setSelectedSeason(int position);
    // Back to the initial values without telling anyone; the next change tells all at once. While
    // a download runs (busy) nothing changes: the download ends itself.
    Q_INVOKABLE void clearProvider();

private:
    QVariant currentDownloadIdValue() const;
    QVariant selectedSeasonValue() const;

    int m_downloadProgress = 0;
    std::optional<qint64> m_currentDownloadId;
    bool m_isDownloading = false;
    std::optional<qint64> m_selectedSeason;
};
