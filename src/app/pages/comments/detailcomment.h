#pragma once
// One comment (or reply) of a title's comment sheet, as the comment endpoints describe it.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/record.h"

namespace comments {

struct CommentJson;

// The replies inside a comment: read by the comment's own rule, defined where the record is
// complete.
struct RepliesCodec {
    static void read(QList<CommentJson> &slot, rec::Element e);
    static void write(rec::Json &slot, const QList<CommentJson> &v, unsigned opts);
    static QVariant variant(const QList<CommentJson> &v);
};

// The wire form of a comment: every key's kind is checked here, so a value of the wrong kind
// makes the whole reply unreadable.
struct CommentJson {
    std::optional<rec::AnyJson> id;
    std::optional<QString> text;
    std::optional<QString> comment;
    std::optional<QString> createdAt;
    std::optional<QString> commentCreatedAt;
    std::optional<QString> userName;
    std::optional<QString> userImage;
    std::optional<double> likes;
    std::optional<rec::AnyJson> isLiked;
    QList<CommentJson> replies;
    std::optional<rec::AnyJson> isMyComment;

    static constexpr auto fields = std::tuple{
        rec::anyJson("id", &CommentJson::id),
        rec::field("text", &CommentJson::text),
        rec::field("comment", &CommentJson::comment),
        rec::field("created_at", &CommentJson::createdAt),
        rec::field("comment_created_at", &CommentJson::commentCreatedAt),
        rec::field("user_name", &CommentJson::userName),
        rec::field("user_image", &CommentJson::userImage),
        rec::field("likes", &CommentJson::likes),
        rec::anyJson("is_liked", &CommentJson::isLiked),
        rec::Field<CommentJson, QList<CommentJson>, RepliesCodec>{"replies", &CommentJson::replies},
        rec::anyJson("is_my_comment", &CommentJson::isMyComment),
        rec::tested<CommentJson, std::optional<QString>>("firebase_uid")};
};

struct Comment {
    qint64 id = 0;
    QString text;
    std::optional<QString> createdAt;
    QString userName = QStringLiteral("User");
    std::optional<QString> userImage;
    qint64 likes = 0;
    bool isLiked = false;
    QList<Comment> replies;
    bool isMyComment = false;

    static Comment fromJson(const CommentJson &json);
};

// One comment object (the add endpoint's reply). Throws core::FormatError.
Comment readComment(const QByteArray &body);
// The list endpoint's reply: an object whose "data" is the list (null: empty), or a bare list;
// any other JSON value is an empty list. Elements read before a bad one are kept in `partial`
// when the reply fails part-way. Throws core::FormatError.
QList<Comment> readCommentList(const QByteArray &body, std::optional<QList<Comment>> *partial = nullptr);

// A reply body as UTF-8: JSON is UTF-8 whatever the reply's header says, unless it names another
// charset we know.
QByteArray utf8Body(const QByteArray &body, const QByteArray &contentType);

// "now", "5m", "3h", or the date ("2024-03-05") of a comment created at `createdAt`, seen at
// `now`; empty when the time cannot be read.
QString displayTime(const std::optional<QString> &createdAt, const QDateTime &now);

// The picture of an author who has none, from the avatar-image service.
QString avatarFor(const QString &userName);

}  // namespace comments

REC_EXTERN(comments::CommentJson);
