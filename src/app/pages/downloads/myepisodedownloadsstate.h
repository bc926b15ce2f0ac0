#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

#include "downloads/downloadrecords.h"

#include "provider/videodownloadprovider.h"

// The downloaded episodes of one show, season by season, read from the session's boxes. The
// chosen season is kept by the download holder, so it outlives the page.
class MyEpisodeDownloadsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The show, from its title record.
    Q_PROPERTY(qint64 videoId MEMBER m_videoId NOTIFY argumentsChanged)
    Q_PROPERTY(qint64 videoType MEMBER m_videoType NOTIFY argumentsChanged)
    Q_PROPERTY(qint64 subVideoType MEMBER m_subVideoType NOTIFY argumentsChanged)
    Q_PROPERTY(qint64 typeId MEMBER m_typeId NOTIFY argumentsChanged)
    // The season names as loaded ("-" for a season without one).
    Q_PROPERTY(QStringList seasons READ seasons NOTIFY changed)
    // The holder's chosen season; -1 when none is chosen.
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY changed)
    // While a download runs the list area shows the placeholder.
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    // One map per episode of the chosen season: name, picture, duration, premium, rent.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit MyEpisodeDownloadsState(QObject *parent = nullptr);
    // Clears the holder's download progress; the chosen season stays.
    ~MyEpisodeDownloadsState() override;

    QStringList seasons() const;
    int selectedSeason() const;
    bool downloading() const;
    QVariantList rows() const;

    const std::optional<QList<downloads::SessionItem>> &mySeasonList() const { return m_mySeasonList; }
    const std::optional<QList<downloads::EpisodeItem>> &myEpisodeList() const { return m_myEpisodeList; }

    // Loads the seasons and the first season's episodes after the page's first frame.
    Q_INVOKABLE void start();
    void getData();
    // A tap on the tab of season `index`.
    Q_INVOKABLE void selectSeason(int index);
    void getEpisodeBySeason(int index, std::optional<qint64> seasonId);
    Q_INVOKABLE void openPlayer(int position);
    Q_INVOKABLE void openMore(int position);
    // An entry of the more sheet `sheet` (an item of it) for the episode at `position`.
    Q_INVOKABLE void sheetChose(QObject *sheet, int position, const QString &entry);
    // Deletes the episode at `position` with its files, then the season and the show when
    // nothing of them is left; true when done with the page still shown.
    bool deleteFromDownloads(int position);

signals:
    void changed();
    void argumentsChanged();

private:
    QList<downloads::EpisodeItem> episodesOf(const utils::Box &episodes, std::optional<qint64> seasonId) const;
    const downloads::EpisodeItem *at(int position) const;

    QPointer<VideoDownloadProvider> m_downloadProvider;
    qint64 m_videoId = 0;
    qint64 m_videoType = 0;
    qint64 m_subVideoType = 0;
    qint64 m_typeId = 0;
    std::optional<QList<downloads::SessionItem>> m_mySeasonList;
    std::optional<QList<downloads::EpisodeItem>> m_myEpisodeList;
};
