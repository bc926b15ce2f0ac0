#pragma once
#include <QCoro/QCoroTask>
#include <QtQml/qqml.h>

#include "model/episodebyseasonmodel.h"
#include "pages/details/detailpagestate.h"

// The show detail page: the show with its trailer, information, seasons, cast, director and
// related titles. The episodes of the selected season live in the episode holder.
class ContentShowDetailsState : public DetailPageState {
    Q_OBJECT
    QML_ELEMENT
    // {id, name} of each season of the show; live.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY lowerChanged)
    Q_PROPERTY(int seasonPos READ seasonPos NOTIFY lowerChanged)
public:
    explicit ContentShowDetailsState(QObject *parent = nullptr);
    // Closing clears the download, show and episode holders, every time.
    ~ContentShowDetailsState() override;

    QVariantList seasons() const;
    int seasonPos() const;
    // The episode to resume: the episode holder's entry at the show holder's resume index.
    std::optional<episodebyseasonmodel::Result> resumeEpisode() const;

    // A tap on the season tab at `index` (the selected one reloads too).
    Q_INVOKABLE void selectSeason(int index);
    QCoro::Task<> selectSeasonTask(int index);
    // Reloads page 1 of the episodes of the season at `position`, hands them to the show holder
    // (which finds the episode to resume in them) and sets the subtitles from that episode.
    QCoro::Task<> getAllEpisode(int position, std::optional<QList<contentdetailmodel::Season>> seasons);

    // "Watch Episode 1" until an episode to resume is known, then "Continue Watching Episode N".
    QString watchLabel() const override;
    bool watchLabelIsKey() const override { return false; }
    double watchProgress() const override;
    bool startOverShown() const override;

    // Plays the episode to resume, the first one when none is known yet.
    Q_INVOKABLE void watch() override;
    QCoro::Task<> openPlayer(QString playType) override;

protected:
    bool raisesLoadingOnDataStep() const override { return false; }
    std::optional<qint64> moreStopTime() const override;
    void toggleBookmark() override;
    void toggleLike() override;
    QCoro::Task<> afterPlayer(bool result) override;
    QCoro::Task<> reloadOwnTitle() override;
    void afterDetailLoaded(const contentdetailmodel::Result &) override {}
    std::optional<QString> durationPart(const contentdetailmodel::Result &record) const override;
    bool premium(const contentdetailmodel::Result &record) const override;
    bool directorThroughAdGate() const override { return true; }
};
