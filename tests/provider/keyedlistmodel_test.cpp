/*
 * Checks that a RecordListModel turns changes of a plain list into small row signals instead of
 * resets. A test swaps the Fixture's list through show, which notifies the holder; the model then
 * compares the new rows with its old ones by key and emits inserts, removes, moves or data
 * changes. Spies count those signals, and Qt's model tester watches the model's consistency
 * alongside.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "provider/holder.h"
#include "provider/paging.h"
#include "provider/recordlistmodel.h"
#include "scriptedapi.h"

using scripted::item;
using scripted::Item;

namespace {

// The order of the members matters: the model uses the holder and the list, and the tester and
// spies use the model, so each is built after what it depends on and destroyed before it. The
// captured this also means a Fixture must stay where it was built.
struct Fixture {
    Holder holder;
    QList<Item> list;
    RecordListModel<Item> model{&holder, [this] { return list; }, paging::catalogueKey<Item>};
    // Fatal mode ends the run at the first inconsistency, so a broken signal sequence can't go by
    // unnoticed.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
    QSignalSpy moved{&model, &QAbstractItemModel::rowsMoved};
    QSignalSpy changedRows{&model, &QAbstractItemModel::dataChanged};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};

    void show(QList<Item> next) {
        // The list must be replaced before the notification, because that is when the model reads
        // it.
        list = std::move(next);
        holder.notifyListeners();
    }
    void clearSpies() {
        for (QSignalSpy *s : {&inserted, &removed, &moved, &changedRows, &reset}) s->clear();
    }
    QStringList names() const {
        QStringList out;
        // Reads through index and role as a view does, so the result shows what the model exposes
        // and not the source list.
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.data(model.index(row), KeyedListModel::RecordRole).toMap().value("name").toString();
        return out;
    }
};

// The ids must differ for separate rows: the other parts of the key are the same for these items,
// as in "4-1-1-0" for id 4.
QList<Item> items(std::initializer_list<std::pair<int, const char *>> spec) {
    QList<Item> out;
    for (auto [id, name] : spec) out << item(id, QString::fromLatin1(name));
    return out;
}

}  // namespace

TEST(KeyedListModel, AppendedPageIsOneInsertOfTheNewRowsWithoutReset) {
    Fixture f;
    f.show(items({{1, "a"}, {2, "b"}, {3, "c"}}));
    f.clearSpies();
    f.show(items({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}));
    ASSERT_EQ(f.inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, both inclusive: three rows
    // growing to five gives 3 and 4.
    EXPECT_EQ(f.inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(f.inserted.at(0).at(2).toInt(), 4);
    EXPECT_EQ(f.removed.count() + f.moved.count() + f.changedRows.count() + f.reset.count(), 0);
    EXPECT_EQ(f.names(), (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(KeyedListModel, NotificationWithoutListChangeEmitsNothing) {
    Fixture f;
    f.show(items({{1, "a"}, {2, "b"}}));
    f.clearSpies();
    f.holder.notifyListeners();
    EXPECT_EQ(f.inserted.count() + f.removed.count() + f.moved.count() + f.changedRows.count(), 0);
}

// Each step is checked for the signals it produced and for rows that equal the list afterwards;
// the tester checks the model's consistency throughout.
TEST(KeyedListModel, FollowsEveryKindOfChange) {
    // The counts are signals, not rows: two adjacent rows removed together count as one.
    struct Step {
        const char *what;
        QList<Item> next;
        int inserts, removes, moves, changes;
    };
    // Each step starts from the rows the previous one left. Going from ids 1, 3 to 7, 8 shares no
    // key, so it is one remove and one insert; swapping 7, 8 is one move; "b" becoming "b2" under
    // id 2 keeps the key and is one data change.
    const Step steps[] = {
        {"first page", items({{1, "a"}, {2, "b"}, {3, "c"}}), 1, 0, 0, 0},
        {"repeated key takes the new value in place", items({{1, "a"}, {2, "b2"}, {3, "c"}}), 0, 0, 0, 1},
        {"rows gone", items({{1, "a"}, {3, "c"}}), 0, 1, 0, 0},
        {"new first page of another tab", items({{7, "x"}, {8, "y"}}), 1, 1, 0, 0},
        {"reordered", items({{8, "y"}, {7, "x"}}), 0, 0, 1, 0},
        {"insert in the middle", items({{8, "y"}, {9, "z"}, {7, "x"}}), 1, 0, 0, 0},
        {"emptied", {}, 0, 1, 0, 0},
    };
    Fixture f;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        f.clearSpies();
        f.show(s.next);
        EXPECT_EQ(f.inserted.count(), s.inserts);
        EXPECT_EQ(f.removed.count(), s.removes);
        EXPECT_EQ(f.moved.count(), s.moves);
        EXPECT_EQ(f.changedRows.count(), s.changes);
        EXPECT_EQ(f.reset.count(), 0);
        QStringList expected;
        for (const Item &i : s.next) expected << *i.name;
        EXPECT_EQ(f.names(), expected);
        EXPECT_EQ(f.model.count(), s.next.size());
    }
}

TEST(KeyedListModel, RolesNameTheRecordFields) {
    Fixture f;
    f.show(items({{4, "d"}}));
    const QHash<int, QByteArray> roles = f.model.roleNames();
    const int nameRole = roles.key("name");
    // QHash::key returns 0 when no entry has that value, so this catches a missing "name" role.
    ASSERT_GT(nameRole, 0);
    EXPECT_EQ(f.model.data(f.model.index(0), nameRole).toString(), "d");
    EXPECT_EQ(f.model.data(f.model.index(0), roles.key("key")).toString(), "4-1-1-0");
    EXPECT_EQ(f.model.get(0).value("videoType").toLongLong(), 1);
    // A row past the end yields an empty map.
    EXPECT_TRUE(f.model.get(5).isEmpty());
}
