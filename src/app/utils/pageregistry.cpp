#include "utils/pageregistry.h"

#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>

PageRegistry &PageRegistry::instance() {
    static PageRegistry *registry = new PageRegistry;
    return *registry;
}

PageRegistry *PageRegistry::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void PageRegistry::registerPage(const QString &name, const QUrl &source) {
    m_pages.insert(name, source);
}

void PageRegistry::unregisterPage(const QString &name) { m_pages.remove(name); }

QUrl PageRegistry::resolve(const QString &name) const {
    const auto it = m_pages.constFind(name);
    if (it != m_pages.constEnd()) return *it;
    // Only a plain type name may reach the resources.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!typeName.match(name).hasMatch()) return {};
    const QString resource = QStringLiteral(":/qt/qml/Velmora/%1.qml").arg(name);
    if (!QFile::exists(resource)) return {};
    return QUrl(QStringLiteral("qrc") + resource);
}
