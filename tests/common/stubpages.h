#pragma once
// Stub pages for tests of code that opens other screens: each name given opens the placeholder
// page, and every route that opens is recorded with its arguments. A test can have the next
// route of a name close with a result of its choosing as soon as it has opened.
//
//   StubPages stubs({"ContentVideoDetails", "LoginSocial"});
//   stubs.closeWith("LoginSocial", true);
//   ... run the code under test ...
//   EXPECT_EQ(stubs.opened.last().name, "LoginSocial");
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "utils/navigator.h"
#include "utils/pageregistry.h"

namespace testsupport {

class StubPages : public QObject {
public:
    struct Opening {
        QString name;
        QVariantMap args;
        QString kind;
    };

    explicit StubPages(const QStringList &names) : m_names(names) {
        for (const QString &name : names) PageRegistry::instance().registerStandIn(name);
        RouteObserver *observer = Navigator::instance().routeObserver();
        connect(observer, &RouteObserver::didPush, this, [this](const RouteInfo &route, const RouteInfo &) { opened_(route); });
        connect(observer, &RouteObserver::didReplace, this, [this](const RouteInfo &route, const RouteInfo &) { opened_(route); });
    }
    ~StubPages() override {
        for (const QString &name : m_names) PageRegistry::instance().unregisterPage(name);
    }

    // The next route named `name` closes with `result` right after it has opened.
    void closeWith(const QString &name, const QVariant &result) { m_results.insert(name, result); }

    // Called as each route opens, before anything closes it (to look at holders, for example).
    std::function<void(const RouteInfo &)> onOpen;

    QStringList openedNames() const {
        QStringList names;
        for (const Opening &o : opened) names << o.name;
        return names;
    }

    QList<Opening> opened;

private:
    void opened_(const RouteInfo &route) {
        opened.append(Opening{route.name, route.arguments, route.kind});
        if (onOpen) onOpen(route);
        if (!m_results.contains(route.name)) return;
        const QVariant result = m_results.take(route.name);
        // After the code that opened it has started waiting for it.
        QMetaObject::invokeMethod(this, [route, result] { Navigator::instance().closeRoute(route, result); },
                                  Qt::QueuedConnection);
    }

    QStringList m_names;
    QHash<QString, QVariant> m_results;
};

}  // namespace testsupport
