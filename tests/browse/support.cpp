#include "support.h"

#include <QAbstractItemModel>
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
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "webservice/dioclient.h"

namespace browsetest {

namespace {
Json bodyOf(const standin::JournalEntry &entry) {
    // A request without a body gives a null Json. With exceptions turned off, text that is not
    // JSON gives a discarded value instead of a throw.
    return entry.body.empty() ? Json() : Json::parse(entry.body, nullptr, false);
}
}  // namespace

Json lastBody(const std::string &word) {
    const auto last = server().lastRequest(word);
    return last ? bodyOf(*last) : Json();
}

std::vector<Json> bodies(const std::string &word) {
    std::vector<Json> out;
    // The slash belongs to the match, so a path whose last word merely ends in `word` is not
    // counted.
    for (const auto &entry : server().journal())
        if (entry.path.size() > word.size() && entry.path.ends_with("/" + word)) out.push_back(bodyOf(entry));
    return out;
}

Json itemsPage(int firstId, int count, int current, bool more) {
    // Starting from an array keeps `result` a JSON list even when `count` is 0; a default Json
    // would be null.
    Json result = Json::array();
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        result.push_back({{"id", id}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                          {"name", "Item " + std::to_string(id)}, {"thumbnail", ""}});
    }
    return {{"status", 200}, {"message", "Page"}, {"result", result}, {"total_rows", 99},
            {"total_page", 9},   {"current_page", current}, {"more_page", more}};
}

QList<QQuickItem *> findItems(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> out;
    if (!root) return out;
    if (root->objectName() == name) out << root;
    for (QQuickItem *child : root->childItems()) out << findItems(child, name);
    return out;
}

int shownRows(QObject *holder, const char *property) {
    const auto *model = qobject_cast<QAbstractItemModel *>(holder->property(property).value<QObject *>());
    // -1 tells a property that holds no list model from a model without rows, which gives 0.
    return model ? model->rowCount() : -1;
}

QStringList BrowseTest::stack() {
    QStringList names;
    for (const RouteInfo &route : Navigator::instance().routes()) names << route.name;
    return names;
}

void BrowseTest::useManualClock() {
    clock = std::make_unique<core::ManualClock>();
    core::Clock::install(clock.get());
}

void BrowseTest::SetUp() {
    server().reset();
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
    Constant::resolutionsUrls.clear();
    Constant::subtitleUrls.clear();

    platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
    auto fakeSpeech = std::make_unique<platform::FakeSpeech>();
    // Taken before the move, which leaves the unique_ptr empty; the test keeps only this
    // non-owning pointer.
    speech = fakeSpeech.get();
    platform::PlatformServices::setSpeech(std::move(fakeSpeech));
    Holders::reset();
    core::runTask(Holders::connectivity()->initConnectivity());
    Messenger::instance().clear();

    window = std::make_unique<testsupport::QuickWindow>();
    // Laid out as the application's root lays out: right to left in a right-to-left language.
    window->show("Item { id: host; LayoutMirroring.enabled: Translations.rightToLeft; "
                 "LayoutMirroring.childrenInherit: true; Component.onCompleted: Navigator.attach(host) }");
    Navigator::instance().reset();
    PageRegistry::instance().registerPage(QStringLiteral("Caller"),
                                          QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
    stubs = std::make_unique<testsupport::StubPages>(stubbed);
    Navigator::instance().pushPage(QStringLiteral("Caller"));
    caller = Navigator::instance().currentPage();
    ASSERT_NE(caller, nullptr);
    // Opening the caller page is setup, so a test sees only the pages and requests of its own.
    stubs->opened.clear();
    server().clearJournal();
}

void BrowseTest::TearDown() {
    // A state that the test closed, or that went with its page, has left a null pointer here, and
    // deleting null does nothing.
    for (const QPointer<QObject> &state : m_states) delete state.data();
    m_states.clear();
    Navigator::instance().reset();
    settle();
    stubs.reset();
    window.reset();
    LoadingOverlay::instance().hide();
    Messenger::instance().clear();
    Holders::reset();
    platform::PlatformServices::reset();
    server().clearFaults();
    // install() was given a raw pointer, so the manual clock is uninstalled before it is freed.
    core::Clock::install(nullptr);
    clock.reset();
}

}  // namespace browsetest
