#pragma once
#include <QList>
#include <QVariantMap>

#include "provider/keyedlistmodel.h"

// The rows of the comment sheet: top-level comments, each followed by its replies while its
// thread is open. A change of the list moves, inserts, removes or updates only the rows it
// touched, so a like or an edit never makes the list jump.
class CommentRowsModel : public KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit CommentRowsModel(QObject *parent = nullptr);

    // Each row carries a "key" value that identifies it across changes.
    void setRows(QList<QVariantMap> rows);

protected:
    QVariantMap rowValue(int row) const override { return m_shown.at(row); }
    void removeShown(int first, int count) override { m_shown.remove(first, count); }
    void insertShown(int row, int sourceFirst, int count) override;
    void moveShown(int from, int to) override { m_shown.move(from, to); }
    bool replaceShown(int row, int sourceIndex) override;

private:
    QList<QVariantMap> m_shown;
    QList<QVariantMap> m_next;
};
