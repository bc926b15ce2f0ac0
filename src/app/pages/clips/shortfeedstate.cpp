/*
 * Links a pager to its window of players: page changes go down to PreparedPlayers, its signals are
 * passed on, and an item's end becomes a request to move on.
 */
#include "pages/clips/shortfeedstate.h"

#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/pageguard.h"

// The callbacks lead to virtual functions of the derived class, so they must not run before it is
// constructed; PreparedPlayers only stores them here.
ShortFeedState::ShortFeedState(QObject *parent)
    : QObject(parent),
      m_players(PreparedPlayers::Feed{.count = [this] { return count(); },
                                      .source = [this](int index) { return source(index); },
                                      .playable = [this](int index) { return playable(index); }}) {
    connect(&m_players, &PreparedPlayers::currentChanged, this, &ShortFeedState::currentChanged);
    connect(&m_players, &PreparedPlayers::readyChanged, this, &ShortFeedState::readyChanged);
}

bool ShortFeedState::sheetOpen() const { return Holders::clips()->dialogOpen(); }

void ShortFeedState::pageChanged(int index) { m_players.pageChanged(index); }

void ShortFeedState::videoEnded(int index) {
    if (index + 1 < count()) emit moveRequested(index + 1, kAdvanceMs);
}

void ShortFeedState::setPage(QObject *page) {
    m_page = page;
    // Tells a page that has been destroyed, which also leaves m_page null, from one that was never
    // set.
    m_hadPage = page != nullptr;
    emit pageObjectChanged();
}

bool ShortFeedState::pageShown() const { return !m_hadPage || PageGuard(m_page).stillShown(); }
