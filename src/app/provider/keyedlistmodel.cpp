/*
 * Serves keyed records to QML views and turns a new key order into row signals instead of a reset.
 * The keys live here; the records are reached through rowValue() and the Shown functions, which
 * syncTo() calls between the matching begin and end signals so that keys and records change
 * together.
 */
#include "provider/keyedlistmodel.h"

KeyedListModel::KeyedListModel(const QStringList &fieldNames, QObject *parent)
    : QAbstractListModel(parent), m_fieldNames(fieldNames) {}

int KeyedListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_keys.size()); }

QVariant KeyedListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int row = index.row();
    if (role == KeyRole) return m_keys.at(row);
    if (role == RecordRole) return rowValue(row);
    // Field roles follow the order of the field names: FirstFieldRole + 2 reads the third one.
    // Roles outside that range give an invalid QVariant.
    const int field = role - FirstFieldRole;
    if (field >= 0 && field < m_fieldNames.size()) return rowValue(row).value(m_fieldNames.at(field));
    return {};
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names{{KeyRole, "key"}, {RecordRole, "record"}};
    for (int i = 0; i < m_fieldNames.size(); ++i) names.insert(FirstFieldRole + i, m_fieldNames.at(i).toUtf8());
    return names;
}

QVariantMap KeyedListModel::get(int row) const {
    if (row < 0 || row >= m_keys.size()) return {};
    return rowValue(row);
}

// Each key must occur once in `newKeys`. From A B C D to C A E D, B is removed, C is moved to row
// 0 and E is inserted at row 2, while A and D keep their delegates.
void KeyedListModel::syncTo(const QStringList &newKeys) {
    const int before = int(m_keys.size());
    const QSet<QString> wanted(newKeys.cbegin(), newKeys.cend());

    // Removals, from the end so earlier positions stay valid, one signal per run of rows.
    for (int row = int(m_keys.size()) - 1; row >= 0;) {
        if (wanted.contains(m_keys.at(row))) {
            --row;
            continue;
        }
        // With rows 2 and 3 unwanted, `row` is 3 and `first` becomes 2; both go in one signal and
        // the walk resumes at row 1.
        int first = row;
        while (first > 0 && !wanted.contains(m_keys.at(first - 1))) --first;
        beginRemoveRows(QModelIndex(), first, row);
        m_keys.remove(first, row - first + 1);
        removeShown(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // What is left is a subset of the new keys; walk the new order, inserting runs of new keys,
    // moving rows that come later, and updating rows whose value changed.
    QSet<QString> shown(m_keys.cbegin(), m_keys.cend());
    // Before each step, rows 0 to i - 1 already match the new order.
    for (int i = 0; i < newKeys.size(); ++i) {
        const QString &k = newKeys.at(i);
        if (!shown.contains(k)) {
            int end = i + 1;
            while (end < newKeys.size() && !shown.contains(newKeys.at(end))) ++end;
            beginInsertRows(QModelIndex(), i, end - 1);
            for (int j = i; j < end; ++j) {
                m_keys.insert(j, newKeys.at(j));
                shown.insert(newKeys.at(j));
            }
            insertShown(i, i, end - i);
            endInsertRows();
            // The loop's own increment then lands on `end`, the first key after the run.
            i = end - 1;
            continue;
        }
        if (m_keys.at(i) != k) {
            // Rows before i are settled and k is shown, so it is found further down and the move
            // goes upwards.
            const int from = int(m_keys.indexOf(k, i + 1));
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
            m_keys.move(from, i);
            moveShown(from, i);
            endMoveRows();
        }
        if (replaceShown(i, i)) {
            const QModelIndex at = index(i);
            emit dataChanged(at, at);
        }
    }
    // Compares sizes only: replacing one row by another changes no count.
    if (m_keys.size() != before) emit countChanged();
}
