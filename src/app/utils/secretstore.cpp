/*
 * Serves secrets from an in-memory copy and carries changes to the keychain asynchronously. load()
 * merges the keychain entry with the rows of the private data file and picks the mode for the run.
 * In Keychain mode a change marks the store dirty, scheduleWrite() gathers changes until the event
 * loop turns, write() sends a snapshot, and written() settles it, either clearing the file rows or
 * filing the difference. Delayed callbacks find the store through slot() and compare its
 * generation, so they need a running event loop and the application object.
 */
#include "utils/secretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "platform/sessionbus.h"
#include "utils/localdatabase.h"

Q_LOGGING_CATEGORY(lcSecrets, "velmora.secrets")

namespace utils {

namespace {

// load() and write() must name the same entry; a changed name would leave secrets stored earlier
// unread.
const QString kEntry = QStringLiteral("secrets");

// Turns each request into one QtKeychain job that owns its reply and deletes itself when finished.
// Without a session bus the reply comes synchronously, before the request returns, so callers must
// cope with both orders.
class QtKeychainBackend final : public SecretBackend {
public:
    void read(const QString &entry, Reply reply) override {
        if (!reachable(reply)) return;
        auto *job = new QKeychain::ReadPasswordJob(service());
        prepare(job, entry);
        // The job is also the context of the connection, so the handler and the reply it holds go
        // away with the job.
        QObject::connect(job, &QKeychain::Job::finished, job, [reply = std::move(reply)](QKeychain::Job *done) {
            const auto *read = static_cast<QKeychain::ReadPasswordJob *>(done);
            switch (done->error()) {
            case QKeychain::NoError:
                return reply(Outcome::Done, read->textData());
            case QKeychain::EntryNotFound:
                // Kept apart from errors because load() takes it as a working but empty keychain,
                // while an error makes it fall back to the file.
                return reply(Outcome::NotFound, QString());
            default:
                return reply(outcomeOf(done->error()), done->errorString());
            }
        });
        job->start();
    }

    void write(const QString &entry, const QString &text, Reply reply) override {
        if (!reachable(reply)) return;
        auto *job = new QKeychain::WritePasswordJob(service());
        prepare(job, entry);
        job->setTextData(text);
        finish(job, std::move(reply));
    }

    void remove(const QString &entry, Reply reply) override {
        if (!reachable(reply)) return;
        auto *job = new QKeychain::DeletePasswordJob(service());
        prepare(job, entry);
        finish(job, std::move(reply));
    }

private:
    static QString service() { return QCoreApplication::applicationName(); }

    static Outcome outcomeOf(QKeychain::Error error) {
        return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ? Outcome::NoKeychain
                                                                                           : Outcome::Failed;
    }

    // The Secret Service is reached over the session bus. Without a known bus, asking would make
    // D-Bus start one of its own for the X display (seconds, and a daemon left behind) only to
    // find no keychain on it.
    static bool reachable(const Reply &reply) {
        // The reply is already given when this returns false, so the caller must return without
        // starting a job or replying again.
        if (!platform::sessionBusKnown()) {
            reply(Outcome::NoKeychain, QStringLiteral("no D-Bus session bus"));
            return false;
        }
        return true;
    }

    static void prepare(QKeychain::Job *job, const QString &entry) {
        // No one else holds the job; it frees itself after it has finished.
        job->setAutoDelete(true);
        // Secrets never go to QtKeychain's own unencrypted file.
        job->setInsecureFallback(false);
        job->setKey(entry);
    }

    static void finish(QKeychain::Job *job, Reply reply) {
        QObject::connect(job, &QKeychain::Job::finished, job, [reply = std::move(reply)](QKeychain::Job *done) {
            if (done->error() == QKeychain::NoError) return reply(Outcome::Done, QString());
            // A removal of what is not there has done its work.
            if (done->error() == QKeychain::EntryNotFound) return reply(Outcome::Done, QString());
            reply(outcomeOf(done->error()), done->errorString());
        });
        job->start();
    }
};

// Holds the backend given to install() until the next SecretStore takes it; empty means the system
// keychain.
std::unique_ptr<SecretBackend> &installed() {
    static std::unique_ptr<SecretBackend> backend;
    return backend;
}

// The current store, or null. Delayed callbacks look here rather than calling instance(), which
// would create a store just to answer them.
std::unique_ptr<SecretStore> &slot() {
    static std::unique_ptr<SecretStore> store;
    return store;
}

// All or nothing: {"a":"x","b":1} gives nullopt because b is no string, while {} gives an empty
// hash. A partial result would let the next write replace the entry without the values that were
// skipped; nullopt makes load() choose the file and leave the entry alone.
std::optional<QHash<QString, QString>> parse(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    QHash<QString, QString> values;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        values.insert(it.key(), it.value().toString());
    }
    return values;
}

QString serialise(const QHash<QString, QString> &values) {
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it) object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

std::unique_ptr<SecretBackend> systemKeychain() { return std::make_unique<QtKeychainBackend>(); }

SecretStore &SecretStore::instance() {
    if (!slot()) slot().reset(new SecretStore);
    return *slot();
}

// Destroys the current store, so references from earlier instance() calls end here. The next
// instance() call builds a store that needs its own load().
void SecretStore::install(std::unique_ptr<SecretBackend> backend) {
    installed() = std::move(backend);
    slot().reset();
}

// Moving the installed backend out empties installed(), so it serves one store. The generation
// number is unique to each store and lets timers and replies of a replaced one be recognised and
// dropped.
SecretStore::SecretStore() : m_backend(installed() ? std::move(installed()) : systemKeychain()) {
    static quint64 generations = 0;
    m_generation = ++generations;
}

SecretStore::~SecretStore() = default;

void SecretStore::load(std::chrono::milliseconds limit) {
    m_values.clear();
    m_kept.clear();
    m_filed.clear();
    // A read error does not stop start-up: the rows taken so far stay in m_filed and the keychain
    // is still asked. A row with a NULL value is a removal mark and becomes an empty optional.
    try {
        Statement rows(LocalDatabase::instance(), "SELECT name, value FROM secrets");
        while (rows.step())
            m_filed.insert(rows.text(0), rows.isNull(1) ? std::nullopt : std::optional<QString>(rows.text(1)));
    } catch (const StoreError &e) {
        qCWarning(lcSecrets).noquote() << "the secrets of the private data file cannot be read:" << e.what();
    }

    struct Answer {
        bool done = false;
        SecretBackend::Outcome outcome = SecretBackend::Outcome::NoKeychain;
        QString text;
        QEventLoop *loop = nullptr;
    };
    // Shared with the reply, which may arrive after load() has returned and its locals are gone.
    auto answer = std::make_shared<Answer>();
    m_backend->read(kEntry, [answer](SecretBackend::Outcome outcome, const QString &text) {
        if (answer->done) return;
        answer->done = true;
        answer->outcome = outcome;
        answer->text = text;
        if (answer->loop) answer->loop->quit();
    });
    // A backend may reply inside read(). Entering the loop then would wait out the whole limit,
    // since nothing would be left to quit it.
    if (!answer->done) {
        QEventLoop loop;
        answer->loop = &loop;
        // The loop is the timer's receiver, so an early answer that ends this block also cancels
        // the timer.
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        // The loop dies with this block; the reply must not keep a pointer to it.
        answer->loop = nullptr;
    }

    // Without a value the keychain is unusable this run; an empty hash means it works and holds
    // nothing.
    std::optional<QHash<QString, QString>> held;
    QString reason;
    if (!answer->done) {
        answer->done = true;  // a late answer changes nothing this run
        reason = QStringLiteral("no answer in %1 ms").arg(limit.count());
    } else if (answer->outcome == SecretBackend::Outcome::NotFound) {
        held.emplace();
    } else if (answer->outcome == SecretBackend::Outcome::Done) {
        held = parse(answer->text);
        if (!held) reason = QStringLiteral("its entry cannot be read");
    } else {
        reason = answer->text;
    }

    if (!held) {
        m_mode = Mode::PrivateFile;
        // Removal marks are skipped, so a secret removed in an earlier run stays absent here too.
        for (auto it = m_filed.begin(); it != m_filed.end(); ++it)
            if (it.value()) m_values.insert(it.key(), *it.value());
        if (!m_warned) {
            m_warned = true;
            qCWarning(lcSecrets).noquote() << "The system keychain is not available (" + reason +
                                                  "): the session and the download keys are kept in the private "
                                                  "data file.";
        }
        return;
    }
    m_mode = Mode::Keychain;
    m_values = *held;
    m_kept = *held;
    // What the private data file holds was written after the keychain last took a change.
    for (auto it = m_filed.begin(); it != m_filed.end(); ++it) {
        // With {a:1, b:2} in the keychain and a row a:3 plus a mark for b in the file, m_values
        // becomes {a:3}, while m_kept still says {a:1, b:2}.
        if (it.value())
            m_values.insert(it.key(), *it.value());
        else
            m_values.remove(it.key());
    }
    // Brings the keychain up to date; the file rows stay until written() reports success.
    if (!m_filed.isEmpty()) scheduleWrite();
}

std::optional<QString> SecretStore::value(const QString &name) const {
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

QStringList SecretStore::names(const QString &prefix) const {
    QStringList out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (it.key().startsWith(prefix)) out << it.key();
    return out;
}

void SecretStore::set(const QString &name, const QString &value) {
    const auto it = m_values.constFind(name);
    // An equal value costs no keychain or file write.
    if (it != m_values.constEnd() && *it == value) return;
    m_values.insert(name, value);
    if (m_mode == Mode::Keychain) scheduleWrite();
    if (m_mode == Mode::PrivateFile) saveToFile(name, value);
}

void SecretStore::remove(const QString &name) {
    const bool held = m_values.remove(name) > 0;
    if (m_mode == Mode::Keychain) {
        // Off the disk at once; should the keychain fail to drop it, a mark takes its place then.
        if (m_filed.contains(name)) removeFromFile(name);
        if (held) scheduleWrite();
    } else if (m_mode == Mode::PrivateFile) {
        // The keychain may hold it from an earlier run: the mark keeps it from coming back.
        const auto it = m_filed.constFind(name);
        if (it == m_filed.constEnd() || it->has_value()) saveToFile(name, std::nullopt);
    }
}

// May run the callback before returning, when nothing is pending and the keychain already matches.
// If the last write failed and no new one is due, the values differ and the callback is dropped.
void SecretStore::whenKept(std::function<void()> kept) {
    if (m_mode != Mode::Keychain) return;
    if (!m_writing && !m_dirty) {
        if (m_values == m_kept) kept();
        return;
    }
    // Changes not yet sent travel with the next attempt. With m_attempt at 4, a dirty store waits
    // for 5; a clean one with write 4 under way waits for 4.
    m_waiters.push_back({m_dirty ? m_attempt + 1 : m_attempt, std::move(kept)});
}

void SecretStore::scheduleWrite() {
    m_dirty = true;
    // The dirty flag alone is enough here: a scheduled write() will pick the change up, and
    // written() schedules again after a running one.
    if (m_writing || m_scheduled) return;
    m_scheduled = true;
    // Changes made together go to the keychain as one write.
    QTimer::singleShot(0, QCoreApplication::instance(), [generation = m_generation] {
        if (slot() && slot()->m_generation == generation) slot()->write();
    });
}

void SecretStore::write() {
    // Cleared before the checks so that later changes can schedule a new write.
    m_scheduled = false;
    if (!m_dirty || m_writing || m_mode != Mode::Keychain) return;
    m_dirty = false;
    m_writing = true;
    const quint64 attempt = ++m_attempt;
    // m_values may change while the write runs; this snapshot is what the keychain will hold if it
    // succeeds.
    m_inFlight = m_values;
    // The backend and the time-out share this reply, and written() accepts whichever comes first.
    // The attempt number stops an old timer from failing a later write.
    auto reply = [generation = m_generation, attempt](SecretBackend::Outcome outcome, const QString &reason) {
        if (slot() && slot()->m_generation == generation)
            slot()->written(attempt, outcome == SecretBackend::Outcome::Done, reason);
    };
    QTimer::singleShot(m_writeLimit, QCoreApplication::instance(),
                       [reply, limit = m_writeLimit] {
                           reply(SecretBackend::Outcome::Failed, QStringLiteral("no answer in %1 ms").arg(limit.count()));
                       });
    // With no secrets left the whole entry is removed instead of storing an empty object.
    if (m_inFlight.isEmpty())
        m_backend->remove(kEntry, reply);
    else
        m_backend->write(kEntry, serialise(m_inFlight), reply);
}

void SecretStore::written(quint64 attempt, bool ok, const QString &reason) {
    // Only the first answer of the write under way counts: a late one after its time-out is dropped.
    if (!m_writing || attempt != m_attempt) return;
    m_writing = false;
    // Due waiters are taken out of the list before any of them runs, so a callback may call
    // whenKept() or set() without disturbing this loop. After a failed write they are discarded
    // unrun.
    QList<Waiter> due;
    for (qsizetype i = 0; i < m_waiters.size();) {
        if (m_waiters[i].attempt <= attempt) {
            due.push_back(std::move(m_waiters[i]));
            m_waiters.removeAt(i);
        } else {
            ++i;
        }
    }
    if (ok) {
        m_kept = m_inFlight;
        // The keychain now holds all the private data file kept for it.
        const QStringList filed = m_filed.keys();
        for (const QString &name : filed) removeFromFile(name);
        if (!filed.isEmpty()) LocalDatabase::instance().scrub();
        for (const Waiter &waiter : due) waiter.kept();
    } else {
        qCWarning(lcSecrets).noquote() << "The system keychain did not take a change (" + reason +
                                              "): it is kept in the private data file.";
        // Files the difference between the current values and what the keychain is known to hold,
        // including changes made during the write. With m_kept {a:1, b:2} and m_values {b:3, c:4},
        // b and c are saved and a gets a mark.
        for (auto it = m_values.begin(); it != m_values.end(); ++it) {
            const auto kept = m_kept.constFind(it.key());
            if (kept == m_kept.constEnd() || *kept != it.value()) saveToFile(it.key(), it.value());
        }
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (!m_values.contains(it.key())) saveToFile(it.key(), std::nullopt);
    }
    // Only newer changes start another attempt; a failed write is not repeated by itself.
    if (m_dirty) scheduleWrite();
}

void SecretStore::saveToFile(const QString &name, const std::optional<QString> &value) {
    const auto it = m_filed.constFind(name);
    // Comparing optionals tells a mark from a value, and a missing row from both.
    if (it != m_filed.constEnd() && *it == value) return;
    try {
        Statement st(LocalDatabase::instance(), "INSERT OR REPLACE INTO secrets(name, value) VALUES(?1, ?2)");
        st.bind(1, name);
        if (value)
            st.bind(2, *value);
        else
            st.bindNull(2);
        st.run();
        // m_filed mirrors the table, so it changes only after the statement succeeded; after a
        // failure the same call tries again.
        m_filed.insert(name, value);
    } catch (const StoreError &e) {
        qCWarning(lcSecrets).noquote() << "the private data file cannot take a secret:" << e.what();
    }
}

void SecretStore::removeFromFile(const QString &name) {
    try {
        Statement(LocalDatabase::instance(), "DELETE FROM secrets WHERE name = ?1").bind(1, name).run();
        // If the delete throws, the name stays in m_filed and the next successful keychain write
        // tries to drop it again.
        m_filed.remove(name);
    } catch (const StoreError &e) {
        qCWarning(lcSecrets).noquote() << "the private data file cannot drop a secret:" << e.what();
    }
}

}  // namespace utils
