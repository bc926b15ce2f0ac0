#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

// Pages by name, so that code which opens a page does not link against the page's own code.
// A name that was not registered resolves to the application's QML file of that name
// ("ContentVideoDetails" -> ContentVideoDetails.qml) when the library holds one.
class PageRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static PageRegistry &instance();
    static PageRegistry *create(QQmlEngine *, QJSEngine *);

    void registerPage(const QString &name, const QUrl &source);
    void unregisterPage(const QString &name);
    // The page's QML source, or an empty address when there is no such page.
    QUrl resolve(const QString &name) const;
    Q_INVOKABLE bool contains(const QString &name) const { return !resolve(name).isEmpty(); }

private:
    explicit PageRegistry(QObject *parent = nullptr) : QObject(parent) {}
    QHash<QString, QUrl> m_pages;
};
