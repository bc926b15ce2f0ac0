#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqml.h>

// A list model over a holder's accumulated list that follows each change of the list with the
// smallest set of row removals, insertions, moves and value changes instead of a reset, so a
// view keeps its place when a page is appended while the viewer scrolls.
//
// Rows are identified by key; the subclass (RecordListModel) says what the list holds now and
// keeps its own copy of the shown records in step with the operations this class performs.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, RecordRole, FirstFieldRole };

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_keys.size()); }
    // The record of `row` as a map; empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;
    QStringList keys() const { return m_keys; }

signals:
    void countChanged();

protected:
    // `fieldNames` become roles after "key" and "record", in order.
    explicit KeyedListModel(const QStringList &fieldNames, QObject *parent = nullptr);

    // Brings the rows in line with `newKeys` (unique), the keys of the list as it is now. During
    // the call the subclass is asked to mirror each step on its copy.
    void syncTo(const QStringList &newKeys);

    virtual QVariantMap rowValue(int row) const = 0;
    virtual void removeShown(int first, int count) = 0;
    // Inserts source records [sourceFirst, sourceFirst + count) at `row`.
    virtual void insertShown(int row, int sourceFirst, int count) = 0;
    virtual void moveShown(int from, int to) = 0;
    // Replaces the record of `row` with source record `sourceIndex` when they differ; true when
    // they did.
    virtual bool replaceShown(int row, int sourceIndex) = 0;

private:
    QStringList m_keys;
    QStringList m_fieldNames;
};
