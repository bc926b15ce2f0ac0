#pragma once
#include <QString>
#include <QtQml/qqml.h>

#include "pages/clips/clipsepisodesstate.h"

// The browser layout of a short series: the episode feed of the desktop page, laid out beside
// the series' information, its buttons (like, comments, share, bookmark), the season strip and
// the grid of the season's episodes. The pager moves only by jumps: the up and down buttons, a
// tile, the end of an episode or a season change.
class WebClipsEpisodesState : public ClipsEpisodesState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageType MEMBER m_pageType NOTIFY changed)
    Q_PROPERTY(QString prevPage MEMBER m_prevPage NOTIFY changed)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY changed)
    Q_PROPERTY(bool likeShown READ likeShown NOTIFY changed)
    Q_PROPERTY(bool liked READ liked NOTIFY changed)
    Q_PROPERTY(QString likeCount READ likeCount NOTIFY changed)
    Q_PROPERTY(bool commentShown READ commentShown NOTIFY changed)
    Q_PROPERTY(QString commentCount READ commentCount NOTIFY changed)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY changed)
public:
    // Wider than this, the player and the information stand side by side.
    static constexpr int kRowLayoutAbove = 1200;

    explicit WebClipsEpisodesState(QObject *parent = nullptr);

    // The row layout for a window `width` wide.
    Q_INVOKABLE static bool rowLayout(qreal width) { return width > kRowLayoutAbove; }
    // Tiles in one row of the episode grid `width` wide: as many as fit at 125 with 8 between
    // them, never fewer than 4 nor more than 10.
    Q_INVOKABLE static int tilesPerRow(qreal width);

    // The page's player of `index` can play: the page shows the episode, not its placeholder.
    Q_INVOKABLE bool isReady(int index) const { return players().isReady(index); }
    Q_INVOKABLE bool isFailed(int index) const { return players().failed(index); }

    QString seriesName() const;
    bool likeShown() const;
    bool liked() const;
    QString likeCount() const;
    bool commentShown() const;
    QString commentCount() const;
    bool bookmarked() const;

    // One episode up or down from the one in view.
    Q_INVOKABLE void up();
    Q_INVOKABLE void down();
    // The season strip: the player in view pauses while the other season loads.
    Q_INVOKABLE void selectSeason(int position);
    Q_INVOKABLE void like();
    Q_INVOKABLE void bookmark();
    Q_INVOKABLE void share();
    Q_INVOKABLE void openComments();

protected:
    qint64 detailsSubVideoType() const override { return subVideoType(); }

private:
    QCoro::Task<> commentDialog();

    QString m_pageType;
    QString m_prevPage;
};
