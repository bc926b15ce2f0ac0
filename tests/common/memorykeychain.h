#pragma once
// A keychain in memory for the secret store. Its entries live in a shared state, so a new store
// made over the same state after a "restart" finds them again. Replies come on the event loop,
// as a real keychain's do.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "utils/localdatabase.h"
#include "utils/secretstore.h"

namespace testsupport {

struct KeychainState {
    enum Mode {
        Available,
        Unavailable,    // no Secret Service
        FailingWrites,  // reads work, every write or removal fails
        Silent,         // never answers
    };
    Mode mode = Available;
    QHash<QString, QString> entries;
    int writes = 0;
};

class MemoryKeychain final : public utils::SecretBackend {
public:
    explicit MemoryKeychain(std::shared_ptr<KeychainState> state) : m_state(std::move(state)) {}

    void read(const QString &entry, Reply reply) override {
        answer(std::move(reply), [state = m_state, entry](const Reply &r) {
            if (state->mode == KeychainState::Unavailable) return r(Outcome::NoKeychain, QStringLiteral("no Secret Service"));
            const auto it = state->entries.constFind(entry);
            if (it == state->entries.constEnd()) return r(Outcome::NotFound, QString());
            r(Outcome::Done, *it);
        });
    }
    void write(const QString &entry, const QString &text, Reply reply) override {
        answer(std::move(reply), [state = m_state, entry, text](const Reply &r) {
            if (!writable(*state, r)) return;
            ++state->writes;
            state->entries.insert(entry, text);
            r(Outcome::Done, QString());
        });
    }
    void remove(const QString &entry, Reply reply) override {
        answer(std::move(reply), [state = m_state, entry](const Reply &r) {
            if (!writable(*state, r)) return;
            ++state->writes;
            state->entries.remove(entry);
            r(Outcome::Done, QString());
        });
    }

private:
    static bool writable(const KeychainState &state, const Reply &r) {
        if (state.mode == KeychainState::Unavailable) {
            r(Outcome::NoKeychain, QStringLiteral("no Secret Service"));
            return false;
        }
        if (state.mode == KeychainState::FailingWrites) {
            r(Outcome::Failed, QStringLiteral("the keychain is locked"));
            return false;
        }
        return true;
    }
    template <class F>
    void answer(Reply reply, F &&f) {
        if (m_state->mode == KeychainState::Silent) return;
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [reply = std::move(reply), f = std::forward<F>(f)] { f(reply); });
    }
    std::shared_ptr<KeychainState> m_state;
};

// A fresh secret store over `state`, as a new run of the client would make it.
inline void installKeychain(const std::shared_ptr<KeychainState> &state) {
    utils::SecretStore::install(std::make_unique<MemoryKeychain>(state));
}

// A new run over the store file at `path` and the keychain `state`, up to the loaded secrets.
inline void restart(const QString &path, const std::shared_ptr<KeychainState> &state) {
    utils::LocalDatabase::reopen(path);
    installKeychain(state);
    utils::SecretStore::instance().load(std::chrono::seconds(1));
}

// Until the secret store has no keychain write waiting or running.
inline bool secretsSettled() {
    QElapsedTimer real;
    real.start();
    while (!utils::SecretStore::instance().idle() || real.elapsed() < 20) {
        if (real.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The store file and its log as they are on disk once the run has ended.
inline QByteArray storeFileBytes(const QString &path) {
    utils::LocalDatabase::reopen(path);
    QByteArray bytes;
    for (const char *suffix : {"", "-wal"}) {
        QFile file(path + QLatin1String(suffix));
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
    }
    return bytes;
}

// The lines the secret store logs while it lives.
class SecretLog {
public:
    SecretLog() {
        lines().clear();
        previous() = qInstallMessageHandler(&SecretLog::handle);
    }
    ~SecretLog() { qInstallMessageHandler(previous()); }
    SecretLog(const SecretLog &) = delete;
    SecretLog &operator=(const SecretLog &) = delete;
    QStringList all() const { return lines(); }
    int count(const QString &words) const { return int(lines().filter(words).size()); }

private:
    static QStringList &lines() {
        static QStringList l;
        return l;
    }
    static QtMessageHandler &previous() {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (context.category && QByteArray(context.category) == "velmora.secrets") lines() << message;
        if (previous()) previous()(type, context, message);
    }
};

}  // namespace testsupport
