#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The address table of the browser layout: which page an address opens and with which arguments.
//
// It is a pure matcher: it neither builds pages nor starts loads, so every address can be checked
// without a window. Everything in an address (and in the extra value that travels with a
// navigation) comes from outside and is read strictly: an address that is too long, not valid
// text, matches no route, or a route whose page lacks the data it needs resolves to the error page
// with a text that says why.
//
// The extra value is one of: nothing (an invalid QVariant), the opener's page word (a QString), or
// a map of texts (a QVariantMap) whose "newpage" is the opener's page word.
class RoutesConfig {
public:
    // The page that the error text is shown on.
    static constexpr const char *kErrorPage = "WebErrorPage";
    // Longest address the table reads; a real one is a few dozen characters.
    static constexpr int kMaxLocationLength = 2048;

    struct Route {
        QString path;  // "/details/:videotype/:typeid/:videoid"
        QString name;  // empty when the route has no name
    };

    // What an address resolves to.
    struct Target {
        QString page;        // registry name of the page
        QVariantMap args;    // the page's initial properties
        // The content-type list that the page shell's menu shows should be (re)loaded.
        bool loadsSectionTypes = false;
        bool isError() const { return page == QLatin1String(kErrorPage); }
        QString error() const { return args.value(QStringLiteral("error")).toString(); }
    };

    RoutesConfig();

    const QList<Route> &routes() const { return m_routes; }
    // Every path of the table, in table order (the router's diagnostics list them).
    QStringList knownPaths() const;

    // The page for `location` (a path, optionally with a query or fragment, which are ignored).
    Target match(const QString &location, const QVariant &extra = {}) const;

    // The path of the route named `name`; nothing when no route has that name.
    std::optional<QString> pathOf(const QString &name) const;

    // The first address to show: "/" unless the platform's default route says otherwise.
    static QString initialLocation(const QString &platformDefault);

    // The error page with `text`.
    static Target errorPage(const QString &text);

private:
    QList<Route> m_routes;
};
