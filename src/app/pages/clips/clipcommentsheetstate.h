#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include "utils/inflightguard.h"

class ClipsProvider;
class ShortsPlayerState;
namespace clipsmodel {
struct Result;
}
namespace commentmodel {
struct Result;
}

// The comment sheet of one clip of the feed. Its lists, paging, mode and sending flags live in
// the clips holder; the sheet adds the rules of its buttons. The draft of a new comment belongs
// to the clip's view, so it survives closing and reopening the sheet until it is sent.
class ClipCommentSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The clip's position in the feed.
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    // The comments are on the series the episode pages show, not on a clip of the feed.
    Q_PROPERTY(bool series READ series WRITE setSeries NOTIFY changed)
    // The clip view that keeps the draft; without one the sheet keeps it itself.
    Q_PROPERTY(QObject *clipView READ clipView WRITE setClipView NOTIFY changed)
    Q_PROPERTY(QString commentText READ commentText WRITE setCommentText NOTIFY changed)
    Q_PROPERTY(QString editText READ editText WRITE setEditText NOTIFY changed)
    Q_PROPERTY(bool repliesMode READ repliesMode NOTIFY changed)
    // The header: a count and the key of the word after it.
    Q_PROPERTY(QString headerCount READ headerCount NOTIFY changed)
    Q_PROPERTY(QString headerKey READ headerKey NOTIFY changed)
public:
    explicit ClipCommentSheetState(QObject *parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index);
    bool series() const { return m_series; }
    void setSeries(bool series);
    QObject *clipView() const;
    void setClipView(QObject *view);
    QString commentText() const;
    void setCommentText(const QString &text);
    QString editText() const { return m_editText; }
    void setEditText(const QString &text);
    bool repliesMode() const;
    QString headerCount() const;
    QString headerKey() const;

    // Whether a comment written by `userId` is the signed-in viewer's.
    Q_INVOKABLE bool isOwn(const QVariant &userId) const;
    // The count before the word "reply" under a comment: empty below one.
    Q_INVOKABLE QString replyCount(const QVariant &totalReply) const;
    // The word after that count: "reply" (the action) below one, else the singular or plural noun.
    Q_INVOKABLE QString replyLinkKey(const QVariant &totalReply) const;

    Q_INVOKABLE void send();
    Q_INVOKABLE void showReplies(int row);
    Q_INVOKABLE void backToComments();
    // The close button: the sheet's data is dropped with it.
    Q_INVOKABLE void closeSheet();
    Q_INVOKABLE void toggleEdit(int row);
    Q_INVOKABLE void sendEdit();
    Q_INVOKABLE void deletePressed(int row);
    // The lists were scrolled to their end.
    Q_INVOKABLE void commentsEndReached();
    Q_INVOKABLE void repliesEndReached();

signals:
    void changed();

private:
    // What the comments are on.
    struct Subject {
        qint64 id = 0;
        qint64 videoType = 0;
        qint64 totalComment = 0;
    };
    std::optional<Subject> subject() const;
    const commentmodel::Result *commentAt(int row) const;
    QCoro::Task<> sendComment(QString text, qint64 mainCommentId, qint64 videoId, qint64 videoType);
    QCoro::Task<> sendEdited(int row, qint64 videoId, qint64 videoType, QString text, qint64 commentId);
    QCoro::Task<> confirmDelete(int row, qint64 commentId, qint64 userId);
    QCoro::Task<> nextComments(qint64 videoId, qint64 videoType, qint64 page);
    QCoro::Task<> nextReplies(qint64 commentId, qint64 page);

    ClipsProvider *m_holder = nullptr;
    int m_index = -1;
    bool m_series = false;
    QPointer<ShortsPlayerState> m_clipView;
    QString m_ownDraft;
    QString m_editText;
    InFlightGuard m_commentPage;
    InFlightGuard m_replyPage;
    InFlightGuard m_deleting;
};
