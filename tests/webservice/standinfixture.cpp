/*
 * Holds the shared helpers that direct the singleton client to a backend and set the static
 * session values.
 */
#include "standinfixture.h"

#include <gtest/gtest.h>

#include "utils/constant.h"
#include "webservice/dioclient.h"
#include "common/standinserver.h"

namespace webtest {

standin::Server &server() { return testsupport::standinServer(); }

void useBackend(const QString &root, const QString &extraCa) {
    qputenv("VELMORA_BACKEND_URL", root.toUtf8());
    // Unset when not given, so a CA from an earlier test is not trusted in the next.
    if (extraCa.isEmpty()) qunsetenv("VELMORA_EXTRA_CA");
    else qputenv("VELMORA_EXTRA_CA", extraCa.toUtf8());
    // Must follow the environment changes, which the client would otherwise not pick up here.
    DioClient::instance().reloadConfiguration();
    DioClient::instance().setTimeouts(std::chrono::seconds(15), std::chrono::seconds(20));
}

void useStandin() { useBackend(QString::fromStdString(server().apiRoot())); }

void signOut() {
    Constant::userID.reset();
    Constant::userIsKid.reset();
    Constant::deviceId.reset();
}

void signIn() {
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = true;
    Constant::deviceId = QStringLiteral("dev-1");
}

}  // namespace webtest
