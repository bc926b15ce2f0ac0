#pragma once
// The settings store: texts and booleans by key, kept across restarts with their kind.
//
// Reads are served from an in-memory copy; a write changes that copy at once and reaches the
// file before the call returns (WAL mode, so a write costs no flush of the whole file).
//
// Server settings live beside the local keys, not among them: a server row named like a local
// key ("userid", "USER_IS_KID", "currency" of the payment in progress, ...) can never overwrite
// it. Read them with readServerSetting(); `Utils::storeServerSettings` writes them.
//
// The user id is a secret: where the system keychain is in use it is kept there (utils::SecretStore),
// otherwise in the file like any other key.
#include <QString>
#include <optional>

class SharedPre {
public:
    // The text under key, or absent. Fails with core::FormatError when key holds a boolean.
    std::optional<QString> read(const QString &key) const;
    void save(const QString &key, const QString &value);
    // No failure when the key is missing.
    void remove(const QString &key);
    // The boolean under key, or absent. Fails with core::FormatError when key holds a text.
    std::optional<bool> readBool(const QString &key) const;
    void saveBool(const QString &key, bool value);

    // The cached server setting, or absent when the backend never sent it.
    std::optional<QString> readServerSetting(const QString &key) const;
    void saveServerSetting(const QString &key, const QString &value);

    // Start-up, where a keychain holds the secrets: the user id the file still holds goes to the
    // keychain, and leaves the file once the keychain has confirmed.
    static void moveSecretsToKeychain();
};
