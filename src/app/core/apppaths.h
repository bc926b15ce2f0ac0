#pragma once
#include <QString>

namespace core {

// Folders of the user the application keeps its files in. When VELMORA_HOME is set, every
// folder lies below it instead (tests and side-by-side runs never touch the real home folder).
// The application's own folders (data, cache, temporary) are private to the user (0700); the
// documents folder is the user's and keeps its mode.
class AppPaths {
public:
    static QString documents();
    static QString temp();
    static QString data();
    static QString cache();

    // With VELMORA_HOME set, points the per-user cache and data folders of Qt and of the libraries
    // below it too (the QML and shader caches, the web views' profile, font and media caches),
    // and the runtime folder when the session has none, so that nothing is written outside.
    // Call first thing in main, before any Qt object exists: those folders are read once.
    // Without VELMORA_HOME it changes nothing.
    static void confineToHome();

private:
    static QString resolve(const char *sub, int standardLocation, bool own);
};

}  // namespace core
