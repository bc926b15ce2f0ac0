#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace myspacetest {

std::string field(const standin::JournalEntry &entry, const std::string &name) {
    if (const standin::FormPart *part = entry.part(name)) return part->data;
    // With exceptions off, a body that is not JSON parses to a discarded value, which is_object()
    // rejects, so a form body such as page_no=2 goes on to the query parser.
    const nlohmann::json body = nlohmann::json::parse(entry.body, nullptr, false);
    if (body.is_object() && body.contains(name)) {
        const nlohmann::json &v = body[name];
        // A number comes back as its JSON text, so page_no reads "2" whether it was sent as 2 or
        // as "2".
        return v.is_string() ? v.get<std::string>() : v.dump();
    }
    const QUrlQuery form(QString::fromStdString(entry.body));
    return form.queryItemValue(QString::fromStdString(name), QUrl::FullyDecoded).toStdString();
}

void MySpaceTest::signInAs(int userId, std::optional<bool> kids) {
    Constant::userID = QString::number(userId);
    Constant::userIsKid = kids;
    Constant::deviceId = QStringLiteral("dev-1");
}

void MySpaceTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    Utils::setUserId();
    Utils::setParentLock(false);
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::userIsKid = false;
    Holders::reset();
    Messenger::instance().clear();
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    nav.reset();
    PageRegistry::instance().registerPage(
        QStringLiteral("Home"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
    stubs = std::make_unique<testsupport::StubPages>(QStringList{
        QStringLiteral("Bottombar"), QStringLiteral("Settings"), QStringLiteral("LoginSocial"),
        QStringLiteral("ProfileEdit"), QStringLiteral("ContentVideoDetails"), QStringLiteral("ContentShowDetails"),
        QStringLiteral("Subscription"), QStringLiteral("MySubscribedPlan"), QStringLiteral("ViewAll"),
        QStringLiteral("PlayerVideo"), QStringLiteral("PlayerVimeo"), QStringLiteral("PlayerYoutube"),
        QStringLiteral("PlayerWebView"), QStringLiteral("PlayerVdoCipher"), QStringLiteral("ShareSheet")});
    nav.pushPage(QStringLiteral("Home"));
}

QQuickItem *MySpaceTest::open(const QString &name, const QVariantMap &args) {
    nav.pushPage(name, args);
    // Cleared after the push, so a test sees only the stubs its own later actions open.
    stubs->opened.clear();
    return nav.currentPage();
}

QStringList MySpaceTest::routeNames() const {
    QStringList names;
    for (const RouteInfo &route : nav.routes()) names << route.name;
    return names;
}

void MySpaceTest::TearDown() {
    nav.reset();
    // Gives the closed pages' pending events time to run before the stubs and holders are reset.
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    Utils::setUserId();
    Utils::setParentLock(false);
    Constant::userIsKid = false;
    server().clearFaults();
}

}  // namespace myspacetest
