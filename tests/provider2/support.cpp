#include "support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/objectstore.h"
#include "webservice/dioclient.h"

namespace holdertest {

Json lastBody(const std::string &word) {
    const auto entry = server().lastRequest(word);
    if (!entry || entry->body.empty()) return Json();
    return Json::parse(entry->body);
}

void signIn(int userId) {
    Constant::userID = QString::number(userId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

void signOut() {
    Constant::userID.reset();
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

std::exception_ptr run(QCoro::Task<> task) {
    try {
        core::runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

bool staysFalse(const std::function<bool()> &happened, int ms) { return !waitUntil(happened, ms); }

QVariantMap snackBar() { return Messenger::instance().snackBar(); }

void HolderTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    signIn();
    Holders::reset();
    Messenger::instance().clear();
}

void HolderTest::TearDown() {
    // Requests started without waiting finish against this test's server state.
    settle(50);
    Holders::reset();
    server().clearFaults();
}

}  // namespace holdertest
