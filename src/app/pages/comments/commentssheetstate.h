#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>
#include <optional>

#include "pages/comments/commentrowsmodel.h"
#include "pages/comments/detailcomment.h"

struct HttpReply;

// The comment sheet of a detail page: the title's comments with their replies, and the viewer's
// adds, replies, edits, deletes and likes, each shown at once and undone when the backend
// refuses it.
class CommentsSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // From the page that opens the sheet.
    Q_PROPERTY(qint64 videoId READ videoId WRITE setVideoId NOTIFY changed)
    // The viewer's name as the page knows it; undefined or null when it knows none.
    Q_PROPERTY(QVariant name READ nameValue WRITE setNameValue NOTIFY changed)
    // "video" or "show": which page's open threads the sheet remembers.
    Q_PROPERTY(QString pageKind MEMBER m_pageKind NOTIFY changed)
    // Whether the opener wants to hear the number of top-level comments (countReported).
    Q_PROPERTY(bool reportsCount MEMBER m_reportsCount NOTIFY changed)

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The last load of the comments got no usable reply: the comments shown stay, with the
    // failure and a retry.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool replying READ replying NOTIFY changed)
    Q_PROPERTY(QString replyToName READ replyToName NOTIFY changed)
    // The input line's text.
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    explicit CommentsSheetState(QObject *parent = nullptr);

    qint64 videoId() const { return m_videoId; }
    void setVideoId(qint64 id);
    QVariant nameValue() const { return m_name ? QVariant(*m_name) : QVariant(); }
    void setNameValue(const QVariant &value);
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool sending() const { return m_sending; }
    bool signedIn() const;
    bool replying() const { return m_replyTo.has_value(); }
    QString replyToName() const { return m_replyTo ? m_replyTo->userName : QString(); }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    QAbstractItemModel *rows() { return &m_rows; }
    int count() const { return int(m_comments.size()); }
    const QList<comments::Comment> &comments() const { return m_comments; }

    // The backend root the endpoints hang under (the backend client's root unless set).
    void setBaseUrl(const QUrl &root) { m_baseUrl = root; }

    Q_INVOKABLE void fetchComments();
    Q_INVOKABLE void postComment();
    Q_INVOKABLE void deleteComment(qint64 id);
    // The edit dialog's text; blank or nothing (cancel) changes nothing.
    Q_INVOKABLE void editComment(qint64 id, const QString &newText);
    Q_INVOKABLE void toggleLike(qint64 id);
    // "Reply" on a comment or reply: answer it, with "@name " in the input line.
    Q_INVOKABLE void replyTo(qint64 id);
    Q_INVOKABLE void clearReply();
    Q_INVOKABLE void toggleReplies(qint64 threadId);
    // The current text of a comment or reply, for the edit dialog.
    Q_INVOKABLE QString textOf(qint64 id) const;

    // The threads open on pages of `kind`, kept for as long as the program runs.
    static QHash<qint64, bool> &showReplies(const QString &kind);

signals:
    void changed();
    void inputTextChanged();
    // A plain message for the sheet's snack-bar host.
    void snack(const QString &text);
    // The viewer must sign in: the sheet closes and sign-in opens.
    void loginRequested();
    void countReported(int count);
    void focusInputRequested();

private:
    QCoro::Task<> load();
    QCoro::Task<> add(QString text);
    // A send that got no confirmation may still have reached the backend (a request held past
    // the time-out lands later): sending the same text again first looks whether it did.
    QCoro::Task<> resend(QString text);
    // The viewer's own comments with `text`, top level and replies.
    QList<qint64> ownIdsWithText(const QString &text) const;
    // True when the unconfirmed send has appeared in the list since: the input it left is cleared.
    bool settleUnconfirmed();
    QCoro::Task<> remove(qint64 id);
    QCoro::Task<> edit(qint64 id, QString text);
    QCoro::Task<> like(qint64 id);
    // Runs one request; nothing when it fails without a reply (logged).
    QCoro::Task<std::optional<HttpReply>> safeRequest(QByteArray method, QUrl url, QByteArray body);

    QUrl endpoint(const QString &path) const;
    comments::Comment *find(qint64 id);
    comments::Comment *findThread(qint64 id);
    void reportCount();
    void publish();

    qint64 m_videoId = 0;
    std::optional<QString> m_name;
    QString m_pageKind = QStringLiteral("video");
    bool m_reportsCount = false;
    QUrl m_baseUrl;

    QList<comments::Comment> m_comments;
    bool m_loading = false;
    bool m_loadFailed = false;
    bool m_sending = false;
    std::optional<comments::Comment> m_replyTo;
    QString m_inputText;
    struct Unconfirmed {
        QString text;
        // The viewer's comments with the same text before the send: an older one is not this send.
        QList<qint64> knownIds;
    };
    std::optional<Unconfirmed> m_unconfirmed;
    CommentRowsModel m_rows;
};
