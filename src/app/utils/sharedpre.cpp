/*
 * Keeps settings in a process-wide copy of two database tables and writes changes through to the
 * database. Reads and writes reach the copy through cache(), which reloads it when the database
 * reports another generation. A change goes into the copy first and then to the file through
 * writeThrough(), where a failed write is logged and not thrown. The key "userid" is looked up in
 * the secret store first, and is saved there when a keychain is in use.
 */
#include "utils/sharedpre.h"

#include <QHash>
#include <QLoggingCategory>

#include "core/errors.h"
#include "utils/localdatabase.h"
#include "utils/secretstore.h"

Q_LOGGING_CATEGORY(lcSettings, "velmora.settings")

namespace {

constexpr auto kText = "text";
constexpr auto kBool = "bool";

// isBool decides which of the other two fields counts. A boolean keeps text empty, and a text
// leaves flag false or unused.
struct Value {
    bool isBool = false;
    QString text;
    bool flag = false;
};

// The in-memory copy of both tables, reloaded when the file changes.
struct Cache {
    quint64 generation = 0;
    QHash<QString, Value> prefs;
    QHash<QString, QString> server;
};

// Call this anew for an access instead of keeping the reference for long: the call is what
// compares generations and reloads.
Cache &cache() {
    static Cache c;
    utils::LocalDatabase &db = utils::LocalDatabase::instance();
    if (c.generation != db.generation()) {
        c.prefs.clear();
        c.server.clear();
        utils::Statement prefs(db, "SELECT key, kind, value FROM prefs");
        while (prefs.step()) {
            Value v;
            // A kind other than "bool" loads as a text. A boolean is true for the exact value
            // "true", so a row ("k", "bool", "1") loads as false.
            v.isBool = prefs.text(1) == QLatin1String(kBool);
            v.text = prefs.text(2);
            v.flag = v.text == QLatin1String("true");
            if (v.isBool) v.text.clear();
            c.prefs.insert(prefs.text(0), v);
        }
        utils::Statement server(db, "SELECT key, value FROM server_settings");
        while (server.step()) c.server.insert(server.text(0), server.text(1));
        // Recorded last: if reading either table throws, the old number stays and the next call
        // clears and loads again.
        c.generation = db.generation();
    }
    return c;
}

// The pointers choose the parameters: with a kind the value is ?3, without one it is ?2, and a
// DELETE passes null for both.
void writeThrough(const char *sql, const QString &key, const QString *kind, const QString *value) {
    try {
        utils::Statement st(utils::LocalDatabase::instance(), sql);
        st.bind(1, key);
        if (kind) st.bind(2, *kind);
        if (value) st.bind(kind ? 3 : 2, *value);
        st.run();
    } catch (const utils::StoreError &e) {
        // The in-memory copy already holds the change; the session goes on with it.
        qCWarning(lcSettings).noquote() << "settings write of" << key << "failed:" << e.what();
    }
}

// The user id is what the backend takes as the user's identity: where a keychain holds the
// secrets, it lives there and not in the file.
bool isSecret(const QString &key) { return key == QLatin1String("userid"); }

[[noreturn]] void kindMismatch(const QString &key, const char *expected, const char *held) {
    throw core::FormatError(std::string("settings key holds a ") + held + ", not a " + expected,
                            key.toStdString());
}

}  // namespace

std::optional<QString> SharedPre::read(const QString &key) const {
    // A miss in the secret store falls through to the copy, which still finds a user id that has
    // not been moved yet.
    if (isSecret(key))
        if (auto secret = utils::SecretStore::instance().value(key)) return secret;
    const Cache &c = cache();
    const auto it = c.prefs.constFind(key);
    if (it == c.prefs.constEnd()) return std::nullopt;
    if (it->isBool) kindMismatch(key, "text", "boolean");
    return it->text;
}

void SharedPre::save(const QString &key, const QString &value) {
    if (isSecret(key)) {
        utils::SecretStore &secrets = utils::SecretStore::instance();
        if (secrets.inKeychain()) {
            secrets.set(key, value);
            // remove() returns how many entries went, so the DELETE is skipped when the copy held
            // none.
            if (cache().prefs.remove(key) > 0)
                writeThrough("DELETE FROM prefs WHERE key = ?1", key, nullptr, nullptr);
            return;
        }
        // read() asks the secret store first, so an old value left there would hide the one saved
        // below.
        secrets.remove(key);
    }
    Value v;
    v.text = value;
    cache().prefs.insert(key, v);
    const QString kind = QString::fromLatin1(kText);
    writeThrough("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                 " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 key, &kind, &value);
}

void SharedPre::remove(const QString &key) {
    // Both places are cleared, because read() would otherwise fall back from one to the other.
    if (isSecret(key)) utils::SecretStore::instance().remove(key);
    cache().prefs.remove(key);
    writeThrough("DELETE FROM prefs WHERE key = ?1", key, nullptr, nullptr);
}

std::optional<bool> SharedPre::readBool(const QString &key) const {
    const Cache &c = cache();
    const auto it = c.prefs.constFind(key);
    if (it == c.prefs.constEnd()) return std::nullopt;
    if (!it->isBool) kindMismatch(key, "boolean", "text");
    return it->flag;
}

// Replaces whatever the key held, kind included: after saveBool() on a text key, read() throws for
// it.
void SharedPre::saveBool(const QString &key, bool value) {
    Value v;
    v.isBool = true;
    v.flag = value;
    cache().prefs.insert(key, v);
    const QString kind = QString::fromLatin1(kBool);
    const QString text = value ? QStringLiteral("true") : QStringLiteral("false");
    writeThrough("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                 " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 key, &kind, &text);
}

std::optional<QString> SharedPre::readServerSetting(const QString &key) const {
    const Cache &c = cache();
    const auto it = c.server.constFind(key);
    if (it == c.server.constEnd()) return std::nullopt;
    return *it;
}

void SharedPre::saveServerSetting(const QString &key, const QString &value) {
    cache().server.insert(key, value);
    writeThrough("INSERT INTO server_settings(key, value) VALUES(?1, ?2)"
                 " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 key, nullptr, &value);
}

void SharedPre::moveSecretsToKeychain() {
    utils::SecretStore &secrets = utils::SecretStore::instance();
    if (!secrets.inKeychain()) return;
    // A copy, because the callback below removes entries from the live hash, possibly while this
    // loop still runs.
    const QHash<QString, Value> prefs = cache().prefs;
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        if (!isSecret(it.key()) || it->isBool) continue;
        // The file's copy was written after the keychain's: it wins, and leaves the file only once
        // the keychain holds it.
        const QString key = it.key();
        const QString value = it->text;
        secrets.set(key, value);
        // key and value are captured by value, since the callback may run after this function has
        // returned.
        secrets.whenKept([key, value] {
            const auto now = cache().prefs.constFind(key);
            // The entry is looked up again: if it is gone, has become a boolean or holds another
            // text, it is no longer what was handed to the keychain and is left alone.
            if (now == cache().prefs.constEnd() || now->isBool || now->text != value) return;
            cache().prefs.remove(key);
            writeThrough("DELETE FROM prefs WHERE key = ?1", key, nullptr, nullptr);
            utils::LocalDatabase::instance().scrub();
        });
    }
}
