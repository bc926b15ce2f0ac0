#pragma once
// The secrets of the client (the signed-in user's id, the keys of downloaded files) in the
// system keychain, with the private data file as the fallback.
//
// All secrets go to the keychain as one entry, so start-up needs one read to know them all; reads
// are then served from an in-memory copy. A change reaches that copy at once and the keychain
// shortly after; a keychain write that fails or never answers keeps the changed secrets in the
// private data file instead (table `secrets`), so nothing is lost, and the next start with a
// keychain moves them over again. Without a keychain the private data file is used for the whole
// run, with one warning in the log.
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace utils {

// One keychain entry: read, written and removed asynchronously; each reply comes exactly once,
// on the thread that asked.
class SecretBackend {
public:
    enum class Outcome {
        Done,
        NotFound,    // the keychain works and holds no such entry
        NoKeychain,  // there is no keychain to ask (no Secret Service, no session bus)
        Failed,      // the keychain answered with an error
    };
    using Reply = std::function<void(Outcome outcome, const QString &textOrReason)>;

    virtual ~SecretBackend() = default;
    virtual void read(const QString &entry, Reply reply) = 0;
    virtual void write(const QString &entry, const QString &text, Reply reply) = 0;
    virtual void remove(const QString &entry, Reply reply) = 0;
};

// The system keychain through QtKeychain under the application's name; never its plaintext file.
std::unique_ptr<SecretBackend> systemKeychain();

class SecretStore {
public:
    enum class Mode {
        NotLoaded,    // load() has not run: every secret stays where the private data file has it
        Keychain,     // the keychain holds the secrets
        PrivateFile,  // no keychain this run: the private data file holds them
    };

    static SecretStore &instance();
    // Starts afresh (nothing loaded) with `backend`, or the system keychain when nullptr.
    static void install(std::unique_ptr<SecretBackend> backend);

    // Start-up: reads the keychain's entry, waiting at most `limit`, and the secrets the private
    // data file holds. A keychain that does not answer in time counts as none for this run.
    void load(std::chrono::milliseconds limit = std::chrono::seconds(3));
    Mode mode() const { return m_mode; }
    bool inKeychain() const { return m_mode == Mode::Keychain; }

    std::optional<QString> value(const QString &name) const;
    // The names that start with `prefix`.
    QStringList names(const QString &prefix) const;
    void set(const QString &name, const QString &value);
    void remove(const QString &name);
    // Runs `kept` once a keychain write holding every change made so far succeeds; never when
    // that write fails (the private data file then keeps them).
    void whenKept(std::function<void()> kept);

    // How long a keychain write may take before its secrets go to the private data file.
    void setWriteLimit(std::chrono::milliseconds limit) { m_writeLimit = limit; }
    // True once no keychain write is waiting or running (tests, the end of a run).
    bool idle() const { return !m_writing && !m_dirty; }

    ~SecretStore();

private:
    SecretStore();
    void scheduleWrite();
    void write();
    void written(quint64 attempt, bool ok, const QString &reason);
    // A value, or nothing for a mark that the secret was removed while the keychain could not be
    // told.
    void saveToFile(const QString &name, const std::optional<QString> &value);
    void removeFromFile(const QString &name);

    std::unique_ptr<SecretBackend> m_backend;
    Mode m_mode = Mode::NotLoaded;
    QHash<QString, QString> m_values;
    // What the keychain is known to hold, and the names the private data file holds.
    QHash<QString, QString> m_kept;
    QHash<QString, std::optional<QString>> m_filed;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_writing = false;
    bool m_warned = false;
    quint64 m_attempt = 0;
    quint64 m_generation = 0;
    QHash<QString, QString> m_inFlight;
    std::chrono::milliseconds m_writeLimit = std::chrono::seconds(10);
    struct Waiter {
        quint64 attempt;  // the first write that holds the changes it waits for
        std::function<void()> kept;
    };
    QList<Waiter> m_waiters;
};

}  // namespace utils
