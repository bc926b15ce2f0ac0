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

standin::Server &server() {
    static standin::Server *instance = [] {
        auto *s = new standin::Server();
        if (s->start(0) == 0) ADD_FAILURE() << "the stand-in did not start";
        return s;
    }();
    return *instance;
}

Json lastBody(const std::string &word) {
    const auto entry = server().lastRequest(word);
    if (!entry || entry->body.empty()) return Json();
    return Json::parse(entry->body);
}

int requests(const std::string &word) { return server().requestCount(word); }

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

void answerOnce(const std::string &word, const Json &reply) {
    server().setFault(word, standin::Fault::custom(200, reply.dump()).onlyTimes(1));
}

std::exception_ptr run(QCoro::Task<> task) {
    try {
        core::runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
