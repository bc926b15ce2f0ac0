/*
 * Backs a page that lists downloaded titles and acts on the one picked. start() leads to
 * getData(), which copies the titles box into m_myDownloadsList and emits changed(), and rows()
 * then builds its maps from that copy. Actions arrive as row positions, and at() resolves them
 * against the same copy, so a position holds good until the list is next read or loses a row.
 * openMore() hands the sheet this object and the position, and sheetChose() takes both back with
 * the chosen label. Deletion works on the box and the files first and on the copy last.
 */
#include "pages/downloads/mydownloadsstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "pages/downloads/downloadedtitles.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/shareutils.h"

using downloads::DownloadItem;

namespace {

// These texts are both the labels put into the sheet's entries and the values sheetChose()
// compares with, so the sheet has to hand a label back unchanged.
const QString kWatch = QStringLiteral("watch_now");
const QString kTrailer = QStringLiteral("watch_trailer");
const QString kDelete = QStringLiteral("delete_download");
const QString kShare = QStringLiteral("share");
const QString kDetails = QStringLiteral("view_details");

QVariantMap entry(const char *icon, const QString &label) {
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), label}};
}

// Absent types count as 0, so a record without types is a movie, while videoType 1 with
// subVideoType 2 is a show.
bool movieOf(const DownloadItem &item) { return !downloadpages::isShow(item.videoType, item.subVideoType); }

QString durationOf(const DownloadItem &item) {
    // The `> 0` test comes before the dereference, so an absent duration gives an empty text, as
    // do zero, a negative value and a show.
    return movieOf(item) && item.videoDuration.value_or(0) > 0 ? Utils::convertInMin(*item.videoDuration) : QString();
}

}  // namespace

MyDownloadsState::MyDownloadsState(QObject *parent) : QObject(parent) {}

void MyDownloadsState::setFromPage(const QString &fromPage) {
    // withBack has the same notify signal, so one emit refreshes both properties, and setting the
    // same value again signals nothing.
    if (fromPage == m_fromPage) return;
    m_fromPage = fromPage;
    emit fromPageChanged();
}

QVariantList MyDownloadsState::rows() const {
    QVariantList out;
    // Before the first load this is an empty list, just as for an empty box; myDownloadsList() is
    // what tells the two apart.
    if (!m_myDownloadsList) return out;
    for (const DownloadItem &item : *m_myDownloadsList) {
        // No title is skipped, so index n here is index n in m_myDownloadsList, which at() relies
        // on. The flags are true at exactly 1; an absent one counts as 0.
        out.append(QVariantMap{
            {QStringLiteral("name"), item.name.value_or(QString())},
            {QStringLiteral("isShow"), !movieOf(item)},
            {QStringLiteral("picture"), item.landscapeImg.value_or(QString())},
            {QStringLiteral("year"), downloadpages::releaseYear(item.releaseYear)},
            {QStringLiteral("duration"), durationOf(item)},
            {QStringLiteral("premium"), item.isPremium.value_or(0) == 1},
            {QStringLiteral("rent"), item.isRent.value_or(0) == 1},
        });
    }
    return out;
}

void MyDownloadsState::start() {
    FirstFrame::after(this, [this] { getData(); });
}

void MyDownloadsState::getData() {
    const std::optional<downloadpages::SessionBoxes> boxes = downloadpages::sessionBoxes();
    // Returning before the emit keeps the rows already shown when the boxes are not open.
    if (!boxes) return;
    m_myDownloadsList = downloads::titles(boxes->titles);
    emit changed();
}

// The pointer leads into m_myDownloadsList and dies with the next getData() or removeAt(), so code
// that goes on to change the list copies the item first. Null stands for no list yet, a negative
// position or one past the end.
const DownloadItem *MyDownloadsState::at(int position) const {
    if (!m_myDownloadsList || position < 0 || position >= m_myDownloadsList->size()) return nullptr;
    return &m_myDownloadsList->at(position);
}

void MyDownloadsState::openRow(int position) {
    const DownloadItem *item = at(position);
    if (!item) return;
    if (movieOf(*item)) openPlayer(position);
    else core::spawn(openEpisodes(*item), "MyDownloads openEpisodes");
}

// `show` is taken by value because the coroutine stays suspended while the pushed page is open,
// and the list it came from may be replaced in that time.
QCoro::Task<> MyDownloadsState::openEpisodes(DownloadItem show) {
    const PageGuard page(this);
    if (!page) co_return;
    const QPointer<MyDownloadsState> self(this);
    co_await Navigator::instance().push(QStringLiteral("MyEpisodeDownloads"),
                                        {{QStringLiteral("videoId"), show.id.value_or(0)},
                                         {QStringLiteral("videoType"), show.videoType.value_or(0)},
                                         {QStringLiteral("subVideoType"), show.subVideoType.value_or(0)},
                                         {QStringLiteral("typeId"), show.typeId.value_or(0)}},
                                        Navigator::Transition::Standard);
    // `self` is tested first, since this object may be gone when the pushed page closes. The list
    // is read again because deleting the last episode over there also removes the show's title
    // record.
    if (self && page) self->getData();
}

// Builds a movie request from whatever row it is given; telling a movie from a show is done by
// openRow() beforehand.
void MyDownloadsState::openPlayer(int position) {
    const DownloadItem *item = at(position);
    if (!item || !PageGuard(this)) return;
    core::spawn(Utils::openPlayer(this, downloadpages::moviePlayRequest(*item)), "MyDownloads openPlayer");
}

void MyDownloadsState::openMore(int position) {
    const DownloadItem *item = at(position);
    if (!item || !movieOf(*item) || !PageGuard(this)) return;
    // The sheet gets the stored text as it is, such as "2021-04-09", where rows() cuts the same
    // value to "2021".
    const QString stored = item->releaseYear.value_or(QString());
    // `owner` and `position` are the way back to sheetChose(). The position is resolved anew
    // there, so no pointer into the list is kept while the sheet is up.
    const QVariantMap args{
        {QStringLiteral("title"), item->name.value_or(QString())},
        {QStringLiteral("release"), stored},
        {QStringLiteral("duration"), durationOf(*item)},
        {QStringLiteral("premium"), item->isPremium.value_or(0) == 1},
        {QStringLiteral("rent"), item->isRent.value_or(0) == 1},
        {QStringLiteral("currencySymbol"), Constant::currencySymbol.value_or(QString())},
        {QStringLiteral("entries"), QVariantList{entry("ic_play.png", kWatch), entry("ic_borderplay.png", kTrailer),
                                                 entry("ic_delete.png", kDelete), entry("ic_share.png", kShare),
                                                 entry("ic_info.png", kDetails)}},
        {QStringLiteral("owner"), QVariant::fromValue<QObject *>(this)},
        {QStringLiteral("position"), position},
    };
    // The map goes in as a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the end of this statement,
    // before the sheet closes.
    core::spawn([](QVariantMap sheetArgs) -> QCoro::Task<> {
        co_await Navigator::instance().showBottomSheet(QStringLiteral("DownloadMoreSheet"), sheetArgs);
    }(args), "MyDownloads more sheet");
}

void MyDownloadsState::sheetChose(QObject *sheet, int position, const QString &chosen) {
    const DownloadItem *found = at(position);
    if (!found) return;
    // A copy, because the trailer, share and details branches use the item after the sheet's route
    // has been popped, when the list may have changed.
    const DownloadItem item = *found;
    Navigator &navigator = Navigator::instance();
    if (chosen == kDelete) {
        // The sheet stays up while the files go.
        deleteFromDownloads(position);
        // When the sheet was closed in the meantime there is nothing to pop, and the list has
        // already lost its row in deleteFromDownloads().
        if (sheet && navigator.isShown(sheet)) {
            navigator.popRouteOf(sheet);
            getData();
        }
        return;
    }
    if (sheet && navigator.isShown(sheet)) navigator.popRouteOf(sheet);
    if (!PageGuard(this)) return;
    if (chosen == kWatch) {
        openPlayer(position);
    } else if (chosen == kTrailer) {
        core::spawn(Utils::openPlayer(this, downloadpages::trailerRequest(item)), "MyDownloads trailer");
    } else if (chosen == kShare) {
        ShareModel share;
        share.newpage = QStringLiteral("details");
        share.videotitle = item.name.value_or(QString());
        share.videoid = item.id.value_or(0);
        share.videotype = item.videoType.value_or(0);
        share.subvideotype = item.subVideoType.value_or(0);
        share.typeid_ = item.typeId.value_or(0);
        Utils::openShareDialog(this, share);
    } else if (chosen == kDetails) {
        core::spawn(Utils::openDetails(this, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                       item.id.value_or(0), item.videoType.value_or(0)),
                    "MyDownloads details");
    }
}

bool MyDownloadsState::deleteFromDownloads(int position) {
    if (!PageGuard(this)) return false;
    const DownloadItem *found = at(position);
    if (!found) return false;
    // Copied because the loop compares against it while records are being removed.
    const DownloadItem target = *found;
    const std::optional<downloadpages::SessionBoxes> boxes = downloadpages::sessionBoxes();
    if (boxes) {
        const utils::Box &box = boxes->titles;
        // Every record of the title goes, whatever its sub-video type.
        for (const DownloadItem &record : downloads::titles(box)) {
            // An absent id or type compares as 0 on both sides. For a target with id 7, type 1 and
            // type id 3, each record with 7, 1 and 3 goes.
            if (record.id.value_or(0) != target.id.value_or(0) ||
                record.videoType.value_or(0) != target.videoType.value_or(0) ||
                record.typeId.value_or(0) != target.typeId.value_or(0))
                continue;
            // The video stands first because deleteFiles() stops at the first failure. A show's
            // record, or one without a stored file, leaves the box with no file touched here.
            if (movieOf(record) && !record.savedFile.value_or(QString()).isEmpty())
                downloadpages::deleteFiles({record.savedFile.value_or(QString()), record.thumbnailImg.value_or(QString()),
                                            record.landscapeImg.value_or(QString())},
                                           "Video DeleteFile Exception ==> ");
            if (record.storedAt.key) box.remove(*record.storedAt.key);
        }
        // The download folder itself stays: every account and profile on the machine shares it.
        if (box.count() == 0) box.clear();
    }
    // at() returned an item, so the list exists and the position is in range. The row goes even
    // when the boxes were not open.
    m_myDownloadsList->removeAt(position);
    if (!PageGuard(this)) return false;
    emit changed();
    return true;
}
