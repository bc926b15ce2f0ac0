/*
 * Feeds a full list of comment rows to the keyed base model. setRows parks the new rows in m_next
 * and passes only their keys to syncTo; the overrides then copy rows from m_next into m_shown by
 * source index.
 */
#include "pages/comments/commentrowsmodel.h"

#include <QStringList>

namespace {
QStringList rowFields() {
    return {QStringLiteral("commentId"),   QStringLiteral("isReply"),     QStringLiteral("threadId"),
            QStringLiteral("text"),        QStringLiteral("userName"),    QStringLiteral("picture"),
            QStringLiteral("likes"),       QStringLiteral("isLiked"),     QStringLiteral("isMyComment"),
            QStringLiteral("displayTime"), QStringLiteral("replyCount"),  QStringLiteral("repliesShown"),
            QStringLiteral("confirmed")};
}
}  // namespace

CommentRowsModel::CommentRowsModel(QObject *parent) : KeyedListModel(rowFields(), parent) {}

void CommentRowsModel::setRows(QList<QVariantMap> rows) {
    m_next = std::move(rows);
    QStringList keys;
    keys.reserve(m_next.size());
    for (const QVariantMap &row : m_next) keys.append(row.value(QStringLiteral("key")).toString());
    syncTo(keys);
    // insertShown and replaceShown read m_next by index, so it must stay filled until syncTo has
    // returned.
    m_next.clear();
}

void CommentRowsModel::insertShown(int row, int sourceFirst, int count) {
    for (int i = 0; i < count; ++i) m_shown.insert(row + i, m_next.at(sourceFirst + i));
}

bool CommentRowsModel::replaceShown(int row, int sourceIndex) {
    if (m_shown.at(row) == m_next.at(sourceIndex)) return false;
    m_shown[row] = m_next.at(sourceIndex);
    return true;
}
