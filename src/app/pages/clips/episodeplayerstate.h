#pragma once
#include <QCoro/QCoroTask>
#include <QtQml/qqml.h>
#include <chrono>

#include "pages/clips/feeditemstate.h"
#include "utils/routeinfo.h"

// One episode of the short-series feed: besides play, pause and mute, the speed, a full-screen
// switch that hides the overlay, the sheet of all episodes with the season choice, sharing the
// series, and for a locked episode the offer of the plans. Each new view counts a view.
class EpisodePlayerState : public FeedItemState {
    Q_OBJECT
    QML_ELEMENT
    // Premium and not bought: the page shows the offer, never the video.
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool freeOrBuy READ freeOrBuy NOTIFY changed)
    // The overlay is shown (not the full-screen view).
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY progressChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY progressChanged)
    // The episode in view pauses while a page covers its page and plays again once it closes
    // (the browser layout; the comment dialog over the page does not count).
    Q_PROPERTY(bool followsRoutes MEMBER m_followsRoutes NOTIFY changed)
public:
    static const QList<double> &speeds();
    // minutes:seconds, the minutes not reduced to an hour ("75:03"); under a second "00:00".
    static QString duration2String(std::chrono::microseconds duration);

    explicit EpisodePlayerState(QObject *parent = nullptr);

    bool locked() const;
    bool freeOrBuy() const;
    bool controlsVisible() const { return m_controlsVisible; }
    QString speedText() const;
    QString positionText() const;
    QString durationText() const;
    double speed() const { return speeds().at(m_speedIndex); }

    void start() override;
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void changeSpeed();
    Q_INVOKABLE void back();
    Q_INVOKABLE void openEpisodes();
    Q_INVOKABLE void share();
    Q_INVOKABLE void subscribe();
    // The part of the video in sight, 0 to 1: more than 80 % plays it, less pauses it.
    Q_INVOKABLE void visibleFraction(double fraction);
    // The small play/pause button of the bottom bar.
    Q_INVOKABLE void playPausePressed();

protected:
    bool canPlay() const override { return !locked(); }
    void stoppedAtEnd() override;

private:
    QCoro::Task<> episodesSheet();
    void addViewAPI();
    bool coversPage(const RouteInfo &previous) const;
    void onPush(const RouteInfo &route, const RouteInfo &previous);
    void onPop(const RouteInfo &route, const RouteInfo &previous);

    bool m_controlsVisible = true;
    int m_speedIndex = 1;
    bool m_followsRoutes = false;
};
