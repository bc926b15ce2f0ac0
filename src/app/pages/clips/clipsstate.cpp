/*
 * Feeds a pager with short clips out of the list kept by the clips holder. start() waits for the
 * first frame, then getData() loads page one, drops the old players and prepares the first five.
 * After that pageChanged() asks for a further page near the end of the list, and fetchNewData()
 * prepares players for its tail. The list stays in the holder, so title, count and source look it
 * up on each call.
 */
#include "pages/clips/clipsstate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/firstframe.h"

ClipsState::ClipsState(QObject *parent) : ShortFeedState(parent), clipsProvider(Holders::clips()) {
    connect(clipsProvider, &Holder::changed, this, &ClipsState::changed);
    connect(this, &ShortFeedState::currentChanged, this, &ClipsState::changed);
}

ClipsState::~ClipsState() { m_players.releaseAll(); }

void ClipsState::setClipId(qint64 id) {
    if (m_clipId == id) return;
    m_clipId = id;
    emit changed();
}

void ClipsState::setFromPage(const QString &from) {
    if (m_fromPage == from) return;
    m_fromPage = from;
    emit changed();
}

bool ClipsState::showPlaceholder() const {
    // Before the first load ends, the clips the holder kept from an earlier visit would play
    // under indexes that the new first page reorders.
    return !m_firstLoadDone && (m_firstLoadRunning || clipsProvider->loading());
}

QString ClipsState::title() const {
    const auto &list = clipsProvider->shortsList();
    const int i = current();
    if (i < 0 || i >= list.size()) return {};
    return list.at(i).name.value_or(QString());
}

KeyedListModel *ClipsState::clips() const { return clipsProvider->property("shortsList").value<KeyedListModel *>(); }

int ClipsState::count() const { return int(clipsProvider->shortsList().size()); }

QUrl ClipsState::source(int index) const {
    const auto &list = clipsProvider->shortsList();
    if (index < 0 || index >= list.size()) return {};
    return QUrl(list.at(index).trailerUrl.value_or(QString()));
}

// Only the first call loads; m_started is never set back.
void ClipsState::start() {
    if (m_started) return;
    m_started = true;
    FirstFrame::after(this, [this] { core::spawn(getData(), "Clips getData"); });
}

QCoro::Task<> ClipsState::getData() {
    QPointer<ClipsState> self(this);
    m_firstLoadRunning = true;
    emit changed();
    ClipsProvider *holder = clipsProvider;
    try {
        QCoro::Task<> load = holder->getAllShorts(m_clipId, 1);
        co_await std::move(load);
    } catch (const std::exception &error) {
        // Nothing is shown: the page keeps the clips the holder still holds.
        TRACE("Clips first load failed", QString::fromUtf8(error.what()));
    }
    // A page closed meanwhile prepares nothing: its players would outlive it.
    if (!self || !pageShown()) co_return;
    // Reached after a failed load too, so the placeholder goes away and pageChanged() starts to
    // react either way.
    m_firstLoadRunning = false;
    m_firstLoadDone = true;
    // The load may have reordered the clips, so players tied to old indexes go first, then the
    // feed and the pager return to 0, and only then are new players prepared.
    m_players.releaseAll();
    m_players.resetCurrent(0);
    emit moveRequested(0, 0);
    m_players.prepareAll({0, 1, 2, 3, 4});
    emit changed();
}

void ClipsState::pageChanged(int index) {
    if (!m_firstLoadDone) return;
    const int n = count();
    clipsProvider->resetCommentData();
    // With 10 clips the fetch starts at index 8 or 9. An unset current page counts as 1, so page 2
    // is asked for.
    if (index >= n - 2) core::spawn(fetchNewData(clipsProvider->currentPage().value_or(1)), "Clips fetchNewData");
    ShortFeedState::pageChanged(index);
}

QCoro::Task<> ClipsState::fetchNewData(qint64 pageNo) {
    if (clipsProvider->morePage() == false) co_return;
    QPointer<ClipsState> self(this);
    ClipsProvider *holder = clipsProvider;
    try {
        QCoro::Task<> load = holder->getAllShorts(m_clipId, pageNo + 1);
        co_await std::move(load);
    } catch (const std::exception &error) {
        TRACE("Clips next page failed", QString::fromUtf8(error.what()));
        co_return;
    }
    // The feed can be destroyed during the wait, so self is tested before any member is touched.
    if (!self || !pageShown()) co_return;
    // Counted after the load: with 20 clips now held, players are prepared for 16 to 19.
    const int n = count();
    m_players.prepareAll({n - 4, n - 3, n - 2, n - 1});
    emit changed();
}
