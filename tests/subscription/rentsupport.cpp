/*
 * Prepares the surroundings of a rent test and takes them down again: server, client settings,
 * viewer, connectivity, window and navigator. SetUp ends with a "Caller" page on the stack and an
 * empty request journal, so a test counts only its own requests. rentPage builds answers for the
 * server to give, and lastBody reads what was sent to it.
 */
#include "rentsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/task.h"
#include "platform/fakeconnectivity.h"
#include "platform/platformservices.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"

namespace renttest {

// Gives null when there was no request or its body was empty, and a discarded value when the body
// does not parse.
Json lastBody(const std::string &word) {
    const auto last = server().lastRequest(word);
    return last && !last->body.empty() ? Json::parse(last->body, nullptr, false) : Json();
}

// Ids run upwards from firstId: 11 and 4 give 11 to 14. The totals are fixed and do not follow
// count.
Json rentPage(int firstId, int count, int current, bool more, const Json &extra) {
    Json result = Json::array();
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        Json item = {{"id", id},          {"type_id", 1},   {"video_type", 1},
                     {"sub_video_type", 0}, {"name", "Title " + std::to_string(id)},
                     {"thumbnail", ""},   {"price", 5}};
        // Overwrites the defaults in every item, so an id in extra would be shared by all of them.
        item.update(extra);
        result.push_back(item);
    }
    return {{"status", 200},  {"message", "Page"},         {"result", result},   {"total_rows", 99},
            {"total_page", 9}, {"current_page", current}, {"more_page", more}};
}

void RentTest::useManualClock() {
    clock = std::make_unique<core::ManualClock>();
    // Only the raw pointer is handed over; the fixture keeps ownership and must uninstall the
    // clock before freeing it.
    core::Clock::install(clock.get());
}

void RentTest::advance(std::chrono::milliseconds by) {
    clock->advance(by);
    // Lets the event loop run what the new time has made due. Needs useManualClock first, as clock
    // is null until then.
    settle(30);
}

void RentTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::currencySymbol = QStringLiteral("$");

    // Must be in place before initConnectivity below, so that the provider starts on the fake.
    platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());
    Messenger::instance().clear();

    window = std::make_unique<testsupport::QuickWindow>();
    // Mirrored as the window's root is, for a right-to-left language.
    window->show("Item { id: host; LayoutMirroring.enabled: Translations.rightToLeft; "
                 "LayoutMirroring.childrenInherit: true; Component.onCompleted: Navigator.attach(host) }");
    Navigator::instance().reset();
    PageRegistry::instance().registerPage(QStringLiteral("Caller"),
                                          QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
    stubs = std::make_unique<testsupport::StubPages>(
        QStringList{"ContentVideoDetails", "ContentShowDetails", "Clips", "LoginSocial", "AllPayment"});
    Navigator::instance().pushPage(QStringLiteral("Caller"));
    caller = Navigator::instance().currentPage();
    ASSERT_NE(caller, nullptr);
    stubs->opened.clear();
    server().clearJournal();
}

void RentTest::TearDown() {
    // A state the test deleted itself has left a null QPointer here, and deleting null does
    // nothing. The states go before Holders is reset, while the providers they use still exist.
    for (const QPointer<QObject> &state : m_states) delete state.data();
    m_states.clear();
    Navigator::instance().reset();
    settle();
    stubs.reset();
    window.reset();
    Messenger::instance().clear();
    Holders::reset();
    platform::PlatformServices::reset();
    server().clearFaults();
    // Uninstalled first, so that no one reads the manual clock after the next line frees it.
    core::Clock::install(nullptr);
    clock.reset();
    Constant::currencySymbol.reset();
}

}  // namespace renttest
