#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace accounttest {

QUrl fixturePage(const char *file) {
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/") + QLatin1String(file));
}

void AccountTest::signInAs(int userId) {
    Constant::userID = QString::number(userId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

void AccountTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qputenv("VELMORA_OAUTH_URL", QByteArray::fromStdString(server().baseUrl() + "/oauth"));
    qputenv("VELMORA_PHONE_VERIFY_URL", QByteArray::fromStdString(server().baseUrl() + "/verify-phone"));
    qunsetenv("VELMORA_EXTRA_CA");
    // Comes after the environment is written, so that the reload sees this test's addresses.
    DioClient::instance().reloadConfiguration();
    Utils::setUserId();
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::userIsKid = false;
    Holders::reset();
    Messenger::instance().clear();
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    nav.reset();
    PageRegistry::instance().registerPage(QStringLiteral("Home"), fixturePage("PageA.qml"));
    stubs = std::make_unique<testsupport::StubPages>(
        QStringList{QStringLiteral("Bottombar"), QStringLiteral("AboutPrivacyTerms")});
    nav.pushPage(QStringLiteral("Home"));
}

QQuickItem *AccountTest::open(const QString &name, const char *fixture, const QVariantMap &args) {
    if (fixture) PageRegistry::instance().registerPage(name, fixturePage(fixture));
    nav.pushPage(name, args);
    // Cleared after the push, so a test sees only the stub pages opened from here on.
    stubs->opened.clear();
    return nav.currentPage();
}

void AccountTest::TearDown() {
    // Pages leave first and settle() runs while the stubs and the overlay are still in place; only
    // then is the shared state emptied.
    nav.reset();
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    Utils::setUserId();
    server().clearFaults();
}

}  // namespace accounttest
