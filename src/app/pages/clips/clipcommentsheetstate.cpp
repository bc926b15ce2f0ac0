/*
 * Drives a sheet that lists comments or the replies to one of them, and sends, edits and deletes
 * entries. The lists, the mode and the sending flags sit in the shared clips holder, whose changes
 * are passed on as changed. Each action first works out its subject, the series or the clip at the
 * index, checks the holder's flags and then spawns a coroutine with copies of the ids and text it
 * needs. Those coroutines may outlast the sheet, so they check a QPointer before touching it after
 * a wait. Deleting and paging are also held to one run at a time by guards.
 */
#include "pages/clips/clipcommentsheetstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "pages/clips/shortsplayerstate.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/translations.h"

using Mode = ClipsProvider::CommentDialogEnum;

ClipCommentSheetState::ClipCommentSheetState(QObject *parent) : QObject(parent), m_holder(Holders::clips()) {
    connect(m_holder, &ClipsProvider::changed, this, &ClipCommentSheetState::changed);
    // The texts behind the header and reply keys depend on the language, so a language change has
    // to make the bindings read them again.
    connect(&Translations::instance(), &Translations::languageChanged, this, &ClipCommentSheetState::changed);
}

void ClipCommentSheetState::setIndex(int index) {
    if (m_index == index) return;
    m_index = index;
    emit changed();
}

QObject *ClipCommentSheetState::clipView() const { return m_clipView.data(); }

void ClipCommentSheetState::setClipView(QObject *view) {
    // An object of another type casts to null, and the sheet then falls back to its own draft.
    m_clipView = qobject_cast<ShortsPlayerState *>(view);
    emit changed();
}

QString ClipCommentSheetState::commentText() const {
    return m_clipView ? m_clipView->commentDraft() : m_ownDraft;
}

void ClipCommentSheetState::setCommentText(const QString &text) {
    // Compared with the draft in use, wherever it lives, so writing back the same text emits
    // nothing and a two-way binding comes to rest.
    if (text == commentText()) return;
    if (m_clipView) {
        m_clipView->setCommentDraft(text);
    } else {
        m_ownDraft = text;
    }
    emit changed();
}

void ClipCommentSheetState::setEditText(const QString &text) {
    if (m_editText == text) return;
    m_editText = text;
    emit changed();
}

bool ClipCommentSheetState::repliesMode() const { return m_holder->dialogType() == Mode::replies; }

void ClipCommentSheetState::setSeries(bool series) {
    if (m_series == series) return;
    m_series = series;
    emit changed();
}

// Returns nothing when there is no series detail or the index is outside the feed, as with the
// initial -1; callers then send, edit, delete or page nothing. Fields missing from the record
// become 0.
std::optional<ClipCommentSheetState::Subject> ClipCommentSheetState::subject() const {
    if (m_series) {
        const auto &detail = m_holder->contentDetailModel().result;
        if (detail.isEmpty()) return std::nullopt;
        const auto &s = detail.first();
        return Subject{s.id.value_or(0), s.videoType.value_or(0), s.totalComment.value_or(0)};
    }
    const auto &list = m_holder->shortsList();
    if (m_index < 0 || m_index >= list.size()) return std::nullopt;
    const auto &c = list.at(m_index);
    return Subject{c.id.value_or(0), c.videoType.value_or(0), c.totalComment.value_or(0)};
}

// The pointer leads into the holder's list and is good only until that list changes. Copy what is
// needed from it before a co_await, as the callers here do.
const commentmodel::Result *ClipCommentSheetState::commentAt(int row) const {
    const auto &list = m_holder->commentList();
    return row >= 0 && row < list.size() ? &list.at(row) : nullptr;
}

namespace {
// A template because Subject is a private type of the sheet, which a free function cannot name but
// can still deduce.
template <class Subject>
qint64 headerNumber(const ClipsProvider *holder, const std::optional<Subject> &subject) {
    if (holder->dialogType() == Mode::comments) return subject ? subject->totalComment : 0;
    const auto &list = holder->commentList();
    // In replies mode the number is the reply count of the parent comment. With no parent index
    // set, row 0 is taken; a row outside the list gives 0.
    const int row = holder->replyCommentIndex().value_or(0);
    return row >= 0 && row < list.size() ? list.at(row).totalReply.value_or(0) : 0;
}
}  // namespace

QString ClipCommentSheetState::headerCount() const { return Utils::withSuffix(headerNumber(m_holder, subject())); }

QString ClipCommentSheetState::headerKey() const {
    // "0 Comment", "1 Comment", "2 Comments"; the reply count names the noun, not the verb.
    const bool one = headerNumber(m_holder, subject()) < 2;
    if (repliesMode()) return one ? QStringLiteral("reply_one") : QStringLiteral("replies");
    return one ? QStringLiteral("comment") : QStringLiteral("comments");
}

bool ClipCommentSheetState::isOwn(const QVariant &userId) const {
    // With nobody signed in, or no user id on the comment, the answer is false. The ids are
    // compared as decimal text, because the viewer's id is held as a string: 42 is matched against
    // "42".
    return Constant::userID && !userId.isNull() && userId.isValid() &&
           QString::number(userId.toLongLong()) == *Constant::userID;
}

QString ClipCommentSheetState::replyLinkKey(const QVariant &totalReply) const {
    // A null or invalid value converts to 0 and so gets the action word, not a count.
    const qint64 n = totalReply.toLongLong();
    if (n < 1) return QStringLiteral("reply");
    return n == 1 ? QStringLiteral("reply_one") : QStringLiteral("replies");
}

QString ClipCommentSheetState::replyCount(const QVariant &totalReply) const {
    const qint64 n = totalReply.toLongLong();
    return n < 1 ? QString() : Utils::withSuffix(n);
}

// ---- new comment or reply ----------------------------------------------------------------------

void ClipCommentSheetState::send() {
    const std::optional<Subject> c = subject();
    // A blank comment is nothing to send: the input stays as it is.
    if (!c || m_holder->sendingComment() || commentText().trimmed().isEmpty()) return;
    // The id stays 0 for a new top-level comment; in replies mode it becomes the id of the comment
    // being answered.
    qint64 mainCommentId = 0;
    if (repliesMode()) {
        const commentmodel::Result *parent = commentAt(m_holder->replyCommentIndex().value_or(0));
        mainCommentId = parent ? parent->id.value_or(0) : 0;
    }
    core::spawn(sendComment(commentText(), mainCommentId, c->id, c->videoType),
                "ClipCommentSheet send");
}

QCoro::Task<> ClipCommentSheetState::sendComment(QString text, qint64 mainCommentId, qint64 videoId,
                                                 qint64 videoType) {
    QPointer<ClipCommentSheetState> self(this);
    // The view is tracked apart from the sheet, because either can be destroyed while the comment
    // is being sent.
    QPointer<ShortsPlayerState> view(m_clipView);
    co_await m_holder->addComments(text, mainCommentId, videoId, videoType);
    // The draft is cleared where it lives, also when the sheet has closed meanwhile; a draft
    // changed since the send started is the viewer's next comment.
    if (view) {
        if (view->commentDraft() == text) view->setCommentDraft(QString());
        if (self) emit self->changed();
    } else if (self && self->m_ownDraft == text) {
        self->setCommentText(QString());
    }
}

// ---- replies -----------------------------------------------------------------------------------

void ClipCommentSheetState::showReplies(int row) {
    // The row is checked before anything changes, so a stale row leaves the sheet in its present
    // mode.
    const commentmodel::Result *c = commentAt(row);
    if (!c) return;
    core::spawn(m_holder->getReplyComments(c->id.value_or(0), 1), "ClipCommentSheet replies");
    m_holder->setDialogType(Mode::replies, row);
}

void ClipCommentSheetState::backToComments() { m_holder->setDialogType(Mode::comments, 0); }

void ClipCommentSheetState::closeSheet() {
    m_holder->resetCommentData();
    Navigator &navigator = Navigator::instance();
    // The route is looked up from this object. If none is found, the comment data is still reset
    // but no route is closed.
    const RouteInfo route = navigator.routeOf(this);
    if (!route.isNull()) navigator.closeRoute(route);
}

// ---- editing -----------------------------------------------------------------------------------

void ClipCommentSheetState::toggleEdit(int row) {
    const commentmodel::Result *c = commentAt(row);
    if (!c) return;
    // The field is filled with the comment's present text on each press. The flag passed on is the
    // reverse of the current one, so a second press ends the editing.
    setEditText(c->comment.value_or(QString()));
    m_holder->wantToEditedComment(!m_holder->isEditing(), row);
}

void ClipCommentSheetState::sendEdit() {
    const std::optional<Subject> c = subject();
    const int row = m_holder->editIndex();
    const commentmodel::Result *comment = commentAt(row);
    // The holder's edit index may no longer point at a comment, so the row is checked along with
    // the flags. Blank text is not sent, and an edit already on its way blocks another.
    if (!c || !comment || !m_holder->isEditing() || m_holder->sendingEdited() || m_editText.trimmed().isEmpty())
        return;
    core::spawn(sendEdited(row, c->id, c->videoType, m_editText, comment->id.value_or(0)),
                "ClipCommentSheet edit");
}

QCoro::Task<> ClipCommentSheetState::sendEdited(int row, qint64 videoId, qint64 videoType, QString text,
                                                qint64 commentId) {
    QPointer<ClipCommentSheetState> self(this);
    // The text was taken by value, so typing during the request does not alter what is sent.
    co_await m_holder->editComments(row, videoId, videoType, text, commentId);
    if (self) self->setEditText(QString());
}

// ---- deleting ----------------------------------------------------------------------------------

void ClipCommentSheetState::deletePressed(int row) {
    const commentmodel::Result *c = commentAt(row);
    // A comment without a user id is passed on as an invalid QVariant, which isOwn() rejects, so
    // it cannot be deleted from here.
    if (!c || m_holder->loading() || m_deleting.busy() || !isOwn(c->userId ? QVariant(*c->userId) : QVariant()))
        return;
    core::spawn(confirmDelete(row, c->id.value_or(0), c->userId.value_or(0)), "ClipCommentSheet delete");
}

QCoro::Task<> ClipCommentSheetState::confirmDelete(int row, qint64 commentId, qint64 userId) {
    QPointer<ClipCommentSheetState> self(this);
    // One question at a time: a second click while it is open asks nothing more.
    std::optional<InFlightGuard::Pass> pass = m_deleting.tryEnter();
    if (!pass) co_return;
    const QVariant answer = co_await Navigator::instance().showDialog(QStringLiteral("ClipCommentDeleteDialog"));
    // Only a true answer goes on; an invalid one, carrying no choice, converts to false.
    if (!self || answer.toBool() != true) co_return;
    // The subject is worked out afresh, because the index or the feed may have changed while the
    // question was open.
    const std::optional<Subject> c = subject();
    if (!c) co_return;
    // The list may have been reloaded while the question was open: the comment is found again.
    const auto &list = m_holder->commentList();
    int at = row;
    // The row is kept if it still holds the same id. Otherwise the list is searched: a comment
    // asked about at row 2 that a new entry has pushed down is found at row 3. If it is gone, at
    // stays -1 and nothing is deleted.
    if (!commentAt(at) || commentAt(at)->id != commentId) {
        at = -1;
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).id == commentId) at = i;
    }
    if (at < 0) co_return;
    // Copied to a local because the sheet, and m_holder with it, may be gone after the co_await.
    ClipsProvider *holder = m_holder;
    co_await holder->deleteComments(at, c->id, c->videoType, commentId, userId);
    if (self) holder->notifyProvider();
}

// ---- paging ------------------------------------------------------------------------------------

void ClipCommentSheetState::commentsEndReached() {
    const std::optional<Subject> c = subject();
    // One page at a time, and none while the first one is still on its way.
    if (!c || !m_holder->commentMorePage().value_or(false) || m_holder->commentLoading()) return;
    if (m_commentPage.busy()) return;
    // Raised before the request starts, so the list knows this is a further page and not a first
    // load.
    m_holder->setCommentLoadMore(true);
    core::spawn(nextComments(c->id, c->videoType, m_holder->commentPage().value_or(0) + 1),
                "ClipCommentSheet comments page");
}

QCoro::Task<> ClipCommentSheetState::nextComments(qint64 videoId, qint64 videoType, qint64 page) {
    // The same guard that commentsEndReached() tests. It is held in the coroutine's frame until
    // the page is in, so further scroll events in that time ask for nothing.
    std::optional<InFlightGuard::Pass> pass = m_commentPage.tryEnter();
    if (!pass) co_return;
    co_await m_holder->getComments(videoId, videoType, page);
}

void ClipCommentSheetState::repliesEndReached() {
    // The same gate as for comments, but without a subject: replies are asked for by the parent
    // comment's id alone.
    if (!m_holder->replyMorePage().value_or(false) || m_holder->replyLoading() || m_replyPage.busy()) return;
    const commentmodel::Result *parent = commentAt(m_holder->replyCommentIndex().value_or(0));
    m_holder->setReplyLoadMore(true);
    // With page 2 held, page 3 is asked for; with no page number yet, page 1.
    core::spawn(nextReplies(parent ? parent->id.value_or(0) : 0, m_holder->replyPage().value_or(0) + 1),
                "ClipCommentSheet replies page");
}

QCoro::Task<> ClipCommentSheetState::nextReplies(qint64 commentId, qint64 page) {
    std::optional<InFlightGuard::Pass> pass = m_replyPage.tryEnter();
    if (!pass) co_return;
    co_await m_holder->getReplyComments(commentId, page);
}
