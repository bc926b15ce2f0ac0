#pragma once
// Where the backend lives and which extra CA the client trusts.
//
// The root is the build-time value, unless VELMORA_BACKEND_URL names another one (running
// against a local stand-in). Plain http is accepted for loopback hosts only; any other root is
// refused, and every request then fails rather than going somewhere unintended.
// VELMORA_EXTRA_CA names a PEM file of CA certificates trusted in addition to the system's.
#include <QString>
#include <QUrl>

struct BackendConfig {
    QUrl root;          // ends with "/"; invalid when refused
    QString refusal;    // why the root was refused; empty when accepted
    QString extraCaFile;

    // Reads the build-time value and the environment.
    static BackendConfig fromEnvironment();
    // Checks one candidate root.
    static BackendConfig fromRoot(const QString &root, const QString &extraCaFile = {});
};
