/*
 * Prepares and clears the surroundings each routine test runs in. Setup points the app at the
 * in-process server, signs the demo viewer in, then shows the root window and stacks a calling
 * page among stub screens. The navigator, messenger and holders outlive a single test, so they are
 * cleared at both ends.
 */
#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/platformservices.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"

namespace routinestest {

QUrl fixturePage(const char *file) {
    // The macro must expand to a string literal, as it is joined to "/ui/" at compile time.
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/") + QLatin1String(file));
}

QStringList routinePages() {
    return {QStringLiteral("ContentVideoDetails"), QStringLiteral("ContentShowDetails"), QStringLiteral("Clips"),
            QStringLiteral("LoginSocial"),         QStringLiteral("Subscription"),       QStringLiteral("MySubscribedPlan"),
            QStringLiteral("MyPurchaselist"),      QStringLiteral("AllPayment"),         QStringLiteral("Bottombar"),
            QStringLiteral("WebDialogs"),          QStringLiteral("PlayerVideo"),        QStringLiteral("PlayerYoutube"),
            QStringLiteral("PlayerVimeo"),         QStringLiteral("PlayerVdoCipher"),    QStringLiteral("PlayerWebView")};
}

void RoutinesTest::signIn() {
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

void RoutinesTest::signOut() {
    Constant::userID.reset();
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

void RoutinesTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    // The environment is changed before the reload, so the reload can see it.
    DioClient::instance().reloadConfiguration();
    signIn();
    Holders::reset();
    Messenger::instance().clear();
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    nav.reset();
    PageRegistry::instance().registerPage(QStringLiteral("Caller"), fixturePage("PageA.qml"));
    stubs = std::make_unique<testsupport::StubPages>(routinePages());
    nav.pushPage(QStringLiteral("Caller"));
    caller = nav.currentPage();
    ASSERT_NE(caller, nullptr);
    // Drops whatever was recorded while the caller was stacked, so a test counts only the pages
    // its routine opens.
    stubs->opened.clear();
}

void RoutinesTest::TearDown() {
    // Pages leave the stack and queued work gets a moment to run before the stubs are destroyed.
    nav.reset();
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    server().clearFaults();
}

}  // namespace routinestest
