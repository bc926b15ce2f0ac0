#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

// Pages by name, so that code which opens a page does not link against the page's own code.
// A name that was not registered resolves to the application's QML file of that name
// ("ContentVideoDetails" -> ContentVideoDetails.qml) when the library holds one.
//
// A page the application opens but that is not built yet resolves to the placeholder page, so
// that opening it never shows an empty window. The placeholder, like the stub pages of tests, is
// a stand-in page: instead of the route's arguments as its own properties it gets the route's
// name in `routeName` and its arguments in `routeArgs`.
class PageRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Source {
        QUrl url;             // empty when there is no such page
        bool standIn = false;  // takes routeName and routeArgs
    };

    static PageRegistry &instance();
    static PageRegistry *create(QQmlEngine *, QJSEngine *);

    void registerPage(const QString &name, const QUrl &source);
    // Opens `source` (the placeholder page unless given) as a stand-in for the page `name`.
    void registerStandIn(const QString &name, const QUrl &source = placeholderUrl());
    void unregisterPage(const QString &name);

    Source lookup(const QString &name) const;
    // The page's QML source, or an empty address when there is no such page.
    QUrl resolve(const QString &name) const { return lookup(name).url; }
    Q_INVOKABLE bool contains(const QString &name) const { return !resolve(name).isEmpty(); }

    static QUrl placeholderUrl();
    // The pages that the shared routines and the shell open by name.
    static const QStringList &plannedPages();

    // One line per argument, "name: value", in name order: what a stand-in page shows.
    Q_INVOKABLE static QStringList describeArguments(const QVariantMap &arguments);

private:
    explicit PageRegistry(QObject *parent = nullptr) : QObject(parent) {}
    QHash<QString, Source> m_pages;
};
