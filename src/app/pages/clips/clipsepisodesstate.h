#pragma once
#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "pages/clips/shortfeedstate.h"

class ClipsProvider;

// The episode feed of one short series: the episodes of the selected season in a vertical
// pager, the one in view playing in a loop. A locked episode (premium, not bought) is set up
// like any other but never plays; its page offers the plans.
class ClipsEpisodesState : public ShortFeedState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 videoId MEMBER m_videoId NOTIFY changed)
    Q_PROPERTY(qint64 subVideoType MEMBER m_subVideoType NOTIFY changed)
    Q_PROPERTY(qint64 videoType MEMBER m_videoType NOTIFY changed)
    Q_PROPERTY(qint64 typeId MEMBER m_typeId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The episodes of the selected season as maps (the pager's and the sheet's model), each with
    // "locked" beside the record's fields.
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY episodesChanged)
    // {"name"} of each season of the series, in the series' order.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY changed)
    Q_PROPERTY(int season READ season NOTIFY changed)
    // Loaded, and nothing to show (no season, or a failed load): the page offers a way back.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
public:
    explicit ClipsEpisodesState(QObject *parent = nullptr);
    ~ClipsEpisodesState() override;

    bool loading() const;
    qint64 subVideoType() const { return m_subVideoType; }
    // The episodes this page loaded; 0 until its first load has brought them.
    int count() const override;
    bool empty() const;
    QVariantList episodes() const;
    QVariantList seasons() const;
    int season() const;
    // Premium and not bought.
    bool checkPremium(int index) const;
    // Free, or bought.
    bool isFreeOrBuy(int index) const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void pageChanged(int index) override;
    // From the all-episodes sheet: another season (the sheet closes once it is in).
    Q_INVOKABLE void seasonChange(int position, QObject *sheet);
    // From the all-episodes sheet: the pager jumps to the episode.
    Q_INVOKABLE void jumpTo(int index);

signals:
    void changed();
    void episodesChanged();

protected:
    // The sub video type the series' details are asked with.
    virtual qint64 detailsSubVideoType() const { return 0; }
    QUrl source(int index) const override;
    bool playable(int index) const override { return !checkPremium(index); }

private:
    QCoro::Task<> getData();
    QCoro::Task<> getAllEpisodes();
    void preLoadEpisodes();
    QCoro::Task<> onSeasonChange(int position, QPointer<QObject> sheet);
    qint64 seriesId() const;
    void showSystemBars();

    ClipsProvider *clipsProvider = nullptr;
    qint64 m_videoId = 0;
    qint64 m_subVideoType = 0;
    qint64 m_videoType = 0;
    qint64 m_typeId = 0;
    bool m_started = false;
    bool m_seasonChanging = false;
    bool m_loaded = false;
    const void *m_shownEpisodes = nullptr;
};
