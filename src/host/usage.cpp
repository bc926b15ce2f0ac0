/*
 * Sorts command-line arguments into those that are understood and the first one that is not, and
 * holds the help text. unknownArgument() walks the list once: links are recognised by
 * SingleInstance::linksIn(), the rest are stripped of their dashes and looked up in two fixed
 * tables. An option from the first table also consumes the argument after it. The tables are the
 * only state and never change.
 */
#include "usage.h"

#include "singleinstance.h"

namespace {
// The toolkit's own options (each also with two dashes), taken out before the program sees them.
const QStringList &toolkitOptionsWithValue() {
    static const QStringList options{
        QStringLiteral("platform"),     QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),       QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),            QStringLiteral("display"),
        QStringLiteral("geometry"),     QStringLiteral("name"),               QStringLiteral("title"),
        QStringLiteral("style"),        QStringLiteral("stylesheet")};
    return options;
}

const QStringList &toolkitSwitches() {
    static const QStringList options{QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"),
                                     QStringLiteral("sync")};
    return options;
}

// "-platform" and "--platform" are the same option; empty for a text that is no option.
QString optionName(const QString &argument) {
    // "--style" and "-style" both give "style". A lone "-" gives an empty name too, which matches
    // no table entry, so unknownArgument() reports it.
    if (!argument.startsWith(QLatin1Char('-'))) return {};
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}
}  // namespace

QString Usage::text() {
    return QStringLiteral(
        "Usage: Velmora [--router] [--initial-route=/address] [link ...]\n"
        "\n"
        "  --router                  open pages by address, as in a browser\n"
        "  --initial-route=/address  the first address to open (with --router), such as\n"
        "                            /details/1/3/42, /bycategory/2 or /sections/4/1; a running\n"
        "                            window opens it at once\n"
        "  link                      a link to a title, velmora://open/<page>/<video type>/<type id>/<id>\n"
        "                            or a shared https link; a running window opens it at once\n"
        "  -h, --help                show this text and end\n"
        "\n"
        "When Velmora is already running, a second start hands its links and address to the running\n"
        "window, says on its output whether each one opens, and ends: with 0 when all of them opened,\n"
        "2 when one was refused, 1 when the window could not say within 15 seconds.\n");
}

bool Usage::wantsHelp(const QStringList &arguments) {
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

std::optional<QString> Usage::unknownArgument(const QStringList &arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Bytes that were not text arrive empty and stand for nothing.
        if (argument.isEmpty()) continue;
        // Asked with a list of one, so the result speaks for this argument alone and not for a
        // link elsewhere on the line.
        if (!SingleInstance::linksIn({argument}).isEmpty()) continue;
        const QString name = optionName(argument);
        if (name == QLatin1String("help") || name == QLatin1String("h") || toolkitSwitches().contains(name) ||
            name.startsWith(QLatin1String("qmljsdebugger=")))
            continue;
        // With "-platform xcb link", i moves from 0 to 1 here and the loop's own step goes on to
        // the link at 2. As the last argument the option has no value to skip, so it falls through
        // and is returned as unknown.
        if (toolkitOptionsWithValue().contains(name) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        return argument;
    }
    return std::nullopt;
}
