#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's command line as the application receives it.
class CommandLine {
public:
    // The arguments after the program name, in order, each decoded as UTF-8. An argument that
    // is not valid UTF-8 becomes the empty text in its place (never a guess with replacement
    // characters, which could turn into another link).
    static QStringList argsUtf8(int argc, const char *const *argv);
    // One argument; the empty text for none or for bytes that are not valid UTF-8.
    static QString toUtf8(const char *argument);
};
