/*
 * Turns a page name into the QML source to load, with a flag for how that page takes its
 * arguments. Registered entries are tried first, then the QML files built into the resources; an
 * empty Source means neither had the name. C++ and QML share one registry object. A separate
 * helper renders route arguments as text.
 */
#include "utils/pageregistry.h"

#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QRegularExpression>

#include "model/playermodel.h"

PageRegistry &PageRegistry::instance() {
    // Allocated and never deleted, so it stays valid while other statics are destroyed at exit.
    static PageRegistry *registry = new PageRegistry;
    return *registry;
}

PageRegistry *PageRegistry::create(QQmlEngine *, QJSEngine *) {
    // Without this the QML engine would own the returned object and could delete it while C++
    // still uses it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void PageRegistry::registerPage(const QString &name, const QUrl &source) {
    // A later registration of the same name, of either kind, replaces this one.
    m_pages.insert(name, Source{source, false});
}

void PageRegistry::registerStandIn(const QString &name, const QUrl &source) {
    m_pages.insert(name, Source{source, true});
}

// The name then falls back to the built-in file, so it may still resolve.
void PageRegistry::unregisterPage(const QString &name) { m_pages.remove(name); }

PageRegistry::Source PageRegistry::lookup(const QString &name) const {
    const auto it = m_pages.constFind(name);
    if (it != m_pages.constEnd()) return *it;
    // Only a plain type name may reach the resources.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    // A name such as "../Splash" or "a/b" ends here, so it cannot form a path to another folder.
    if (!typeName.match(name).hasMatch()) return {};
    const QString resource = QStringLiteral(":/qt/qml/Velmora/%1.qml").arg(name);
    // QFile wants the ":/" form and the QML engine a URL, so ":/qt/qml/Velmora/Find.qml" becomes
    // "qrc:/qt/qml/Velmora/Find.qml".
    if (QFile::exists(resource)) return Source{QUrl(QStringLiteral("qrc") + resource), false};
    return {};
}

QUrl PageRegistry::placeholderUrl() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/PagePlaceholder.qml"));
}

const QStringList &PageRegistry::plannedPages() {
    // A name may stand in two groups, as Profile does, so callers cannot count on unique entries.
    static const QStringList pages{
        // details and clips
        QStringLiteral("ContentVideoDetails"), QStringLiteral("ContentShowDetails"),
        QStringLiteral("Clips"), QStringLiteral("ViewAll"), QStringLiteral("ContentByID"),
        // lists and sheets of home
        QStringLiteral("SectionViewAll"), QStringLiteral("MoreHomeDialog"),
        // account
        QStringLiteral("LoginSocial"), QStringLiteral("MySpace"), QStringLiteral("Settings"),
        QStringLiteral("ProfileEdit"), QStringLiteral("ProfileAvatar"), QStringLiteral("MyWatchlist"),
        QStringLiteral("Profile"),
        // plans, rentals and checkout
        QStringLiteral("Subscription"), QStringLiteral("MySubscribedPlan"),
        QStringLiteral("MyPurchaselist"), QStringLiteral("AllPayment"), QStringLiteral("RentStore"),
        QStringLiteral("SubscriptionHistory"), QStringLiteral("ContactUs"),
        // players
        QStringLiteral("PlayerVideo"), QStringLiteral("PlayerYoutube"), QStringLiteral("PlayerVimeo"),
        QStringLiteral("PlayerVdoCipher"), QStringLiteral("PlayerWebView"),
        // shell, dialogs and downloads
        QStringLiteral("Bottombar"), QStringLiteral("WebDialogs"), QStringLiteral("MyDownloads"),
        // pages of the browser layout, opened by address
        QStringLiteral("WebClipsEpisodes"), QStringLiteral("WebViewAll"),
        QStringLiteral("WebSectionViewAll"), QStringLiteral("WebVideosByID"),
        QStringLiteral("Profile"), QStringLiteral("MyWatchlist"), QStringLiteral("ContactUs"),
        QStringLiteral("SubscriptionHistory"), QStringLiteral("SuccessPage"),
        QStringLiteral("CancelPage"), QStringLiteral("WebContentVideoDetails"),
        QStringLiteral("WebContentShowDetails"), QStringLiteral("WebErrorPage"),
        // the start-up page, search, the television sign-in and the about pages
        QStringLiteral("Splash"), QStringLiteral("Find"), QStringLiteral("ActiveTV"),
        QStringLiteral("AboutPrivacyTerms"), QStringLiteral("MyEpisodeDownloads"),
    };
    return pages;
}

namespace {
// Goes from the most specific form to the least: a player model as JSON with its keys masked, a
// map-like value as compact JSON, plain text such as 7 or true, and last the type name in
// brackets.
QString describe(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<PlayerModel>()) {
        rec::Json json = value.value<PlayerModel>().toJson();
        // A downloaded file's key is not for the screen.
        for (const char *secret : {"securityKey", "securityIVKey"})
            if (json.contains(secret)) json[secret] = "…";
        return QString::fromStdString(json.dump());
    }
    if (value.canConvert<QVariantMap>() && value.metaType() != QMetaType::fromType<QString>()) {
        const QJsonDocument document = QJsonDocument::fromVariant(value);
        // A value that cannot form a JSON document gives a null one and falls through to the text
        // form.
        if (!document.isNull()) return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    }
    if (value.canConvert<QString>()) return value.toString();
    return QStringLiteral("(%1)").arg(QString::fromLatin1(value.typeName()));
}
}  // namespace

QStringList PageRegistry::describeArguments(const QVariantMap &arguments) {
    QStringList lines;
    // QVariantMap iterates in key order, which gives the lines their order; no arguments give an
    // empty list.
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it)
        lines << it.key() + QStringLiteral(": ") + describe(it.value());
    return lines;
}
