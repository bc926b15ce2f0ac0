#include "support.h"

#include "auth/oauthflowrunner.h"
#include "auth/phoneauth.h"
#include "core/task.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace weblists {

standin::Server &server() {
    // Started on first use and shared by the tests that follow. It is deliberately never deleted,
    // so no destructor runs at process exit.
    static standin::Server *instance = [] {
        auto *s = new standin::Server();
        if (s->start(0) == 0) ADD_FAILURE() << "the stand-in did not start";
        return s;
    }();
    return *instance;
}

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name)) return found;
    return nullptr;
}

void shoot(QQuickView &view, const char *name, int settleMs) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(settleMs);
    view.grabWindow().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

QString lastSnack() {
    const QVariantMap snack = Messenger::instance().snackBar();
    return snack.value(QStringLiteral("kind")).toString() + QLatin1Char(':') +
           snack.value(QStringLiteral("message")).toString();
}

void PanelTest::signInAs(int userId) {
    Constant::userID = QString::number(userId);
    Constant::userIsKid = false;
}

void PanelTest::SetUp() {
    server().reset();
    const std::string base = server().baseUrl();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qputenv("VELMORA_OAUTH_URL", QByteArray::fromStdString(base + "/oauth"));
    qputenv("VELMORA_IDENTITY_URL", QByteArray::fromStdString(base + "/identity"));
    DioClient::instance().reloadConfiguration();
    auth::PhoneAuth::setInstance(nullptr);
    Utils::setUserId();
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::userIsKid = false;
    Holders::reset();
    Messenger::instance().clear();
    // Using the view as context ends the connection with it. The empty toast left by clear() is
    // skipped, so toasts holds only real messages.
    QObject::connect(&Messenger::instance(), &Messenger::toastChanged, &window.view, [this] {
        const QString message = Messenger::instance().toast().value(QStringLiteral("message")).toString();
        if (!Messenger::instance().toast().isEmpty()) toasts << message;
    });
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    nav.reset();
    PageRegistry::instance().registerPage(
        QStringLiteral("Home"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
    stubs = std::make_unique<testsupport::StubPages>(QStringList{QStringLiteral("Bottombar")});
    nav.pushPage(QStringLiteral("Home"));
    beneath = nav.currentPage();
}

QQuickItem *PanelTest::openPanel(const QString &type, const QString &text, const QString &objectName) {
    // Shared with the coroutine, which may finish long after this function returns. A second call
    // replaces dialogResult, but the first dialog still writes to its own result.
    auto result = std::make_shared<std::optional<QVariant>>();
    dialogResult = result;
    QObject *opener = nav.currentPage();
    // Everything is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would be gone with the temporary lambda at the first suspension.
    core::spawn([](QObject *context, QString t, QString x, std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
        *out = co_await Utils::openWebDialog(context, t, x);
    }(opener, type, text, result), "test openWebDialog");
    QQuickItem *panel = nullptr;
    // On a timeout panel stays null, which callers must check.
    testsupport::waitUntil([&] { return (panel = findItem(nav.currentPage(), objectName)) != nullptr; });
    return panel;
}

void PanelTest::clearToasts() {
    toasts.clear();
    Messenger::instance().clear();
}

int PanelTest::dialogCount() const {
    int count = 0;
    for (const RouteInfo &route : nav.routes()) count += route.name == QLatin1String("WebDialogs");
    return count;
}

void PanelTest::TearDown() {
    nav.reset();
    // Gives dialog routines and deferred deletions time to finish before the objects they may use
    // are reset.
    QTest::qWait(30);
    stubs.reset();
    auth::OAuthFlowRunner::setInstance(nullptr);
    auth::PhoneAuth::setInstance(nullptr);
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    Utils::setUserId();
    server().clearFaults();
}

}  // namespace weblists
