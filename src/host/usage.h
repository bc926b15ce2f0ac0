#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the program's command line may hold, for the viewer who asks (--help) or mistypes.
class Usage {
public:
    // The options and the kinds of links, one per line, ending with a new line.
    static QString text();
    // --help or -h anywhere among the arguments.
    static bool wantsHelp(const QStringList &arguments);
    // The first argument that is neither a link nor an option the program or its toolkit reads
    // (with the toolkit's own value after it); none when every argument is known.
    static std::optional<QString> unknownArgument(const QStringList &arguments);
};
