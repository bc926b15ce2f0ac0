/*
 * Puts the process-wide state that a plans test touches into a known start and clears it away
 * afterwards. SetUp points the client at the in-process server, signs the viewer out, loads the
 * root window and pushes a stubbed "Home"; a test then calls signInAs if it needs a viewer, and
 * open to place its page on top. lastBody and lastForm read back from the server what the page
 * sent.
 */
#include "planssupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "auth/identityuser.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "webservice/dioclient.h"

namespace planstest {

bool shown(QQuickItem *item) {
    if (!item) return false;
    for (; item; item = item->parentItem())
        if (!item->isVisible()) return false;
    return true;
}

// A body that is not JSON gives a discarded value instead of an exception, since the last argument
// of parse turns exceptions off.
nlohmann::json lastBody(const std::string &path) {
    const auto entry = server().lastRequest(path);
    if (!entry) return nullptr;
    return nlohmann::json::parse(entry->body, nullptr, false);
}

// Parts a=1 and b=2 give "a=1 | b=2"; no request gives an empty string.
std::string lastForm(const std::string &path) {
    const auto entry = server().lastRequest(path);
    if (!entry) return {};
    std::string out;
    for (const auto &p : entry->parts) out += (out.empty() ? "" : " | ") + p.name + "=" + p.data;
    return out;
}

// Writes the id to the stored preferences and to the in-memory constant, so that readers of either
// see the same viewer.
void PlansTest::signInAs(int userId) {
    SharedPre().save(QStringLiteral("userid"), QString::number(userId));
    Constant::userID = QString::number(userId);
    Constant::userIsKid = false;
}

void PlansTest::signOut() { Utils::setUserId(); }

void PlansTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    // Comes after the environment changes above, so that the reload sees this server's address.
    DioClient::instance().reloadConfiguration();
    signOut();
    Constant::deviceId = QStringLiteral("dev-plans");
    Constant::userIsKid = false;
    Utils::storeServerSetting(QStringLiteral("currency_code"), QStringLiteral("$"));
    Utils::getCurrencySymbol();
    auth::setCurrentIdentityUser(std::nullopt);
    Holders::reset();
    Messenger::instance().clear();
    ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
    nav.reset();
    stubs = std::make_unique<testsupport::StubPages>(QStringList{
        QStringLiteral("Home"), QStringLiteral("AllPayment"), QStringLiteral("LoginSocial"), QStringLiteral("Bottombar")});
    nav.pushPage(QStringLiteral("Home"));
    stubs->opened.clear();
}

QQuickItem *PlansTest::open(const QString &name, const QVariantMap &args) {
    nav.pushPage(name, args);
    stubs->opened.clear();
    // The list was cleared after the push, so the page's own opening does not count among those it
    // causes.
    return nav.currentPage();
}

void PlansTest::TearDown() {
    nav.reset();
    settle();
    stubs.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    auth::setCurrentIdentityUser(std::nullopt);
    signOut();
    // Preferences outlive the fixture; a profile saved by one test would otherwise still be there
    // for the next.
    for (const char *key : {"userfullname", "useremail", "usermobile"}) SharedPre().remove(QLatin1String(key));
    server().clearFaults();
}

}  // namespace planstest
