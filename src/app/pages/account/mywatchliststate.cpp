/*
 * Drives a paged watchlist on top of a shared provider: the rows live in the holder, and this
 * object adds the data derived per row, the load triggers and the actions of a row. A holder
 * change raises the revision and is passed on as changed, so the view reads its rows again.
 * First-page loads go through getData, further ones through endReached and furtherPage; one
 * LoadFailure watches both, and its kind tells retry what to repeat. Row actions are coroutines
 * working on a copy of the item, since page and list may change while they wait.
 */
#include "pages/account/mywatchliststate.h"

#include <QDateTime>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "model/sharemodel.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "provider/holders.h"
#include "provider/paging.h"
#include "provider/watchlistprovider.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/refreshrunner.h"
#include "utils/shareutils.h"
#include "utils/snackbarutils.h"

namespace {
// A finished task, for callbacks that must return one even when the page is gone.
QCoro::Task<> nothing() { co_return; }

// Pages alive now. A closed page may be destroyed only after the next one has started its load:
// only the last one empties the holder.
int livePages = 0;

// Absent and empty text become the same here, so later checks need only isEmpty.
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// Either type field being 2 is enough. Absent fields count as 0, so an item with neither is not a
// show.
bool isShow(const watchlistmodel::Result &item) {
    return item.videoType.value_or(0) == 2 || item.subVideoType.value_or(0) == 2;
}

// The year of a release date in ISO 8601 (a date or a date and time); empty when it is none.
QString releaseYear(const QString &date) {
    if (date.isEmpty()) return {};
    QDate day = QDateTime::fromString(date, Qt::ISODateWithMs).date();
    // A text whose time part cannot be parsed may still begin with a date: the first ten
    // characters of "2021-05-03 late" give 2021.
    if (!day.isValid()) day = QDate::fromString(date.left(10), Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("yyyy")) : QString();
}
}  // namespace

MyWatchlistState::MyWatchlistState(QObject *parent)
    : QObject(parent), m_holder(Holders::watchlist()), m_refresh(new RefreshRunner(this)), m_failure(new LoadFailure(this)) {
    ++livePages;
    connect(m_failure, &LoadFailure::changed, this, &MyWatchlistState::changed);
    // The revision goes up only here. Failure and refresh changes emit changed without it, because
    // they alter the state of the page and not its rows.
    connect(m_holder, &Holder::changed, this, [this] {
        ++m_revision;
        emit changed();
    });
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &MyWatchlistState::changed);
}

// When one page replaces another, the count goes from 2 to 1 as the old one is destroyed, and the
// list the new one is loading survives. The last page takes it to 0 and clears. The null check
// covers a holder destroyed earlier.
MyWatchlistState::~MyWatchlistState() {
    // The next opening starts empty.
    if (--livePages == 0 && m_holder) m_holder->clearProvider();
}

void MyWatchlistState::setPage(QObject *page) {
    if (m_page == page) return;
    m_page = page;
    emit changed();
}

QString MyWatchlistState::listView() const {
    const bool empty = m_holder->watchList().isEmpty();
    // Loading with loadMore set is a further page, so the rows stay on show. Loading without it
    // counts as the first page and gives the shimmer even if rows are still held.
    if (m_holder->loading() && !m_holder->loadMore()) return QStringLiteral("shimmer");
    if (empty) return m_failure->failed() ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("list");
}

bool MyWatchlistState::loadMore() const { return m_holder->loadMore(); }
bool MyWatchlistState::refreshing() const { return m_refresh->refreshing(); }
// Reads the holder's property, which gives the item model; the accessor watchList() gives the
// plain list that the other methods index.
QAbstractItemModel *MyWatchlistState::items() const { return m_holder->property("watchList").value<QAbstractItemModel *>(); }

// The pointer leads into the holder's list and holds only until that list changes, so callers that
// go on to wait pass a copy. A row outside the list gives null.
const watchlistmodel::Result *MyWatchlistState::at(int row) const {
    const auto &list = m_holder->watchList();
    return row >= 0 && row < list.size() ? &list.at(row) : nullptr;
}

QVariantMap MyWatchlistState::rowInfoOf(const watchlistmodel::Result &item) {
    const bool show = isShow(item);
    const QString landscape = text(item.landscape);
    const qint64 duration = item.videoDuration.value_or(0);
    const qint64 stop = item.stopTime.value_or(0);
    double progress = -1;
    // A bar needs a title that is not a show, a duration that is present and a stop time above 0.
    // A title with no stop time therefore gets no bar rather than an empty one.
    if (!show && item.videoDuration && stop > 0) progress = Utils::getPercentage(duration, stop);
    // A landscape address containing "no_img" is passed over like an empty one and the thumbnail
    // takes its place. The duration is blank for shows and for a length of 0.
    return {
        {QStringLiteral("show"), show},
        {QStringLiteral("name"), text(item.name)},
        {QStringLiteral("picture"),
         !landscape.isEmpty() && !landscape.contains(QLatin1String("no_img")) ? landscape : text(item.thumbnail)},
        {QStringLiteral("year"), releaseYear(text(item.releaseDate))},
        {QStringLiteral("duration"), !show && duration > 0 ? Utils::convertInMin(duration) : QString()},
        {QStringLiteral("progress"), progress},
        {QStringLiteral("premium"), item.isPremium.value_or(0) == 1},
        {QStringLiteral("rent"), item.isRent.value_or(0) == 1},
        {QStringLiteral("currency"), Constant::currencySymbol.value_or(QString())},
    };
}

QVariantMap MyWatchlistState::rowInfo(int row) const {
    const watchlistmodel::Result *item = at(row);
    return item ? rowInfoOf(*item) : QVariantMap();
}

// A title that is not a show, with stop time 90 and a bookmark, gets watch (as resume), startover,
// trailer, watchlist (as remove), share and details. A show without a bookmark gets just watchlist
// (as add), share and details. runAction compares with these action names, so both must change
// together.
QVariantList MyWatchlistState::sheetEntriesOf(const watchlistmodel::Result &item) {
    auto entry = [](const char *action, const char *icon, const char *key) {
        return QVariantMap{{QStringLiteral("action"), QLatin1String(action)},
                           {QStringLiteral("icon"), QLatin1String(icon)},
                           {QStringLiteral("key"), QLatin1String(key)}};
    };
    const bool show = isShow(item);
    const bool resumable = item.stopTime.value_or(0) > 0;
    QVariantList entries;
    if (!show) {
        // Resume and play share the action "watch": playerModel passes on the stop time, or 0 when
        // there is none, so only icon and text differ here.
        entries << (resumable ? entry("watch", "ic_resume.png", "resume") : entry("watch", "ic_play.png", "watch_now"));
        if (resumable) entries << entry("startover", "ic_restart.png", "startover");
        entries << entry("trailer", "ic_borderplay.png", "watch_trailer");
    }
    entries << (item.isBookmark.value_or(0) == 1 ? entry("watchlist", "watchlist_remove.png", "remove_from_watchlist")
                                                 : entry("watchlist", "ic_plus.png", "add_to_watchlist"));
    entries << entry("share", "ic_share.png", "share") << entry("details", "ic_info.png", "view_details");
    return entries;
}

QVariantList MyWatchlistState::sheetEntries(int row) const {
    const watchlistmodel::Result *item = at(row);
    return item ? sheetEntriesOf(*item) : QVariantList();
}

// ---- loads ------------------------------------------------------------------------------------

void MyWatchlistState::start() { core::spawn(getData(), "MyWatchlist getData"); }

void MyWatchlistState::retry() {
    // A load on its way is left alone, be it a further page in flight or a first page still
    // loading.
    if (m_paging.inFlight() || (m_holder->loading() && !m_holder->loadMore())) return;
    // A failed further page is asked for again by itself and the rows stay. In the other cases, an
    // empty list included, loading starts over from page 1.
    if (m_failure->kind() == LoadFailure::Kind::FurtherPage && !m_holder->watchList().isEmpty()) {
        endReached();
        return;
    }
    m_paging.reset();
    m_holder->setLoading();
    start();
}

QCoro::Task<> MyWatchlistState::getData() {
    QPointer<MyWatchlistState> self(this);
    // A page 1 that fails gives back the titles shown (the holder's part).
    co_await m_failure->watch(m_holder->getWatchlist(1), LoadFailure::Kind::FirstPage);
    // The page may have closed during the load, so self is checked before anything of this object
    // is used.
    if (self) emit changed();
}

// Watched as FurtherPage, the kind retry looks for when it repeats this page instead of reloading
// from the first.
QCoro::Task<> MyWatchlistState::furtherPage(qint64 pageNo) {
    co_await m_failure->watch(m_holder->getWatchlist(pageNo), LoadFailure::Kind::FurtherPage);
}

void MyWatchlistState::endReached() {
    // An absent answer is not true: unless the holder knows of a further page, nothing is asked
    // for.
    if (m_holder->morePage() != std::optional<bool>(true)) return;
    if (m_holder->loading() && !m_holder->loadMore()) return;
    if (m_paging.inFlight()) return;
    // Set before the fetch, because listView keeps "list" while loading only when loadMore is on;
    // without it the rows would give way to the shimmer.
    m_holder->setLoadMore(true);
    // With page 2 held this asks for 3; with no current page known it asks for 1. The guard on a
    // loading first page above keeps this number from being counted on a list that is being
    // replaced.
    const qint64 next = m_holder->currentPage().value_or(0) + 1;
    QPointer<MyWatchlistState> self(this);
    // Page and holder are checked again when the callback runs, while the page number is the one
    // worked out at the time of the trigger.
    m_paging.fire([self, next]() -> QCoro::Task<> {
        if (!self || !self->m_holder) return nothing();
        return self->furtherPage(next);
    }, "MyWatchlist fetchWatchlist");
}

void MyWatchlistState::refresh() {
    QPointer<MyWatchlistState> self(this);
    // The paging reset and the loading state sit inside the callback, so they take place only when
    // the runner starts the load.
    m_refresh->pull([self]() -> QCoro::Task<> {
        if (!self) return nothing();
        self->m_paging.reset();
        self->m_holder->setLoading();
        return self->getData();
    }, "MyWatchlist refresh");
}

// ---- taps -------------------------------------------------------------------------------------

void MyWatchlistState::openRow(int row) {
    if (const watchlistmodel::Result *item = at(row)) core::spawn(openDetails(*item, true), "MyWatchlist openDetails");
}

// A tapped row passes reload as true and page 1 is fetched again after the wait; the sheet's
// details entry passes false. The item is taken by value because the list may change before the
// coroutine ends.
QCoro::Task<> MyWatchlistState::openDetails(watchlistmodel::Result item, bool reload) {
    QPointer<MyWatchlistState> self(this);
    co_await Utils::openDetails(m_page, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                item.id.value_or(0), item.videoType.value_or(0));
    // self is tested before m_page is read, as m_page belongs to an object that may be gone by
    // now.
    if (reload && self && PageGuard(m_page)) co_await getData();
}

void MyWatchlistState::play(int row) {
    if (const watchlistmodel::Result *item = at(row)) core::spawn(openPlayer(Play::Watch, *item), "MyWatchlist play");
}

void MyWatchlistState::openMore(int row) {
    if (const watchlistmodel::Result *item = at(row)) core::spawn(runSheet(*item), "MyWatchlist more");
}

QCoro::Task<> MyWatchlistState::runSheet(watchlistmodel::Result item) {
    QPointer<MyWatchlistState> self(this);
    if (!PageGuard(m_page)) co_return;
    // The sheet is built from the same copy that runAction later receives, so the choice applies
    // to the title shown even if the list changed meanwhile.
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("WatchlistMoreSheet"),
        {{QStringLiteral("info"), rowInfoOf(item)}, {QStringLiteral("entries"), sheetEntriesOf(item)}});
    // An empty answer is taken as no choice.
    if (!self || chosen.toString().isEmpty()) co_return;
    co_await runAction(chosen.toString(), item);
}

QCoro::Task<> MyWatchlistState::runAction(QString action, watchlistmodel::Result item) {
    QPointer<MyWatchlistState> self(this);
    if (action == QLatin1String("watch")) {
        co_await openPlayer(Play::Watch, item);
    } else if (action == QLatin1String("startover")) {
        co_await openPlayer(Play::StartOver, item);
    } else if (action == QLatin1String("trailer")) {
        if (!PageGuard(m_page)) co_return;
        bool passed = false;
        AdHelper::showAdOnPostClick([&passed] { passed = true; });
        if (passed) co_await openPlayer(Play::Trailer, item);
    } else if (action == QLatin1String("watchlist")) {
        // Signing in does not carry the tap over: the list is loaded again, and the bookmark waits
        // for a new choice.
        if (!Constant::userID) {
            // Back on the list, which then holds the viewer's own watchlist.
            co_await Utils::openLogin(m_page, Utils::AfterSignIn::BackToPage);
            if (self && PageGuard(m_page)) co_await getData();
            co_return;
        }
        // The row is found again by its title: the list may have changed while the sheet was open.
        const QString key = paging::catalogueKey(item);
        const auto &list = m_holder->watchList();
        // Only the first row with the key is acted on. If the title has left the list meanwhile,
        // nothing happens.
        for (int row = 0; row < list.size(); ++row) {
            if (paging::catalogueKey(list.at(row)) != key) continue;
            m_holder->setBookMark(m_page, row, item.subVideoType.value_or(0), item.videoType.value_or(0),
                                  item.id.value_or(0));
            // Leaving at once also ends the use of `list`, which setBookMark may change.
            break;
        }
    } else if (action == QLatin1String("share")) {
        ShareModel share;
        share.newpage = QStringLiteral("details");
        share.videotitle = text(item.name);
        share.videoid = item.id.value_or(0);
        share.videotype = item.videoType.value_or(0);
        share.subvideotype = item.subVideoType.value_or(0);
        // The trailing underscore is there because typeid is a C++ keyword.
        share.typeid_ = item.typeId.value_or(0);
        Utils::openShareDialog(m_page, share);
    } else if (action == QLatin1String("details")) {
        // Spawned and not awaited, so the sheet's action ends here without waiting for the details
        // page.
        core::spawn(openDetails(item, false), "MyWatchlist details");
    }
}

PlayerModel MyWatchlistState::playerModel(Play play, const watchlistmodel::Result &item,
                                          std::optional<vdociphermodel::Result> grant) {
    PlayerModel model;
    const QString uploadType = text(item.videoUploadType);
    model.playType = play == Play::Trailer ? QStringLiteral("Trailer") : QStringLiteral("Video");
    // The trailer of a live title is a recording to the player, so it is not marked live.
    model.isLive = uploadType == QLatin1String("live_stream_url") && play != Play::Trailer;
    model.videoId = item.id.value_or(0);
    model.videoType = item.videoType.value_or(0);
    model.subVideoType = item.subVideoType.value_or(0);
    model.typeId = item.typeId.value_or(0);
    model.videoTitle = text(item.name);
    model.episodeId = 0;
    // Only Watch carries the stop time: with 90 stored, Watch hands over 90, while StartOver and
    // Trailer hand over 0.
    model.stopTime = play == Play::Watch ? item.stopTime.value_or(0) : 0;
    model.isPremium = item.isPremium.value_or(0);
    model.isBuy = item.isBuy.value_or(0);
    model.isRent = item.isRent.value_or(0);
    model.rentBuy = item.rentBuy.value_or(0);
    model.videoUrl = text(item.video320);
    model.trailerUrl = text(item.trailerUrl);
    model.uploadType = uploadType;
    model.videoThumb = text(item.landscape);
    model.securityKey = QString();
    model.currentEpiPos = 0;
    model.cipherMediaDetails = std::move(grant);
    return model;
}

// The order is fixed: trailer check, access check, addresses, grant, ad, player. Each wait may
// outlast the page, and a step that is refused ends the play before the player opens.
QCoro::Task<> MyWatchlistState::openPlayer(Play play, watchlistmodel::Result item) {
    QPointer<MyWatchlistState> self(this);
    // A pointer of its own, so that the page can be checked after a wait without reading a member
    // of an object that may be gone.
    QPointer<QObject> page(m_page);
    // A title without a trailer says so, as its detail page does, instead of opening a player
    // that has nothing to play.
    if (play == Play::Trailer && text(item.trailerUrl).trimmed().isEmpty()) {
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("trailer_not_found"), true);
        co_return;
    }
    // A trailer plays without the access check; Watch and StartOver both need it.
    if (play != Play::Trailer) {
        const bool allowed = co_await Utils::checkSubsRentLogin(
            page, item.isBuy.value_or(0), item.isPremium.value_or(0), item.isRent.value_or(0), QString(),
            QString::number(item.producerId.value_or(0)), item.rentBuy.value_or(0),
            QString::number(item.price.value_or(0)), text(item.androidProductPackage),
            QString::number(item.subVideoType.value_or(0)), QString::number(item.typeId.value_or(0)),
            text(item.name), QString::number(item.videoType.value_or(0)), QString::number(item.id.value_or(0)));
        if (!allowed || !self) co_return;
    }
    // Qualities and subtitles are not among the fields playerModel fills; they are handed over by
    // these calls, which must therefore come before the player opens.
    Utils::setQualityURLs(text(item.video1080), text(item.video320), text(item.video480), text(item.video720));
    Utils::setSubtitleURLs(text(item.subtitleLang1), text(item.subtitleLang2), text(item.subtitleLang3),
                           text(item.subtitle1), text(item.subtitle2), text(item.subtitle3));
    std::optional<vdociphermodel::Result> grant;
    // Only this upload type asks for a grant, and its request is made with the video320 text.
    // Without a reply the grant stays empty and the play goes on.
    if (text(item.videoUploadType) == QLatin1String("vdocipher_id") && play != Play::Trailer) {
        if (!PageGuard(page)) co_return;
        std::optional<VdoCipherModel> reply = co_await Utils::getVdoCipherOTP(page, text(item.video320));
        if (reply) grant = reply->result;
    }
    const PlayerModel model = playerModel(play, item, std::move(grant));
    if (!PageGuard(page)) co_return;
    // The callback writes to a local of this coroutine and the flag is read right after the call,
    // so the callback has to run before showAdOnPostClick returns. If it has not, no player opens.
    bool passed = false;
    AdHelper::showAdOnPostClick([&passed] { passed = true; });
    if (!passed) co_return;
    const QVariant result = co_await Utils::openPlayer(page, model);
    // Page 1 is fetched again when the player's result equals true; otherwise the list stays as it
    // is.
    if (result == QVariant(true) && self && PageGuard(page)) co_await m_holder->getWatchlist(1);
}
