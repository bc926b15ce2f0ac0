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

standin::Server &server() {
    static standin::Server *instance = [] {
        auto *s = new standin::Server();
        if (s->start(0) == 0) ADD_FAILURE() << "the stand-in did not start";
        return s;
    }();
    return *instance;
}

QUrl fixturePage(const char *file) {
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/") + QLatin1String(file));
}

QStringList routinePages() {
    return {QStringLiteral("ContentVideoDetails"), QStringLiteral("ContentShowDetails"), QStringLiteral("Clips"),
            QStringLiteral("LoginSocial"),         QStringLiteral("Subscription"),       QStringLiteral("MySubscribedPlan"),
            QStringLiteral("MyPurchaselist"),      QStringLiteral("AllPayment"),         QStringLiteral("Bottombar"),
            QStringLiteral("WebDialogs"),          QStringLiteral("PlayerVideo"),        QStringLiteral("PlayerYoutube"),
            QStringLiteral("PlayerVimeo"),         QStringLiteral("PlayerVdoCipher"),    QStringLiteral("PlayerWebView")};
}

bool waitUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name)) return found;
    return nullptr;
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
    stubs->opened.clear();
}

void RoutinesTest::TearDown() {
    nav.reset();
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    server().clearFaults();
}

}  // namespace routinestest
