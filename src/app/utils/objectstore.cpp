/*
 * Keeps the records of every box as rows of one SQLite table, told apart by box name. A Box holds
 * just that name and caches nothing, so each call reads or writes the database directly.
 * ObjectStore tracks in memory which names are open and hands out boxes; opening and closing leave
 * the rows untouched.
 */
#include "utils/objectstore.h"

#include "utils/localdatabase.h"

namespace utils {

namespace {
LocalDatabase &db() { return LocalDatabase::instance(); }

// Returns a reference to the one slot shared by all boxes, so the setter can assign through it;
// null means nobody is told.
void (*&removalListener())() {
    static void (*listener)() = nullptr;
    return listener;
}

}  // namespace

// A savepoint: nests inside another, so a change of several boxes commits as one.
StoreTransaction::StoreTransaction() { Statement(db(), "SAVEPOINT store_change").run(); }

StoreTransaction::~StoreTransaction() {
    if (!m_done) {
        try {
            // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so
            // RELEASE must follow. Errors stop here, since an exception leaving a destructor ends
            // the program.
            Statement(db(), "ROLLBACK TO store_change").run();
            Statement(db(), "RELEASE store_change").run();
        } catch (const StoreError &) {
        }
    }
}

void StoreTransaction::commit() {
    // Equal savepoint names resolve to the innermost one, so nested transactions must end in
    // reverse order. If this throws, m_done stays false and the destructor rolls back.
    Statement(db(), "RELEASE store_change").run();
    m_done = true;
}


qint64 Box::add(int typeId, const QByteArray &bytes) const {
    StoreTransaction tx;
    // Keys 0, 1 and 5 give 6; MAX over no rows is NULL, which COALESCE turns into 0. Removing the
    // highest key frees it for reuse.
    Statement next(db(), "SELECT COALESCE(MAX(key) + 1, 0) FROM box_entries WHERE box = ?1");
    next.bind(1, m_name);
    next.step();
    const qint64 key = next.integer(0);
    Statement insert(db(), "INSERT INTO box_entries(box, key, type_id, value) VALUES(?1, ?2, ?3, ?4)");
    insert.bind(1, m_name).bind(2, key).bind(3, qint64(typeId)).bindBlob(4, bytes).run();
    tx.commit();
    return key;
}

void Box::put(qint64 key, int typeId, const QByteArray &bytes) const {
    Statement st(db(), "INSERT INTO box_entries(box, key, type_id, value) VALUES(?1, ?2, ?3, ?4)"
                       " ON CONFLICT(box, key) DO UPDATE SET type_id = excluded.type_id, value = excluded.value");
    st.bind(1, m_name).bind(2, key).bind(3, qint64(typeId)).bindBlob(4, bytes).run();
}

std::optional<BoxEntry> Box::get(qint64 key) const {
    Statement st(db(), "SELECT key, type_id, value FROM box_entries WHERE box = ?1 AND key = ?2");
    st.bind(1, m_name).bind(2, key);
    if (!st.step()) return std::nullopt;
    return BoxEntry{st.integer(0), int(st.integer(1)), st.blob(2)};
}

void Box::remove(qint64 key) const {
    Statement st(db(), "DELETE FROM box_entries WHERE box = ?1 AND key = ?2");
    st.bind(1, m_name).bind(2, key).run();
    // Runs also when no row matched, and before an enclosing transaction commits.
    if (removalListener()) removalListener()();
}

void Box::clear() const {
    Statement st(db(), "DELETE FROM box_entries WHERE box = ?1");
    st.bind(1, m_name).run();
    if (removalListener()) removalListener()();
}

QList<BoxEntry> Box::entries() const {
    Statement st(db(), "SELECT key, type_id, value FROM box_entries WHERE box = ?1 ORDER BY key");
    st.bind(1, m_name);
    QList<BoxEntry> out;
    while (st.step()) out.push_back(BoxEntry{st.integer(0), int(st.integer(1)), st.blob(2)});
    return out;
}

QList<qint64> Box::keys() const {
    Statement st(db(), "SELECT key FROM box_entries WHERE box = ?1 ORDER BY key");
    st.bind(1, m_name);
    QList<qint64> out;
    while (st.step()) out.push_back(st.integer(0));
    return out;
}

int Box::count() const {
    Statement st(db(), "SELECT COUNT(*) FROM box_entries WHERE box = ?1");
    st.bind(1, m_name);
    st.step();
    return int(st.integer(0));
}

ObjectStore &ObjectStore::instance() {
    static ObjectStore store;
    return store;
}

void ObjectStore::openBox(const QString &name) {
    if (m_open.contains(name)) return;
    (void)db();  // the store file must be usable before a box counts as open
    m_open.insert(name);
    m_order.push_back(name);
}

Box ObjectStore::box(const QString &name) const {
    if (!m_open.contains(name)) throw StoreError(QStringLiteral("box %1 is not open").arg(name));
    return Box(name);
}

void ObjectStore::setRemovalListener(void (*listener)()) { removalListener() = listener; }

void ObjectStore::closeAll() {
    // Boxes handed out earlier keep working, as the name is checked only when box() makes one.
    m_open.clear();
    m_order.clear();
}

}  // namespace utils
