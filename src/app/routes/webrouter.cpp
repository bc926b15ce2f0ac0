#include "routes/webrouter.h"

#include <QJSEngine>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTimer>
#include <cmath>

#include "core/task.h"
#include "core/trace.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "navigation/hometab.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/paymentgate.h"
#include "utils/translations.h"

namespace {
// The page of the address "/".
constexpr const char *kHomePage = "Splash";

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

WebRouter::Entry WebRouter::entry(const QString &location, const QVariant &extra) {
    return Entry{location, plain(extra), {}, {}, {}, ++m_lastEntry};
}

quint64 WebRouter::currentEntry() const { return m_enabled && m_index >= 0 ? m_history[m_index].id : 0; }

void WebRouter::keep(quint64 entry, const QString &key, const QVariant &value) {
    if (entry == 0) return;
    for (Entry &held : m_history) {
        if (held.id != entry) continue;
        held.kept.insert(key, value);
        return;
    }
}

QVariant WebRouter::kept(quint64 entry, const QString &key) const {
    if (entry == 0) return {};
    for (const Entry &held : m_history)
        if (held.id == entry) return held.kept.value(key);
    return {};
}

void WebRouter::go(const QString &location, const QVariant &extra) {
    keepPagesAbove();
    m_history.resize(m_index + 1);
    m_history.append(entry(location, extra));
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
    m_history[m_index] = entry(location, extra);
    show();
}

void WebRouter::reload() {
    if (m_index >= 0) show();
}

bool WebRouter::canGoBack() const {
    if (m_index > 0) return true;
    return m_index == 0 && m_table.match(m_history[0].location).page != QLatin1String(kHomePage);
}

bool WebRouter::back() {
    if (!canGoBack()) return false;
    keepPagesAbove();
    if (m_index == 0) {
        // The home goes in before the address the window started at, which stays ahead of it.
        m_history.prepend(entry(QStringLiteral("/"), {}));
    } else {
        --m_index;
    }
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
    if (!target.isError()) restoreView(entry.view);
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
    m_history[m_index].view = viewOfAddressPage();
    TRACE("router view kept", QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m_history[m_index].view)).toJson(QJsonDocument::Compact)));
}

namespace {
// The scroll areas whose place a page keeps when the viewer comes back to it: the page frame's of
// the lists and titles, and the home's.
const char *const kScrollAreas[] = {"webScroll", "homeScroller"};

// The scroll area named `name` of the address page (the route at the bottom) now on screen,
// unless that page is `leaving`.
QQuickItem *addressPageScroll(const QString &name, const RouteInfo &leaving = {}) {
    const Navigator &navigator = Navigator::instance();
    const QList<RouteInfo> routes = navigator.routes();
    if (routes.isEmpty() || !navigator.host() || (!leaving.isNull() && routes.first() == leaving)) return nullptr;
    for (QQuickItem *item : navigator.host()->findChildren<QQuickItem *>(name))
        if (item->isVisible() && navigator.routeOf(item) == routes.first()) return item;
    return nullptr;
}

// Brings a rebuilt page's scroll area back to where the viewer left it once its content reaches
// that far (lists come in a moment after their page). A list that shows what its holder kept and
// then loads afresh shrinks for a moment and pulls the page back: the place is set again when the
// content is back. It is done once the place has held for a while, and gives up as soon as the
// viewer scrolls, clicks or types, when the history moves on, or when the content never comes.
class ScrollRestore : public QObject {
public:
    ScrollRestore(QString area, qreal y)
        : m_area(std::move(area)), m_y(y), m_leaving(Navigator::instance().routes().value(0)) {
        m_since.start();
        m_tick.setInterval(50);
        connect(&m_tick, &QTimer::timeout, this, &ScrollRestore::step);
        connect(&WebRouter::instance(), &WebRouter::changed, this, [this] {
            // Another address: this page is gone, or is being left.
            if (++m_changes > 1) deleteLater();
        });
        qApp->installEventFilter(this);
        m_tick.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            // The viewer's own move wins: the page stays where he puts it.
            deleteLater();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr qint64 kGiveUpMs = 15000;
    static constexpr qint64 kHeldMs = 2000;
    void step() {
        if (m_since.elapsed() > kGiveUpMs) return deleteLater();
        QQuickItem *scroll = addressPageScroll(m_area, m_leaving);
        if (!scroll) return;
        const qreal y = scroll->property("contentY").toReal();
        const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
        if (std::abs(y - m_y) < 0.5) {
            if (!m_held.isValid()) m_held.start();
            if (m_held.elapsed() > kHeldMs) deleteLater();
            return;
        }
        m_held.invalidate();
        // Not that far yet (or no longer, for a moment): the content is still coming.
        if (end + 0.5 < m_y || scroll->property("moving").toBool()) return;
        scroll->setProperty("contentY", m_y);
        TRACE("router scroll restored", m_area + QLatin1Char(' ') + QString::number(m_y));
    }

    QString m_area;
    qreal m_y;
    RouteInfo m_leaving;  // the page the history moved away from
    int m_changes = 0;
    QElapsedTimer m_since;
    QElapsedTimer m_held;  // since the place was found set
    QTimer m_tick;
};
}  // namespace

QVariantMap WebRouter::viewOfAddressPage() {
    QVariantMap view;
    for (const char *name : kScrollAreas) {
        if (QQuickItem *scroll = addressPageScroll(QString::fromLatin1(name))) {
            const qreal y = scroll->property("contentY").toReal();
            if (y > 0) view.insert(QString::fromLatin1(name), y);
        }
    }
    const QList<RouteInfo> routes = Navigator::instance().routes();
    if (!routes.isEmpty() && routes.first().name == QLatin1String("Bottombar")) {
        view.insert(QStringLiteral("homeTab"), Holders::bottombar()->bottomNavIndex());
        view.insert(QStringLiteral("contentType"), Holders::home()->selectedIndex());
    }
    return view;
}

void WebRouter::restoreView(const QVariantMap &view) {
    if (view.contains(QStringLiteral("homeTab")))
        Holders::bottombar()->setBottomNavIndex(view.value(QStringLiteral("homeTab")).toInt());
    if (view.contains(QStringLiteral("contentType"))) {
        const int type = view.value(QStringLiteral("contentType")).toInt();
        // The home holders hold the list of the type picked last, on whichever page.
        if (Holders::home()->selectedIndex() != type) Utils::loadHomeTab(type, true);
    }
    for (const char *name : kScrollAreas) {
        if (view.contains(QString::fromLatin1(name)))
            new ScrollRestore(QString::fromLatin1(name), view.value(QString::fromLatin1(name)).toReal());
    }
}
