#include "support.h"

#include "core/clock.h"
#include "platform/platformservices.h"
#include "provider/holders.h"
#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "webservice/dioclient.h"

namespace webpagestest {

// Matches come in pre-order, a parent before its children; a null root gives an empty list.
QList<QQuickItem *> findItems(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> found;
    if (!root) return found;
    if (root->objectName() == name) found << root;
    for (QQuickItem *child : root->childItems()) found << findItems(child, name);
    return found;
}

void WebTest::signIn() {
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

void WebTest::signOut() {
    Constant::userID.reset();
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

void WebTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    signOut();
    Holders::reset();
    auto fake = std::make_unique<platform::FakeUrlLauncher>();
    // Keep the raw pointer now, because the move below empties fake.
    launcher = fake.get();
    platform::PlatformServices::setUrlLauncher(std::move(fake));
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    Navigator::instance().reset();
    stubs = std::make_unique<testsupport::StubPages>(
        QStringList{QStringLiteral("Splash"), QStringLiteral("RentStore"), QStringLiteral("Find"),
                    QStringLiteral("MySpace"), QStringLiteral("LoginSocial")});
}

void WebTest::TearDown() {
    WebRouter::instance().reset();
    Navigator::instance().reset();
    settle();
    stubs.reset();
    Holders::reset();
    server().clearFaults();
    platform::PlatformServices::setUrlLauncher(nullptr);
}

}  // namespace webpagestest
