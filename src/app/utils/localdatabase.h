#pragma once
// The application's own SQLite file: the settings store and the object store share it.
#include <QByteArray>
#include <QString>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace utils {

// A store file that cannot be opened, read or written.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class LocalDatabase {
public:
    // The process-wide database, opened at first use in the application's data folder.
    static LocalDatabase &instance();

    // Closes the file; the next instance() opens `path`, or the default file when empty.
    // For tests and tools that need to read the file as a fresh start would.
    static void reopen(const QString &path = {});

    static QString defaultPath();
    // Changes each time a file is opened, so in-memory copies know when to reload.
    quint64 generation() const { return m_generation; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    // Copies the write-ahead log into the file and empties it, so no earlier version of a page
    // (one that held a secret since removed) stays on disk.
    void scrub();

    ~LocalDatabase();
    LocalDatabase(const LocalDatabase &) = delete;
    LocalDatabase &operator=(const LocalDatabase &) = delete;

private:
    explicit LocalDatabase(const QString &path);
    void migrate();
    sqlite3 *m_db = nullptr;
    QString m_path;
    quint64 m_generation = 0;
};

// One prepared statement; every value goes in as a bound parameter, never as SQL text.
class Statement {
public:
    Statement(LocalDatabase &db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const QString &text);
    Statement &bind(int index, qint64 value);
    Statement &bindBlob(int index, const QByteArray &bytes);
    Statement &bindNull(int index);

    // Advances to the next row; false when there is none. Throws StoreError on failure.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    QString text(int column) const;
    qint64 integer(int column) const;
    QByteArray blob(int column) const;
    bool isNull(int column) const;

private:
    LocalDatabase &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

}  // namespace utils
