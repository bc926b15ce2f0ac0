#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include "routes/routesconfig.h"

// The browser-layout mode of the program: pages are opened by address through the route table,
// on the one root navigator, so the route observer and every shared routine keep working.
//
// Going to an address replaces the whole stack (one address page is alive at a time) and records
// the address with its extra value in a browser-style history; back and forward rebuild the
// earlier page from its address and extra. Pages that routines push above an address page
// (lists, sign-in, players, dialogs) are ordinary routes and close first; the pages among them
// that were open when the viewer went on to another address come back with their address, so
// back from a title lands on the list it was picked from (a player does not come back: it would
// start playing again).
class WebRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
public:
    static WebRouter &instance();
    static WebRouter *create(QQmlEngine *, QJSEngine *);

    // Switches the mode on; the program's window opens `initialRoute` (the default route when
    // empty) in place of its first page.
    void enable(const QString &initialRoute);
    bool enabled() const { return m_enabled; }
    QString initialLocation() const { return m_initial; }

    // Opens the initial address; the window's root calls this once the navigator is attached.
    Q_INVOKABLE void start();

    // Opens `location` in place of every route, after the current history entry.
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    // Opens the route named `name` in place of the current history entry; false for an unknown
    // name.
    Q_INVOKABLE bool replaceNamed(const QString &name, const QVariant &extra = {});
    // Opens `location` in place of the current history entry (a page that only passes the viewer
    // on, so back does not land on it again).
    Q_INVOKABLE void replace(const QString &location, const QVariant &extra = {});
    // Builds the current entry's page again (the viewer's session changed under it).
    Q_INVOKABLE void reload();
    // The page's own back button: after a go there is nothing below the page, so it goes back
    // in the history.
    Q_INVOKABLE bool canPop() const { return canGoBack(); }
    Q_INVOKABLE bool pop() { return back(); }

    Q_INVOKABLE bool back();
    Q_INVOKABLE bool forward();
    // A history that starts at another page than the home goes back to the home from there: a
    // window opened at an address is never a dead end.
    bool canGoBack() const;
    bool canGoForward() const { return m_index >= 0 && m_index < m_history.size() - 1; }

    QString location() const;
    const RoutesConfig &table() const { return m_table; }

    // The history entry whose page is being built now; 0 outside the browser layout. A page
    // takes it when it is made, to keep with it what the viewer typed or chose there.
    quint64 currentEntry() const;
    // What the viewer typed or chose on the page of `entry` (a search text, a tab), for the page
    // built again for that entry by Back or Forward; an entry the history has dropped keeps
    // nothing.
    void keep(quint64 entry, const QString &key, const QVariant &value);
    // What was kept under `key` for `entry`; invalid when nothing was (a page reached afresh).
    QVariant kept(quint64 entry, const QString &key) const;

    // Leaves the mode and forgets the history (tests).
    void reset();

signals:
    void changed();

private:
    struct Above {
        QString page;
        QVariantMap args;
    };
    struct Entry {
        QString location;
        QVariant extra;
        QList<Above> above;  // pages that were open over the address page when it was left
        QVariantMap view;    // how the address page was left: where it was scrolled, the home's choices
        QVariantMap kept;    // what its pages keep themselves (see keep())
        quint64 id = 0;
    };

    explicit WebRouter(QObject *parent = nullptr);
    Entry entry(const QString &location, const QVariant &extra);
    void show();
    // Remembers the pages open over the current address page, and how the page itself was left,
    // before the history moves on.
    void keepPagesAbove();
    // Where the address page on screen is scrolled, and which home tab and content type it shows.
    static QVariantMap viewOfAddressPage();
    // Gives the rebuilt page of the current entry back its choices and, as its content comes in,
    // its scroll position.
    void restoreView(const QVariantMap &view);

    RoutesConfig m_table;
    bool m_enabled = false;
    QString m_initial = QStringLiteral("/");
    QList<Entry> m_history;
    qsizetype m_index = -1;
    quint64 m_lastEntry = 0;
};
