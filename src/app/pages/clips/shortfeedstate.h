#pragma once
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

#include "pages/clips/preparedplayers.h"

// What the two short-video feeds have in common: a vertical pager over a list the clips holder
// keeps, the players around the item in view, and the step to the next item when one ends.
class ShortFeedState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The page the state belongs to; loads that finish after it closed touch nothing.
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY pageObjectChanged)
    // The item in view, once the pager has settled on it.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
public:
    // How long the pager takes to the next item when one ends.
    static constexpr int kAdvanceMs = 600;

    explicit ShortFeedState(QObject *parent = nullptr);

    QObject *page() const { return m_page; }
    void setPage(QObject *page);
    PreparedPlayers &players() { return m_players; }
    const PreparedPlayers &players() const { return m_players; }
    int current() const { return m_players.current(); }
    // The number of items the pager shows.
    virtual int count() const = 0;
    // A sheet of the feed is open over it: an ending item loops instead of moving on.
    virtual bool sheetOpen() const;

    // The pager shows another item (during a swipe or a move).
    Q_INVOKABLE virtual void pageChanged(int index);
    // The item of `index` reached its end while in view: the pager moves to the next one.
    Q_INVOKABLE void videoEnded(int index);
    // The page is still open (without a page: the state itself still exists).
    bool pageShown() const;

signals:
    void pageObjectChanged();
    void currentChanged();
    // The player of `index` became ready or went away.
    void readyChanged(int index);
    // The pager moves to `index` over `durationMs`, or at once when it is 0.
    void moveRequested(int index, int durationMs);

protected:
    virtual QUrl source(int index) const = 0;
    virtual bool playable(int index) const {
        Q_UNUSED(index);
        return true;
    }

    QPointer<QObject> m_page;
    bool m_hadPage = false;
    PreparedPlayers m_players;
};
