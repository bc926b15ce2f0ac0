#include "routes/webrouter.h"

#include <QJSEngine>
#include <QJSValue>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/paymentgate.h"
#include "utils/translations.h"

namespace {
// A map handed over from QML arrives as a script value.
QVariant plain(const QVariant &extra) {
    if (extra.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue value = extra.value<QJSValue>();
        if (value.isUndefined() || value.isNull()) return {};
        return value.toVariant();
    }
    return extra;
}
}  // namespace

WebRouter::WebRouter(QObject *parent) : QObject(parent) {}

WebRouter &WebRouter::instance() {
    static WebRouter *router = new WebRouter;
    return *router;
}

WebRouter *WebRouter::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void WebRouter::enable(const QString &initialRoute) {
    m_enabled = true;
    m_initial = RoutesConfig::initialLocation(initialRoute);
    TRACE("router paths", m_table.knownPaths().join(QLatin1Char(' ')));
    Navigator::instance().setHistoryHandlers([this] { return back(); }, [this] { return forward(); });
    emit changed();
}

void WebRouter::reset() {
    m_enabled = false;
    m_initial = QStringLiteral("/");
    m_history.clear();
    m_index = -1;
    Navigator::instance().setHistoryHandlers({}, {});
    emit changed();
}

void WebRouter::start() {
    if (!m_enabled) return;
    go(m_initial);
}

QString WebRouter::location() const {
    return m_index >= 0 ? m_history[m_index].location : QString();
}

void WebRouter::go(const QString &location, const QVariant &extra) {
    keepPagesAbove();
    m_history.resize(m_index + 1);
    m_history.append(Entry{location, plain(extra), {}});
    m_index = m_history.size() - 1;
    show();
}

bool WebRouter::replaceNamed(const QString &name, const QVariant &extra) {
    const std::optional<QString> path = m_table.pathOf(name);
    if (!path) return false;
    replace(*path, extra);
    return true;
}

void WebRouter::replace(const QString &location, const QVariant &extra) {
    if (m_index < 0) {
        go(location, extra);
        return;
    }
    m_history[m_index] = Entry{location, plain(extra), {}};
    show();
}

void WebRouter::reload() {
    if (m_index >= 0) show();
}

bool WebRouter::back() {
    if (!canGoBack()) return false;
    keepPagesAbove();
    --m_index;
    show();
    return true;
}

bool WebRouter::forward() {
    if (!canGoForward()) return false;
    keepPagesAbove();
    ++m_index;
    show();
    return true;
}

void WebRouter::show() {
    const Entry &entry = m_history[m_index];
    TRACE("router going to", entry.location);
    RoutesConfig::Target target = m_table.match(entry.location, entry.extra);
    if (!PageRegistry::instance().contains(target.page))
        target = RoutesConfig::errorPage(QStringLiteral("The page at %1 is not available.").arg(entry.location));
    // A payment address in the kids profile (typed, followed, or from the history) says why it
    // shows nothing, in the address's place.
    if (PaymentGate::closes(target.page))
        target = RoutesConfig::errorPage(Translations::instance().text(TEXT_KEY("needs_parent_profile")));
    // A title's page reads its holder from its first frame: loading, so it shows its placeholder
    // and never the empty box before its title arrives.
    if (target.page == QLatin1String("WebContentVideoDetails")) Holders::videoDetails()->setLoading();
    if (target.page == QLatin1String("WebContentShowDetails")) Holders::showDetails()->setLoading();
    // The page shell's menu lists the content types: every list and detail page refreshes them.
    if (target.loadsSectionTypes) core::spawn(Holders::home()->getSectionType(), "router getSectionType");
    Navigator &navigator = Navigator::instance();
    core::spawn(navigator.pushAndRemoveUntil(target.page, target.args), "WebRouter::show");
    if (!target.isError()) {
        for (const Above &page : entry.above)
            core::spawn(navigator.push(page.page, page.args), "WebRouter::show above");
    }
    emit changed();
}

void WebRouter::keepPagesAbove() {
    if (m_index < 0) return;
    QList<Above> above;
    const QList<RouteInfo> routes = Navigator::instance().routes();
    // The address page is at the bottom; sheets and dialogs are passing questions, not places.
    for (qsizetype i = 1; i < routes.size(); ++i) {
        const RouteInfo &route = routes[i];
        if (route.kind != QLatin1String("page") || route.name.startsWith(QLatin1String("Player"))) continue;
        above.append(Above{route.name, route.arguments});
    }
    m_history[m_index].above = above;
}
