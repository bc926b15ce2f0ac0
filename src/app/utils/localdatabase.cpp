#include "utils/localdatabase.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/apppaths.h"

namespace utils {
namespace {

std::unique_ptr<LocalDatabase> &slot() {
    static std::unique_ptr<LocalDatabase> db;
    return db;
}

QString &nextPath() {
    static QString path;
    return path;
}

// The file holds the session and the download keys: only the user may read it. SQLite gives its
// -wal and -shm files the mode of the main file, so creating that one private is enough for a new
// store; a store an earlier version left readable by everyone is closed up here as well.
void makePrivate(const QString &path) {
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QByteArray name = file + suffix;
        if (::access(name.constData(), F_OK) == 0) ::chmod(name.constData(), S_IRUSR | S_IWUSR);
    }
}

QString lastError(sqlite3 *db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "no database"); }

void exec(sqlite3 *db, const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "unknown failure");
        sqlite3_free(message);
        throw StoreError(QStringLiteral("local store: %1").arg(text));
    }
}

// Each schema version is one step; a file is brought up to the newest version step by step.
const char *const kMigrations[] = {
    // 1: settings, download boxes, cached server settings.
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS box_entries(box TEXT NOT NULL, key INTEGER NOT NULL, type_id INTEGER NOT NULL,"
    " value BLOB, PRIMARY KEY(box, key));"
    "CREATE TABLE IF NOT EXISTS server_settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
    // 2: secrets the system keychain could not take; a NULL value marks one removed meanwhile.
    "CREATE TABLE IF NOT EXISTS secrets(name TEXT PRIMARY KEY, value TEXT);",
};

}  // namespace

LocalDatabase &LocalDatabase::instance() {
    auto &db = slot();
    if (!db) {
        const QString path = nextPath().isEmpty() ? defaultPath() : nextPath();
        db.reset(new LocalDatabase(path));
    }
    return *db;
}

void LocalDatabase::reopen(const QString &path) {
    slot().reset();
    nextPath() = path;
}

QString LocalDatabase::defaultPath() { return QDir(core::AppPaths::data()).filePath(QStringLiteral("velmora.db")); }

LocalDatabase::LocalDatabase(const QString &path) : m_path(path) {
    static quint64 opened = 0;
    m_generation = ++opened;
    const QByteArray file = QDir::toNativeSeparators(path).toUtf8();
    makePrivate(path);
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString message = lastError(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(QStringLiteral("cannot open the local store %1: %2").arg(path, message));
    }
    try {
        sqlite3_busy_timeout(m_db, 2000);
        // WAL: readers never block the writer and a commit needs no flush of the whole file.
        // Secure delete: a secret moved to the keychain leaves no readable copy in the file's free pages.
        exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON;");
        migrate();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

void LocalDatabase::scrub() {
    // The log keeps earlier versions of changed pages until it is checkpointed and emptied.
    if (m_db) sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

LocalDatabase::~LocalDatabase() {
    if (m_db) sqlite3_close(m_db);
}

void LocalDatabase::migrate() {
    Statement version(*this, "PRAGMA user_version");
    version.step();
    const qint64 current = version.integer(0);
    const qint64 newest = qint64(std::size(kMigrations));
    if (current > newest)
        throw StoreError(QStringLiteral("the local store %1 was written by a newer version").arg(m_path));
    for (qint64 v = current; v < newest; ++v) {
        exec(m_db, "BEGIN IMMEDIATE");
        try {
            exec(m_db, kMigrations[v]);
            exec(m_db, QStringLiteral("PRAGMA user_version=%1").arg(v + 1).toUtf8().constData());
            exec(m_db, "COMMIT");
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

Statement::Statement(LocalDatabase &db, const char *sql) : m_db(db) {
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw StoreError(QStringLiteral("local store: %1").arg(lastError(db.handle())));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement &Statement::bind(int index, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bind(int index, qint64 value) {
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement &Statement::bindBlob(int index, const QByteArray &bytes) {
    sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bindNull(int index) {
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(QStringLiteral("local store: %1").arg(lastError(m_db.handle())));
}

void Statement::run() {
    while (step()) {
    }
}

QString Statement::text(int column) const {
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

QByteArray Statement::blob(int column) const {
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

}  // namespace utils
