#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

#include "model/contentdetailmodel.h"
#include "model/episodebyseasonmodel.h"
#include "model/playermodel.h"
#include "utils/inflightguard.h"

// The episode list of the show page: the selected season's episodes page after page, a tap that
// plays one, and each row's download control with its sheet and the removal of a downloaded
// episode. The episodes live in the episode holder; the list keeps the show holder's copy current,
// from which that holder finds the episode to resume.
class EpisodeBySeasonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 videoId MEMBER m_videoId NOTIFY argumentsChanged)
    Q_PROPERTY(qint64 typeId MEMBER m_typeId NOTIFY argumentsChanged)
    Q_PROPERTY(int seasonPos MEMBER m_seasonPos NOTIFY argumentsChanged)
    // [{id, name}] of the show's seasons.
    Q_PROPERTY(QVariantList seasonList MEMBER m_seasonList NOTIFY argumentsChanged)
    // The five placeholder rows while a first page loads.
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY changed)
    // One placeholder row below the rows while a further page loads.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool viewMoreShown READ viewMoreShown NOTIFY changed)
    // Per row of the episode holder's list: {durationText, progress (-1: no bar), premium}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Per row: {shown, kind ("progress", "complete", "download"), percent}.
    Q_PROPERTY(QVariantList downloads READ downloads NOTIFY downloadsChanged)
public:
    explicit EpisodeBySeasonState(QObject *parent = nullptr);

    bool placeholderShown() const;
    bool loadingMore() const;
    bool viewMoreShown() const;
    QVariantList rows() const;
    QVariantList downloads() const;

    // The viewer's right to download the episode, and whether its file can be downloaded.
    static bool entitled(const episodebyseasonmodel::Result &episode, const contentdetailmodel::Result &show);
    static bool downloadable(const episodebyseasonmodel::Result &episode);

    // After the first frame: the first page of the selected season.
    Q_INVOKABLE void start();
    // The "view_more" block: the next page.
    Q_INVOKABLE void viewMore();
    // A tap on the row at `row`.
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE void tapDownload(int row);

    // The page after the last one loaded (the first when none is), handed to the show holder.
    QCoro::Task<> getAllEpisode();
    QCoro::Task<> openPlayer(int position, QList<episodebyseasonmodel::Result> episodes);
    QCoro::Task<> downloadTap(int row);
    // Removes the row's downloaded episode, then its season and show when left empty.
    void deleteFromDownloads(int row);

signals:
    void argumentsChanged();
    void changed();
    void downloadsChanged();
    // The player's comments button: the show page opens its comments.
    void commentsRequested();
    // The sign-in a row opened has closed, the viewer back on the show page: the page reads the
    // show and its episodes again (the viewer's purchases decide the download controls).
    void signInClosed();

private:
    qint64 selectedSeasonId() const;
    bool shown() const;
    // Sign-in over the show page, which the viewer comes back to.
    QCoro::Task<> signIn();
    void checkAndDownload(int row);
    QCoro::Task<> downloadSheet(int row);
    QCoro::Task<> playTask(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass);
    // The loaded pages again, after a play that may have moved their stop times.
    QCoro::Task<> refreshLoaded();

    qint64 m_videoId = 0;
    qint64 m_typeId = 0;
    int m_seasonPos = 0;
    QVariantList m_seasonList;
    InFlightGuard m_playGuard;
};
