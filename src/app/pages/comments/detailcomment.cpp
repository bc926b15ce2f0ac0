/*
 * Turns the backend's comment JSON into Comment values and prepares what a row displays. The sheet
 * passes a body through utf8Body first, then to readComment for one comment or readCommentList for
 * a list. Both read CommentJson records and convert them with Comment::fromJson, which settles
 * missing fields and loosely typed values. displayTime and avatarFor stand apart from this path
 * and derive the age text and the substitute picture's address.
 */
#include "pages/comments/detailcomment.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <cmath>
#include <limits>

#include "buildconfig.h"
#include "core/errors.h"

REC_INSTANTIATE(comments::CommentJson);

namespace comments {

void RepliesCodec::read(QList<CommentJson> &slot, rec::Element e) { rec::readList(slot, e); }
void RepliesCodec::write(rec::Json &slot, const QList<CommentJson> &v, unsigned) { rec::writeList(slot, v); }
QVariant RepliesCodec::variant(const QList<CommentJson> &v) { return rec::variantList(v); }

namespace {

// A JSON integer as it stands; anything else through its text, 0 when that is no decimal integer.
qint64 idOf(const std::optional<rec::AnyJson> &id) {
    if (!id || id->is_null()) return 0;
    if (id->is_number_integer()) return id->get<qint64>();
    // The number 42 and the string " 42 " both give 42, while 4.5 and "4a" give 0.
    const QString text = id->is_string() ? QString::fromStdString(id->get<std::string>())
                                         : QString::fromStdString(id->dump());
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

bool isTrue(const std::optional<rec::AnyJson> &value) { return value && value->is_boolean() && value->get<bool>(); }

qint64 truncated(double value) {
    // Converting NaN, an infinity or a value out of range to an integer is undefined in C++, so
    // these are caught first. The largest qint64 rounds up to 2^63 as a double, which no longer
    // fits, hence the test with >=. In range, 2.9 becomes 2.
    if (!std::isfinite(value)) return 0;
    if (value >= double(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
    if (value <= double(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
    return qint64(value);
}

}  // namespace

Comment Comment::fromJson(const CommentJson &json) {
    Comment c;
    c.id = idOf(json.id);
    // A `text` that is present wins even when it is empty; `comment` is used only when it is
    // absent.
    c.text = json.text ? *json.text : json.comment.value_or(QString());
    c.createdAt = json.createdAt ? json.createdAt : json.commentCreatedAt;
    if (json.userName) c.userName = *json.userName;
    c.userImage = json.userImage;
    c.likes = json.likes ? truncated(*json.likes) : 0;
    c.isLiked = isTrue(json.isLiked);
    c.replies.reserve(json.replies.size());
    for (const CommentJson &reply : json.replies) c.replies.append(fromJson(reply));
    c.isMyComment = isTrue(json.isMyComment);
    return c;
}

Comment readComment(const QByteArray &body) {
    return Comment::fromJson(rec::readReply<CommentJson>(body));
}

QList<Comment> readCommentList(const QByteArray &body, std::optional<QList<Comment>> *partial) {
    if (body.size() > core::kMaxReplyBytes) throw core::FormatError("the reply is too large");
    // The parser keeps its buffers for the next call on this thread. `root` and the elements below
    // it point into them and are valid only until the next parse.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body.constData(), size_t(body.size())).get(root))
        throw core::FormatError("the reply is not JSON");
    simdjson::dom::element items = root;
    // The list may stand alone or under "data" in an object. Missing or null data gives an empty
    // list, but data of another kind goes to rec::kindError.
    if (root.is_object()) {
        simdjson::dom::element data;
        if (root.at_key("data").get(data) || data.is_null()) return {};
        if (!data.is_array()) rec::kindError("list", data);
        items = data;
    } else if (!root.is_array()) {
        return {};
    }
    QList<Comment> out;
    size_t index = 0;
    // Held by name: iterating the result's value directly would iterate a temporary that is gone
    // before the loop's first step.
    const simdjson::dom::array list = items.get_array().value_unsafe();
    try {
        for (simdjson::dom::element item : list) {
            CommentJson json;
            rec::readListItem(item, index++, rec::tableOf<CommentJson>(), &json);
            out.append(Comment::fromJson(json));
        }
    } catch (...) {
        // Hands over the items read before the bad one, then rethrows so that the caller still
        // learns of the failure.
        if (partial) *partial = out;
        throw;
    }
    return out;
}

QByteArray utf8Body(const QByteArray &body, const QByteArray &contentType) {
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = charset.match(QString::fromLatin1(contentType));
    if (!match.hasMatch()) return body;
    const QString name = match.captured(1);
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0)
        return body;
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid()) return body;
    const QString text = decoder.decode(body);
    // Input that does not fit the named charset is passed on unchanged. Otherwise the text is
    // encoded anew: the single Latin-1 byte E9 becomes C3 A9.
    return decoder.hasError() ? body : text.toUtf8();
}

QString displayTime(const std::optional<QString> &createdAt, const QDateTime &now) {
    if (!createdAt) return {};
    QString text = createdAt->trimmed();
    // A blank may join the date and the time as well as a "T".
    if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid()) return {};
        at = day.startOfDay();
    }
    // Division drops the remainder: 59 seconds show as "now", 90 seconds as "1m" and 3 hours 59
    // minutes as "3h". A time ahead of `now` also shows as "now".
    const qint64 minutes = at.secsTo(now) / 60;
    if (minutes < 1) return QStringLiteral("now");
    if (minutes < 60) return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = minutes / 60;
    if (hours < 24) return QString::number(hours) + QLatin1Char('h');
    // A time without an offset is local and keeps its own date; others show their UTC date, so
    // 2024-03-01T01:00+02:00 becomes 2024-02-29.
    const QDate day = at.timeSpec() == Qt::LocalTime ? at.date() : at.toUTC().date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString avatarFor(const QString &userName) {
    // Worked out once per process, so a later change of the environment variable has no effect.
    static const QUrl root = [] {
        QUrl configured(QString::fromUtf8(buildconfig::avatarService));
        const QUrl override(qEnvironmentVariable("VELMORA_AVATAR_URL").trimmed());
        // The stand-in serves the pictures over plain http on the loopback only.
        const bool loopback = override.host() == QLatin1String("127.0.0.1") || override.host() == QLatin1String("localhost");
        if (override.isValid() && (override.scheme() == QLatin1String("https") ||
                                   (override.scheme() == QLatin1String("http") && loopback)))
            configured = override;
        return configured;
    }();
    QUrl url = root;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/api/"));
    // Percent-encoded, so a name cannot add parameters of its own.
    url.setQuery(QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(userName)));
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace comments
