/*
 * Backs an episodes page with the held series' like, comment and bookmark state, and steps between
 * episodes. No copy is kept: the getters read the holder on each call and fall back to empty, zero
 * or false until a series is there. The like, bookmark and comment actions check the page and the
 * series before the login, so nobody is asked to sign in for an action that could not run.
 */
#include "pages/clips/webclipsepisodesstate.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "core/task.h"
#include "model/sharemodel.h"
#include "navigation/navigationutils.h"
#include "pages/clips/heldseries.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/shareutils.h"

WebClipsEpisodesState::WebClipsEpisodesState(QObject *parent) : ClipsEpisodesState(parent) {}

int WebClipsEpisodesState::tilesPerRow(qreal width) {
    constexpr qreal kTile = 125;
    constexpr qreal kGap = 8;
    // A row of n tiles has n - 1 gaps, so one gap is added to the width before dividing. At 657
    // this gives 665 / 133 = 5 tiles, at 656 only 4. The clamp keeps 4 to 10, so a width of zero,
    // before layout, gives 4.
    const int fit = width > 0 ? int(std::floor((width + kGap) / (kTile + kGap))) : 0;
    return std::clamp(fit, 4, 10);
}

QString WebClipsEpisodesState::seriesName() const {
    const auto *s = clips::heldSeries();
    return s ? s->name.value_or(QString()) : QString();
}

bool WebClipsEpisodesState::likeShown() const {
    const auto *s = clips::heldSeries();
    return s && s->isLike.value_or(0) == 1;
}

bool WebClipsEpisodesState::liked() const {
    const auto *s = clips::heldSeries();
    return s && s->isUserLike.value_or(0) == 1;
}

QString WebClipsEpisodesState::likeCount() const {
    const auto *s = clips::heldSeries();
    return Utils::withSuffix(s ? s->totalLike.value_or(0) : 0);
}

bool WebClipsEpisodesState::commentShown() const {
    const auto *s = clips::heldSeries();
    return s && s->isComment.value_or(0) == 1;
}

QString WebClipsEpisodesState::commentCount() const {
    const auto *s = clips::heldSeries();
    return Utils::withSuffix(s ? s->totalComment.value_or(0) : 0);
}

bool WebClipsEpisodesState::bookmarked() const {
    const auto *s = clips::heldSeries();
    return s && s->isBookmark.value_or(0) == 1;
}

void WebClipsEpisodesState::up() {
    if (current() <= 0) return;
    jumpTo(current() - 1);
}

void WebClipsEpisodesState::down() {
    // In an empty list count() - 1 is -1, so this returns there too.
    if (current() >= count() - 1) return;
    jumpTo(current() + 1);
}

void WebClipsEpisodesState::selectSeason(int position) { seasonChange(position, nullptr); }

void WebClipsEpisodesState::like() {
    if (!pageShown() || !clips::heldSeries() || !Utils::checkLoginUser(this)) return;
    Holders::clips()->setSeriesLike();
}

void WebClipsEpisodesState::bookmark() {
    if (!pageShown() || !clips::heldSeries() || !Utils::checkLoginUser(this)) return;
    Holders::clips()->setSeriesBookmark();
}

void WebClipsEpisodesState::share() {
    // Works without a login and without a series, as seriesShare accepts null.
    Utils::openShareDialog(this, clips::seriesShare(clips::heldSeries()));
}

void WebClipsEpisodesState::openComments() {
    // One dialog at a time: a second click while it opens or stands asks nothing more.
    if (!pageShown() || !clips::heldSeries() || Holders::clips()->dialogOpen() || !Utils::checkLoginUser(this)) return;
    core::spawn(commentDialog(), "WebClipsEpisodes comments");
}

QCoro::Task<> WebClipsEpisodesState::commentDialog() {
    ClipsProvider *holder = Holders::clips();
    // openComments checked the series just before, and the coroutine starts at once, so the
    // pointer is still set. The copy keeps the ids valid through the holder calls below.
    const contentdetailmodel::Result s = *clips::heldSeries();
    // Open before the dialog shows and closed only after it has gone: an episode that ends
    // under the dialog starts again instead of moving on.
    holder->setDialogState(true);
    holder->resetCommentData();
    core::spawn(holder->getComments(s.id.value_or(0), s.videoType.value_or(0), 1), "WebClipsEpisodes getComments");
    QPointer<ClipsProvider> guard(holder);
    QCoro::Task<QVariant> dialog = Navigator::instance().showDialog(QStringLiteral("WebClipsCommentDialog"));
    co_await std::move(dialog);
    // The page may close under the dialog, so only the holder is used after the wait.
    if (!guard) co_return;
    guard->setDialogState(false);
    guard->setDialogType(ClipsProvider::CommentDialogEnum::comments, 0);
}
