/*
 * Carries out the viewer's actions on one clip, which is looked up by index in the holder's list
 * each time; without a clip they do nothing. The like, bookmark and comment buttons go through a
 * sign-in check first. Comments and episodes open in coroutines that wait until their sheet or
 * page has closed. The holder's dialog flag connects the two halves: while it is set, the route
 * handlers leave the clip playing. Those handlers and the lifecycle one are connected in start(),
 * so nothing pauses by itself before that call.
 */
#include "pages/clips/shortsplayerstate.h"

#include <QPointer>
#include <QRandomGenerator>

#include "core/task.h"
#include "core/trace.h"
#include "model/sharemodel.h"
#include "navigation/navigationutils.h"
#include "players/videocontroller.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/shareutils.h"

const QList<QColor> &ShortsPlayerState::heartColors() {
    static const QList<QColor> colors{QColor(0xFFFAA134), QColor(0xFFF49510), QColor(0xFFEC2B4E),
                                      QColor(0xFF792BEC), QColor(0xFFFFFFFF)};
    return colors;
}

ShortsPlayerState::ShortsPlayerState(QObject *parent) : FeedItemState(parent) {}

void ShortsPlayerState::start() {
    FeedItemState::start();
    // Unique connections keep a second start() from making each handler run twice.
    connect(&platform::PlayerPlatform::lifecycle(), &platform::AppLifecycle::stateChanged, this,
            &ShortsPlayerState::onLifecycle, Qt::UniqueConnection);
    RouteObserver *observer = Navigator::instance().routeObserver();
    connect(observer, &RouteObserver::didPush, this, &ShortsPlayerState::onPush, Qt::UniqueConnection);
    connect(observer, &RouteObserver::didPop, this, &ShortsPlayerState::onPop, Qt::UniqueConnection);
}

const clipsmodel::Result *ShortsPlayerState::clip() const {
    const auto &list = Holders::clips()->shortsList();
    // Points into the holder's list and holds only while that list is unchanged; the coroutines
    // below take a copy instead.
    return index() >= 0 && index() < list.size() ? &list.at(index()) : nullptr;
}

void ShortsPlayerState::like() {
    const clipsmodel::Result *c = clip();
    if (!c) return;
    Holders::clips()->setLikeDislike(index(), c->id.value_or(0), c->videoType.value_or(0));
}

void ShortsPlayerState::doubleTap() {
    const clipsmodel::Result *c = clip();
    // A double tap only ever adds a like: on a clip already liked, or with nobody signed in, it
    // does nothing and opens no sign-in.
    if (!Constant::userID || !c || c->isUserLike.value_or(0) != 0) return;
    // Chosen before the signal, because heartBurst is also the change signal of heartColor. With
    // five colours, bounded gives 0 to 4.
    m_heartColor = heartColors().at(QRandomGenerator::global()->bounded(int(heartColors().size())));
    emit heartBurst();
    like();
}

namespace {
// The viewer signs in over the feed and comes back to the clip in view, whose like and bookmark
// (and every other clip's) are then the viewer's own.
QCoro::Task<> signInOverFeed(QPointer<QObject> view) {
    co_await Utils::openLogin(view, Utils::AfterSignIn::BackToPage);
    // Sign-in may have been left without an account, so the user is checked again. From here on
    // only the holder is used, as the clip's view may be gone.
    if (!Constant::userID) co_return;
    try {
        co_await Holders::clips()->readViewerFlags();
    } catch (const std::exception &error) {
        TRACE("Clips flags after sign-in failed", QString::fromUtf8(error.what()));
    }
}
}  // namespace

bool ShortsPlayerState::signedInOrSignIn() {
    if (Constant::userID) return true;
    // The press itself is not remembered: callers stop on false, and the viewer presses again
    // after signing in.
    core::spawn(signInOverFeed(this), "ShortsPlayer sign-in");
    return false;
}

void ShortsPlayerState::likePressed() {
    if (!stillShown() || !signedInOrSignIn()) return;
    const clipsmodel::Result *c = clip();
    if (!c) return;
    // Taking a like back goes straight to like(), while a new one passes through doubleTap for its
    // heart burst.
    if (c->isUserLike.value_or(0) != 0) {
        like();
    } else {
        doubleTap();
    }
}

void ShortsPlayerState::bookmarkPressed() {
    if (!stillShown() || !signedInOrSignIn()) return;
    const clipsmodel::Result *c = clip();
    if (!c) return;
    Holders::clips()->setBookmark(index(), c->id.value_or(0), c->videoType.value_or(0));
}

void ShortsPlayerState::commentPressed() {
    // The clip is checked here because openComments dereferences it unchecked; the coroutine
    // starts at once, so nothing can change in between.
    if (!stillShown() || !signedInOrSignIn() || !clip()) return;
    core::spawn(openComments(), "ShortsPlayer openComments");
}

void ShortsPlayerState::setCommentDraft(const QString &text) {
    if (m_commentDraft == text) return;
    m_commentDraft = text;
    emit commentDraftChanged();
}

QCoro::Task<> ShortsPlayerState::openComments() {
    ClipsProvider *holder = Holders::clips();
    // A copy, so the ids stay valid whatever the holder calls below do to the list.
    const clipsmodel::Result c = *clip();
    // Open before the sheet shows, closed only after it has gone: the sheet neither pauses nor
    // resumes the clip, and the clip loops under it instead of moving on.
    holder->setDialogState(true);
    holder->resetCommentData();
    // Not awaited, so the sheet opens while the comments are still loading.
    core::spawn(holder->getComments(c.id.value_or(0), c.videoType.value_or(0), 1), "ShortsPlayer getComments");
    QPointer<ClipsProvider> guard(holder);
    QCoro::Task<QVariant> sheet = Navigator::instance().showBottomSheet(
        QStringLiteral("ClipCommentSheet"),
        {{QStringLiteral("index"), index()}, {QStringLiteral("clipView"), QVariant::fromValue<QObject *>(this)}});
    co_await std::move(sheet);
    // The sheet may outlast this clip's view, so only the holder is guarded and used after the
    // wait.
    if (!guard) co_return;
    guard->setDialogState(false);
    guard->setDialogType(ClipsProvider::CommentDialogEnum::comments, 0);
}

void ShortsPlayerState::episodesPressed() {
    if (!stillShown() || !clip()) return;
    core::spawn(openEpisodes(), "ShortsPlayer openEpisodes");
}

QCoro::Task<> ShortsPlayerState::openEpisodes() {
    QPointer<ShortsPlayerState> self(this);
    const clipsmodel::Result c = *clip();
    ClipsProvider *holder = Holders::clips();
    holder->setEpiLoading();
    // Runs alongside the push, so the page opens in the loading state set above and does not wait
    // for the details.
    core::spawn(holder->getShortsDetails(c.typeId.value_or(0), c.videoType.value_or(0), c.id.value_or(0), 0),
                "ShortsPlayer getShortsDetails");
    QCoro::Task<QVariant> page = Navigator::instance().push(
        QStringLiteral("ClipsEpisodes"), {{QStringLiteral("videoId"), c.id.value_or(0)},
                                          {QStringLiteral("subVideoType"), 0},
                                          {QStringLiteral("videoType"), c.videoType.value_or(0)},
                                          {QStringLiteral("typeId"), c.typeId.value_or(0)}});
    co_await std::move(page);
    // `self` comes first: stillShown() is a member call and needs the object to be alive.
    if (!self || !stillShown()) co_return;
    // Resumes the clip only if nothing else has started it and it is still the one in view.
    if (player() && player()->isInitialized() && !player()->isPlaying() && active()) play();
}

void ShortsPlayerState::sharePressed() {
    const clipsmodel::Result *c = clip();
    if (!c) return;
    ShareModel share;
    share.newpage = QStringLiteral("clips");
    share.videotitle = c->name.value_or(QString());
    share.videoid = c->id.value_or(0);
    share.videotype = c->videoType.value_or(0);
    share.subvideotype = 0;
    share.typeid_ = c->typeId.value_or(0);
    Utils::openShareDialog(this, share);
}

void ShortsPlayerState::onLifecycle(platform::LifecycleState state) {
    // Only leaving the foreground is handled; a return to it starts nothing here.
    if (state != platform::LifecycleState::Inactive && state != platform::LifecycleState::Paused) return;
    if (player() && player()->isPlaying()) player()->pause();
}

// `previous` is the route beneath the one pushed or popped, so a match means that this feed was
// just covered or uncovered. The comment sheet counts as neither: openComments sets the dialog
// flag before showing it and clears it after it has closed.
bool ShortsPlayerState::coversFeed(const RouteInfo &previous) const {
    // Only the clip in view follows the pages above the feed: a neighbour that the pager keeps
    // must not start playing when a page closes.
    return active() && !previous.isNull() && previous == Navigator::instance().routeOf(this) &&
           !Holders::clips()->dialogOpen();
}

void ShortsPlayerState::onPush(const RouteInfo &, const RouteInfo &previous) {
    if (coversFeed(previous) && player()) player()->pause();
}

void ShortsPlayerState::onPop(const RouteInfo &, const RouteInfo &previous) {
    if (coversFeed(previous) && player()) play();
}
