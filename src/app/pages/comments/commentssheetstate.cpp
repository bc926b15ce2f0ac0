/*
 * Keeps one list of comments and applies the viewer's actions to it before the backend has
 * answered. Adding, deleting, editing and liking each run as a coroutine that changes m_comments,
 * publishes, sends one request and then confirms or rolls back. The sheet may be destroyed or the
 * list replaced by a load while a request runs, so these coroutines test a QPointer afterwards and
 * look comments up again by id. publish() rebuilds the rows from m_comments and must follow a
 * change of the list. A send without confirmation is kept in m_unconfirmed, and posting the same
 * text again reloads the list first.
 */
#include "pages/comments/commentssheetstate.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "utils/constant.h"
#include "webservice/dioclient.h"
#include "webservice/httpclient.h"

Q_LOGGING_CATEGORY(lcComments, "velmora.comments", QtInfoMsg)

using comments::Comment;
using Json = nlohmann::ordered_json;

namespace {

// The like endpoint's reply.
struct LikeJson {
    // Held as raw JSON: like() tests the type itself and counts anything but a boolean true as not
    // liked.
    std::optional<rec::AnyJson> liked;
    std::optional<double> likes;
    static constexpr auto fields = std::tuple{rec::anyJson("liked", &LikeJson::liked),
                                              rec::field("likes", &LikeJson::likes)};
};

QByteArray bodyOf(const Json &json) { return QByteArray::fromStdString(json.dump()); }

// Converts the body to UTF-8 by the charset of its Content-Type header before the JSON readers see
// it.
QByteArray decoded(const HttpReply &reply) {
    return comments::utf8Body(reply.body, reply.header("Content-Type"));
}

QString userIdText() { return Constant::userID.value_or(QString()); }

// Every comment of the list with `id`, top-level or reply, removed.
void eraseEverywhere(QList<Comment> &list, qint64 id) {
    list.removeIf([id](const Comment &c) { return c.id == id; });
    for (Comment &c : list) c.replies.removeIf([id](const Comment &r) { return r.id == id; });
}

}  // namespace

// m_rows is both a member and a child of the sheet. It is destroyed with the members, before
// QObject would delete its children, so it is not deleted twice.
CommentsSheetState::CommentsSheetState(QObject *parent) : QObject(parent), m_rows(this) {}

void CommentsSheetState::setVideoId(qint64 id) {
    if (m_videoId == id) return;
    m_videoId = id;
    emit changed();
}

// An invalid or null value clears the name, while an empty string is kept as a name. remove()
// sends JSON null for the first and the empty string for the second.
void CommentsSheetState::setNameValue(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        m_name.reset();
    else
        m_name = value.toString();
    emit changed();
}

bool CommentsSheetState::signedIn() const { return Constant::userID.has_value(); }

void CommentsSheetState::setInputText(const QString &text) {
    if (m_inputText == text) return;
    m_inputText = text;
    emit inputTextChanged();
}

// The outer hash is static, so sheets of one page kind share their open threads, even after a
// sheet is gone. An unknown kind gets an empty entry. Inserting another kind may move the entries,
// so the returned reference is for immediate use.
QHash<qint64, bool> &CommentsSheetState::showReplies(const QString &kind) {
    static QHash<QString, QHash<qint64, bool>> maps;
    return maps[kind];
}

// Trailing slashes are cut because the paths start with one: a root ending in "/v1/" joined with
// "/edit_comment" gives "/v1/edit_comment".
QUrl CommentsSheetState::endpoint(const QString &path) const {
    QString base = (m_baseUrl.isValid() ? m_baseUrl : DioClient::instance().baseUrl()).toString();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return QUrl(base + path);
}

// Searches the top-level comments first, then one level of replies. The pointer leads into
// m_comments, so it must not be used after a co_await or a change of the list.
Comment *CommentsSheetState::find(qint64 id) {
    for (Comment &c : m_comments)
        if (c.id == id) return &c;
    for (Comment &c : m_comments)
        for (Comment &r : c.replies)
            if (r.id == id) return &r;
    return nullptr;
}

// Gives the top-level comment that owns `id`, be it the comment itself or one of its replies. If
// comment 5 has reply 9, both 5 and 9 lead to comment 5, so an answer to a reply joins the same
// thread.
Comment *CommentsSheetState::findThread(qint64 id) {
    for (Comment &c : m_comments)
        if (c.id == id) return &c;
    for (Comment &c : m_comments)
        for (const Comment &r : c.replies)
            if (r.id == id) return &c;
    return nullptr;
}

QString CommentsSheetState::textOf(qint64 id) const {
    return const_cast<CommentsSheetState *>(this)->find(id) ? const_cast<CommentsSheetState *>(this)->find(id)->text
                                                            : QString();
}

void CommentsSheetState::reportCount() {
    if (m_reportsCount) emit countReported(int(m_comments.size()));
}

void CommentsSheetState::publish() {
    // The clock is read once, so the ages of all rows are measured from the same moment.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(core::Clock::instance().nowMs());
    const QHash<qint64, bool> &open = showReplies(m_pageKind);
    QList<QVariantMap> rows;
    auto rowOf = [&](const Comment &c, bool reply, qint64 thread) {
        QString picture = c.userImage.value_or(QString());
        // Only a top-level comment without a picture gets a generated one; a reply without one
        // keeps the empty string.
        if (!reply && picture.isEmpty()) picture = comments::avatarFor(c.userName);
        // The key has to stay the same across publishes, since rows are matched by it. Comment 7
        // gets "c7" and its reply 9 gets "r7:9", so a comment and a reply with equal ids stay
        // apart. A negative id marks an entry the backend has not confirmed yet.
        return QVariantMap{
            {QStringLiteral("key"), reply ? QStringLiteral("r%1:%2").arg(thread).arg(c.id) : QStringLiteral("c%1").arg(c.id)},
            {QStringLiteral("commentId"), c.id},
            {QStringLiteral("isReply"), reply},
            {QStringLiteral("threadId"), thread},
            {QStringLiteral("text"), c.text},
            {QStringLiteral("userName"), c.userName},
            {QStringLiteral("picture"), picture},
            {QStringLiteral("likes"), c.likes},
            {QStringLiteral("isLiked"), c.isLiked},
            {QStringLiteral("isMyComment"), c.isMyComment},
            {QStringLiteral("displayTime"), comments::displayTime(c.createdAt, now)},
            {QStringLiteral("replyCount"), int(c.replies.size())},
            {QStringLiteral("repliesShown"), open.value(c.id, false)},
            {QStringLiteral("confirmed"), c.id >= 0},
        };
    };
    for (const Comment &c : m_comments) {
        qCDebug(lcComments).noquote() << "AVATAR URL: " << c.userImage.value_or(QString());
        rows.append(rowOf(c, false, c.id));
        if (open.value(c.id, false))
            for (const Comment &r : c.replies) rows.append(rowOf(r, true, c.id));
    }
    m_rows.setRows(std::move(rows));
    emit changed();
}

// An exception from the HTTP client becomes an empty result. A reply with an error status is still
// returned as a reply, so callers must check the status themselves.
QCoro::Task<std::optional<HttpReply>> CommentsSheetState::safeRequest(QByteArray method, QUrl url, QByteArray body) {
    const HttpHeaders headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    try {
        co_return co_await HttpClient::send(std::move(method), std::move(url), headers, std::move(body));
    } catch (const std::exception &e) {
        qCWarning(lcComments).noquote() << "REQUEST ERROR: " << e.what();
        co_return std::nullopt;
    }
}

// ---- load -------------------------------------------------------------------------------------

void CommentsSheetState::fetchComments() { core::spawn(load(), "CommentsSheet load"); }

QCoro::Task<> CommentsSheetState::load() {
    QPointer<CommentsSheetState> self(this);
    m_loading = true;
    emit changed();
    QUrl url = endpoint(QStringLiteral("/videos/%1/comments").arg(m_videoId));
    // The user id is a value, never part of the query's shape.
    url.setQuery(QStringLiteral("user_id=") + QString::fromLatin1(QUrl::toPercentEncoding(userIdText())));
    const std::optional<HttpReply> reply = co_await safeRequest("GET", url, {});
    if (!self) co_return;
    // A load that brings nothing readable keeps the comments shown and says so.
    m_loadFailed = true;
    if (!reply || reply->status != 200) {
        qCWarning(lcComments).noquote() << QStringLiteral("\u26A0\uFE0F Using cached comments (no UI reset)");
    } else {
        // Filled when an item in the middle of the list cannot be read: with ten items and a bad
        // fourth, the first three are shown and m_loadFailed stays true. It stays empty when the
        // body as a whole is unusable, and the old comments remain.
        std::optional<QList<Comment>> partial;
        try {
            m_comments = comments::readCommentList(decoded(*reply), &partial);
            m_loadFailed = false;
            // Has to come after the new list is in place, because it searches m_comments for the
            // open send.
            settleUnconfirmed();
            reportCount();
        } catch (const std::exception &e) {
            qCWarning(lcComments).noquote() << "PARSE ERROR: " << e.what();
            // What could be read of the list is shown; the rest failed.
            if (partial) m_comments = *partial;
        }
    }
    m_loading = false;
    publish();
}

// ---- add --------------------------------------------------------------------------------------

void CommentsSheetState::postComment() {
    const QString text = m_inputText.trimmed();
    // m_sending stays set while a send runs, and also during the reload in resend(), so a second
    // tap cannot post the text twice.
    if (text.isEmpty() || m_sending) return;
    if (!signedIn()) {
        emit snack(QStringLiteral("Please sign in to comment."));
        emit loginRequested();
        return;
    }
    // Only the same text takes the detour through a reload; a different text is sent at once.
    if (m_unconfirmed && m_unconfirmed->text == text) {
        core::spawn(resend(text), "CommentsSheet resend");
        return;
    }
    core::spawn(add(text), "CommentsSheet add");
}

// Texts are compared trimmed, as postComment() trims before it sends. Negative ids are skipped, so
// a temporary entry never passes for a confirmed comment.
QList<qint64> CommentsSheetState::ownIdsWithText(const QString &text) const {
    QList<qint64> ids;
    for (const Comment &c : m_comments) {
        if (c.isMyComment && c.id >= 0 && c.text.trimmed() == text) ids.append(c.id);
        for (const Comment &r : c.replies)
            if (r.isMyComment && r.id >= 0 && r.text.trimmed() == text) ids.append(r.id);
    }
    return ids;
}

bool CommentsSheetState::settleUnconfirmed() {
    if (!m_unconfirmed) return false;
    const QList<qint64> now = ownIdsWithText(m_unconfirmed->text);
    // An id that was not known before the send shows that it landed. If 4 and 9 carried the text
    // before and the list now holds 4, 9 and 12, then 12 is the missing send; with just 4 and 9
    // nothing has arrived.
    const bool arrived = std::any_of(now.begin(), now.end(),
                                     [&](qint64 id) { return !m_unconfirmed->knownIds.contains(id); });
    if (!arrived) return false;
    // Cleared only while the input still holds the sent text, so words typed since then are kept.
    if (m_inputText.trimmed() == m_unconfirmed->text) setInputText(QString());
    m_unconfirmed.reset();
    m_replyTo.reset();
    emit snack(QStringLiteral("Your comment was sent after all"));
    return true;
}

QCoro::Task<> CommentsSheetState::resend(QString text) {
    QPointer<CommentsSheetState> self(this);
    m_sending = true;
    emit changed();
    // load() calls settleUnconfirmed(), which empties m_unconfirmed when the first send turns up.
    // That is how the outcome reaches the check below.
    co_await load();
    if (!self) co_return;
    m_sending = false;
    // Found by the load: it is shown, and the text is not sent twice.
    if (!m_unconfirmed) {
        publish();
        co_return;
    }
    if (m_loadFailed) {
        // The list could not tell whether the first send landed: a backend that hangs may still
        // take it, and sending again would post the text twice.
        emit snack(QStringLiteral("Your comment may still be on its way. Try again once the comments load."));
        publish();
        co_return;
    }
    co_await add(text);
}

QCoro::Task<> CommentsSheetState::add(QString text) {
    QPointer<CommentsSheetState> self(this);
    m_sending = true;
    const qint64 nowMs = core::Clock::instance().nowMs();
    Comment temp;
    // The negated clock time sets the temporary entry apart from confirmed comments, whose ids
    // count as zero or above here: a clock of 1700000000000 ms gives the id -1700000000000.
    // Deleting and editing ignore such ids.
    temp.id = -nowMs;
    temp.text = text;
    temp.createdAt = QDateTime::fromMSecsSinceEpoch(nowMs).toString(Qt::ISODateWithMs);
    temp.userName = m_name && !m_name->trimmed().isEmpty() ? m_name->trimmed() : QStringLiteral("You");
    const qint64 tempId = temp.id;
    // The thread is the one answered when the add was sent, whatever the reply bar shows later.
    const std::optional<qint64> answering = m_replyTo ? std::optional<qint64>(m_replyTo->id) : std::nullopt;
    // Taken before the request goes out, so it lists only older comments with this text.
    // settleUnconfirmed() compares against it later.
    const QList<qint64> knownIds = ownIdsWithText(text);

    if (!answering) {
        m_comments.prepend(temp);
    } else if (Comment *thread = findThread(*answering)) {
        thread->replies.append(temp);
        // Opens the thread, since a reply in a closed one would get no row.
        showReplies(m_pageKind)[thread->id] = true;
    }
    // The field keeps the text until the backend has confirmed it.
    publish();

    Json body;
    body["text"] = text.toStdString();
    body["avatar"] = nullptr;
    body["user_id"] = userIdText().toStdString();
    if (m_name && !m_name->isEmpty()) body["name"] = m_name->toStdString();
    body["video_id"] = m_videoId;
    if (answering) body["parent_id"] = *answering;

    const std::optional<HttpReply> reply =
        co_await safeRequest("POST", endpoint(QStringLiteral("/videos/%1/comments").arg(m_videoId)), bodyOf(body));
    if (!self) co_return;
    std::optional<Comment> added;
    // Success needs both a good status and a body that reads as a comment. A 201 with an
    // unreadable body therefore counts as unconfirmed, although the backend may have stored the
    // text.
    if (reply && (reply->status == 200 || reply->status == 201)) {
        try {
            added = comments::readComment(decoded(*reply));
        } catch (const std::exception &e) {
            qCWarning(lcComments).noquote() << "REQUEST ERROR: " << e.what();
        }
    }
    if (added) {
        if (!answering) {
            // A load during the request may have replaced the list and dropped the temporary
            // entry. The confirmed comment then goes to the top instead of taking that entry's
            // place; the reply branch does the same at the end of its thread.
            auto it = std::find_if(m_comments.begin(), m_comments.end(), [&](const Comment &c) { return c.id == tempId; });
            if (it != m_comments.end())
                *it = *added;
            else
                m_comments.prepend(*added);
        } else if (Comment *thread = findThread(*answering)) {
            auto it = std::find_if(thread->replies.begin(), thread->replies.end(),
                                   [&](const Comment &c) { return c.id == tempId; });
            if (it != thread->replies.end())
                *it = *added;
            else
                thread->replies.append(*added);
            showReplies(m_pageKind)[thread->id] = true;
        }
        m_replyTo.reset();
        m_unconfirmed.reset();
        if (m_inputText.trimmed() == text) setInputText(QString());
    } else {
        // The input text and the reply target stay for another try. The ids recorded here let
        // resend() tell whether this send landed after all.
        eraseEverywhere(m_comments, tempId);
        m_unconfirmed = Unconfirmed{text, knownIds};
        emit snack(QStringLiteral("Failed to send comment"));
    }
    reportCount();
    m_sending = false;
    publish();
}

// ---- delete -----------------------------------------------------------------------------------

void CommentsSheetState::deleteComment(qint64 id) {
    // A comment the backend has not confirmed has no id it could delete by.
    if (id < 0) return;
    core::spawn(remove(id), "CommentsSheet delete");
}

QCoro::Task<> CommentsSheetState::remove(qint64 id) {
    QPointer<CommentsSheetState> self(this);
    // This copy supplies the order, and the removed entry itself, if the delete fails.
    const QList<Comment> before = m_comments;
    eraseEverywhere(m_comments, id);
    reportCount();
    publish();

    Json body;
    body["name"] = m_name ? Json(m_name->toStdString()) : Json(nullptr);
    const std::optional<HttpReply> reply =
        co_await safeRequest("DELETE", endpoint(QStringLiteral("/comments/%1").arg(id)), bodyOf(body));
    if (!self) co_return;
    if (reply && reply->status == 200) co_return;

    // Back to the earlier order; entries still held keep what changed on them meanwhile.
    QList<Comment> restored;
    // Walks the earlier list and prefers the current state of each entry. With comments 1, 2 and
    // 3, where 2 was deleted and 3 was liked meanwhile, the result is 1, the old 2, and 3 with its
    // like.
    for (const Comment &old : before) {
        const Comment *now = nullptr;
        for (const Comment &c : m_comments)
            if (c.id == old.id) now = &c;
        Comment thread = now ? *now : old;
        // The copy may already hold its current replies. They are emptied and appended again in
        // the earlier order, which also brings back a deleted reply and avoids doubles.
        thread.replies.clear();
        for (const Comment &oldReply : old.replies) {
            const Comment *current = nullptr;
            for (const Comment &c : m_comments)
                for (const Comment &r : c.replies)
                    if (!current && r.id == oldReply.id) current = &r;
            thread.replies.append(current ? *current : oldReply);
        }
        restored.append(thread);
    }
    m_comments = restored;
    reportCount();
    emit snack(QStringLiteral("Delete failed"));
    publish();
}

// ---- edit -------------------------------------------------------------------------------------

void CommentsSheetState::editComment(qint64 id, const QString &newText) {
    const QString text = newText.trimmed();
    if (text.isEmpty() || id < 0) return;
    core::spawn(edit(id, text), "CommentsSheet edit");
}

QCoro::Task<> CommentsSheetState::edit(qint64 id, QString text) {
    QPointer<CommentsSheetState> self(this);
    Comment *target = find(id);
    if (!target) co_return;
    const QString old = target->text;
    target->text = text;
    publish();

    Json body;
    body["comment_id"] = id;
    body["text"] = text.toStdString();
    const std::optional<HttpReply> reply = co_await safeRequest("POST", endpoint(QStringLiteral("/edit_comment")), bodyOf(body));
    if (!self) co_return;
    if (reply) {
        qCDebug(lcComments).noquote() << "EDIT STATUS: " << reply->status;
        qCDebug(lcComments).noquote() << "EDIT BODY: " << QString::fromUtf8(decoded(*reply));
    }
    if (reply && reply->status == 200) co_return;
    qCWarning(lcComments).noquote() << "EDIT ERROR: " << (reply ? reply->status : 0);
    // Searched again because `target` may point into a list that a load has replaced.
    if (Comment *again = find(id)) again->text = old;
    emit snack(QStringLiteral("Edit failed"));
    publish();
}

// ---- like -------------------------------------------------------------------------------------

void CommentsSheetState::toggleLike(qint64 id) {
    if (!signedIn()) {
        emit snack(QStringLiteral("Please login to like"));
        emit loginRequested();
        return;
    }
    core::spawn(like(id), "CommentsSheet like");
}

QCoro::Task<> CommentsSheetState::like(qint64 id) {
    QPointer<CommentsSheetState> self(this);
    Comment *target = find(id);
    if (!target) co_return;
    const bool wasLiked = target->isLiked;
    const qint64 oldLikes = target->likes;
    target->isLiked = !wasLiked;
    // The count moves with the heart: an unliked comment with 3 likes becomes liked with 4, and a
    // liked one with 4 goes back to 3.
    target->likes += target->isLiked ? 1 : -1;
    const qint64 shownLikes = target->likes;
    publish();

    Json body;
    body["comment_id"] = id;
    body["user_id"] = userIdText().toStdString();
    qCDebug(lcComments).noquote() << "SENDING LIKE REQUEST...";
    qCDebug(lcComments).noquote() << "BODY: " << QString::fromStdString(body.dump());
    const std::optional<HttpReply> reply =
        co_await safeRequest("POST", endpoint(QStringLiteral("/comments/%1/like").arg(id)), bodyOf(body));
    if (!self) co_return;
    qCDebug(lcComments).noquote() << "LIKE STATUS: " << (reply ? reply->status : 0);
    qCDebug(lcComments).noquote() << "LIKE RESPONSE: " << (reply ? QString::fromUtf8(decoded(*reply)) : QString());
    std::optional<LikeJson> answer;
    if (reply && (reply->status == 200 || reply->status == 201)) {
        try {
            answer = rec::readReply<LikeJson>(decoded(*reply));
        } catch (const std::exception &e) {
            qCWarning(lcComments).noquote() << "LIKE ERROR: " << e.what();
        }
    }
    Comment *again = find(id);
    // The comment has left the list meanwhile, so there is nothing to confirm or roll back.
    if (!again) co_return;
    if (answer) {
        // The backend's answer overrides the value shown in advance. Without a count in the reply,
        // the count already on screen stays.
        again->isLiked = answer->liked && answer->liked->is_boolean() && answer->liked->get<bool>();
        again->likes = answer->likes ? qint64(*answer->likes) : shownLikes;
    } else {
        again->isLiked = wasLiked;
        again->likes = oldLikes;
    }
    publish();
    // The heart flipping back alone is easily missed: the viewer is told the like did not go through.
    if (!answer) emit snack(QStringLiteral("Like failed"));
}

// ---- reply bar and threads ------------------------------------------------------------------

void CommentsSheetState::replyTo(qint64 id) {
    Comment *target = find(id);
    if (!target) return;
    // A copy, so the reply bar keeps its name and id even if a load replaces the comment.
    m_replyTo = *target;
    // Replaces whatever the input line held before.
    setInputText(QStringLiteral("@") + target->userName + QLatin1Char(' '));
    emit changed();
    emit focusInputRequested();
}

void CommentsSheetState::clearReply() {
    // Only the target is dropped. The input text stays, and the next post becomes a top-level
    // comment.
    m_replyTo.reset();
    emit changed();
}

void CommentsSheetState::toggleReplies(qint64 threadId) {
    // An unseen thread enters the map as closed, so its first toggle opens it.
    bool &shown = showReplies(m_pageKind)[threadId];
    shown = !shown;
    publish();
}
