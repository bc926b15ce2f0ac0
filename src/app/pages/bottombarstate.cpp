#include "pages/bottombarstate.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "platform/applicationexit.h"
#include "platform/platformservices.h"
#include "players/playerwarmup.h"
#include "provider/bottombarprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "routes/webrouter.h"
#include "subscription/unrecordedpayments.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "webservice/apiservice.h"

namespace {
using platform::ConnectivityResult;

// Read by the trace only.
[[maybe_unused]] QString describe(const std::exception &error) { return QString::fromUtf8(error.what()); }
}  // namespace

QList<BottombarState::Tab> BottombarState::tabsFor(const QString &rentStatus, std::optional<bool> userIsKid) {
    QList<Tab> tabs{
        {QStringLiteral("Home"), {{QStringLiteral("fromPage"), QString()}}, QStringLiteral("ic_home"),
         QStringLiteral("bottommenu1")},
        {QStringLiteral("Find"), {{QStringLiteral("fromPage"), QString()}}, QStringLiteral("ic_find"),
         QStringLiteral("bottommenu2")},
        {QStringLiteral("Clips"),
         {{QStringLiteral("clipId"), 0}, {QStringLiteral("fromPage"), QStringLiteral("bottom")}},
         QStringLiteral("ic_clips"), QStringLiteral("bottommenu3")},
    };
    if (rentStatus == QStringLiteral("1") && userIsKid == false)
        tabs.append({QStringLiteral("RentStore"), {}, QStringLiteral("ic_store"), QStringLiteral("bottommenu4")});
    tabs.append({QStringLiteral("MySpace"), {}, QStringLiteral("ic_stuff"), QStringLiteral("bottommenu5")});
    return tabs;
}

BottombarState::BottombarState(QObject *parent)
    : QObject(parent), m_items(tabsFor(QString(), Constant::userIsKid)), m_profileRetry(new core::ClockTimer(this)) {
    // The viewer's plan and picture are read again until a read succeeds: the backend may be
    // back by then.
    m_profileRetry->setSingleShot(true);
    connect(m_profileRetry, &core::ClockTimer::timeout, this, [this] {
        if (PageGuard(m_page) && Holders::profile()->readFailed() && !Holders::profile()->loading())
            core::spawn(reloadProfile(), "Bottombar profile read again");
    });
    // A purchase paid earlier has just been recorded behind the viewer's back: the home rows' tags,
    // the continue-watching row and the viewer's plan catch up with it.
    connect(&UnrecordedPayments::instance(), &UnrecordedPayments::keptPaymentRecorded, this, [this] {
        if (!PageGuard(m_page)) return;
        core::spawn(getHomeTabData(), "Bottombar home after a kept payment");
        core::spawn(reloadProfile(), "Bottombar plan after a kept payment");
    });
}

QVariantList BottombarState::toVariant(const QList<Tab> &tabs) const {
    QVariantList out;
    for (const Tab &tab : tabs)
        out.append(QVariantMap{{QStringLiteral("page"), tab.page},
                               {QStringLiteral("args"), tab.args},
                               {QStringLiteral("icon"), tab.icon},
                               {QStringLiteral("label"), tab.label}});
    return out;
}

QVariantList BottombarState::tabs() const { return toVariant(m_tabs); }
QVariantList BottombarState::items() const { return toVariant(m_items); }

QVariantMap BottombarState::tabSource(int index) const {
    if (index < 0 || index >= m_tabs.size()) return {};
    return sourceOf(m_tabs.at(index));
}

QVariantMap BottombarState::preparedTab() const {
    // Offline the frame gives way to the no-connection screen; another selected tab has its own
    // screen made when the tabs fill.
    if (!m_tabs.isEmpty() || !connectivityProvider || !connectivityProvider->isOnline() || !bottombarProvider ||
        bottombarProvider->bottomNavIndex() != 0)
        return {};
    const Tab home = tabsFor(QString(), Constant::userIsKid).constFirst();
    QVariantMap source = sourceOf(home);
    source.insert(QStringLiteral("key"), QStringLiteral("0:%1").arg(home.page));
    return source;
}

QVariantMap BottombarState::sourceOf(const Tab &tab) {
    PageRegistry::Source source = PageRegistry::instance().lookup(tab.page);
    if (source.url.isEmpty()) source = {PageRegistry::placeholderUrl(), true};
    QVariantMap properties = source.standIn ? QVariantMap{{QStringLiteral("routeName"), tab.page},
                                                          {QStringLiteral("routeArgs"), tab.args}}
                                            : tab.args;
    // A tab is no page of its own: the placeholder shows no back button there.
    if (source.url == PageRegistry::placeholderUrl()) properties.insert(QStringLiteral("asTab"), true);
    return {{QStringLiteral("url"), source.url}, {QStringLiteral("properties"), properties}};
}

QString BottombarState::profileLook() const {
    const ProfileProvider *profile = Holders::profile();
    if (profile->profileModel().result.isEmpty()) return QStringLiteral("icon");
    return Constant::userIsKid == true ? QStringLiteral("kids") : QStringLiteral("picture");
}

QString BottombarState::profileImage() const {
    const auto &rows = Holders::profile()->profileModel().result;
    return rows.isEmpty() ? QString() : rows.first().image.value_or(QString());
}

void BottombarState::start() {
    sectionDataProvider = Holders::sectionData();
    connectivityProvider = Holders::connectivity();
    generalProvider = Holders::general();
    bottombarProvider = Holders::bottombar();
    Holders::home();
    connect(Holders::profile(), &Holder::changed, this, &BottombarState::profileChanged);
    // What the frame and its home tab read once the frame is up goes out while it is drawn and
    // its fill delay runs; the steps themselves keep their order.
    if (connectivityProvider->isOnline() && bottombarProvider->bottomNavIndex() == 0)
        ApiService::prefetchMainFrame(sectionDataProvider->sectionBannerModel().result.isEmpty() ||
                                      sectionDataProvider->sectionList().isEmpty());
    FirstFrame::after(this, [this] {
        connect(&platform::PlatformServices::connectivity(), &platform::Connectivity::changed, this,
                &BottombarState::onConnectivityChanged);
        auto *fill = new core::ClockTimer(this);
        fill->setSingleShot(true);
        connect(fill, &core::ClockTimer::timeout, this, [this, fill] {
            fill->deleteLater();
            core::spawn(_getData(), "Bottombar _getData");
        });
        fill->start(kFillDelay);
    });
}

void BottombarState::onConnectivityChanged(const QList<ConnectivityResult> &results) {
    // The platform tells a repeated report once.
    if (lastReport == results) return;
    lastReport = results;
    if (results.isEmpty()) return;
    for (ConnectivityResult kind : results)
        if (kind == ConnectivityResult::Mobile || kind == ConnectivityResult::Wifi ||
            kind == ConnectivityResult::Ethernet)
            return;
    openNoInternet();
}

void BottombarState::openNoInternet() {
    if (!PageGuard(m_page)) return;
    core::spawn(Navigator::instance().pushAndRemoveUntil(QStringLiteral("NoInternet"), {},
                                                         Navigator::Transition::Standard),
                "Bottombar NoInternet");
}

QCoro::Task<> BottombarState::_getData() {
    QPointer<BottombarState> guard(this);
    if (!connectivityProvider || !connectivityProvider->isOnline()) {
        // A frame without tabs would stay empty for good: offline, the no-connection screen
        // takes its place and brings a new frame back with the network.
        openNoInternet();
        co_return;
    }
    if (!PageGuard(m_page)) co_return;
    // Settings read before fill the tabs at once, so the home starts its own reads now rather
    // than after a backend that hangs has used up a whole time-out.
    if (!Utils::configByStatus(QStringLiteral("rent_status")).isEmpty()) {
        buildTabs();
        emit changed();
        warmUpPlayerSoon();
    }
    // The settings and the viewer's profile are read together: a hanging backend costs one
    // time-out for both.
    QCoro::Task<> settings = [](QPointer<GeneralProvider> general, QPointer<QObject> page) -> QCoro::Task<> {
        if (!general) co_return;
        try {
            co_await general->getGeneralsetting(page);
        } catch (const std::exception &error) {
            TRACE("Bottombar getGeneralsetting failed", describe(error));
        }
    }(generalProvider, m_page);
    QCoro::Task<> viewer = Constant::userID ? reloadProfile() : []() -> QCoro::Task<> { co_return; }();
    co_await core::whenAll(std::move(settings), std::move(viewer));
    if (!guard || !PageGuard(m_page)) co_return;
    const QList<Tab> before = m_tabs;
    buildTabs();
    if (!Constant::userID) {
        Utils::updatePremium(QStringLiteral("0"));
        Utils::loadAds(m_page);
    }
    if (m_tabs != before || before.isEmpty()) emit changed();
    warmUpPlayerSoon();
}

void BottombarState::warmUpPlayerSoon() {
    if (m_warmupSet) return;
    m_warmupSet = true;
    auto *warmup = new core::ClockTimer(this);
    warmup->setSingleShot(true);
    connect(warmup, &core::ClockTimer::timeout, this, [this, warmup] {
        warmup->deleteLater();
        if (PageGuard(m_page)) PlayerWarmup::prepare();
    });
    warmup->start(kPlayerWarmup);
}

void BottombarState::buildTabs() {
    rentStatus = Utils::configByStatus(QStringLiteral("rent_status"));
    downloadStatus = Utils::configByStatus(QStringLiteral("download_status"));
    TRACE("rentStatus", *rentStatus);
    TRACE("downloadStatus", *downloadStatus);
    // The bar and the tabs from one reading, so the items always match the screens.
    m_tabs = tabsFor(*rentStatus, Constant::userIsKid);
    m_items = m_tabs;
    if (bottombarProvider && bottombarProvider->bottomNavIndex() >= m_tabs.size()) bottombarProvider->setBottomNavIndex(0);
}

void BottombarState::onItemTapped(int index) { core::spawn(_onItemTapped(index), "Bottombar _onItemTapped"); }

QCoro::Task<> BottombarState::_onItemTapped(int index) {
    QPointer<BottombarState> guard(this);
    AdHelper::showAdOnPostClick([guard, index] {
        if (!guard) return;
        // A viewer moving on after a failed read of the profile gets it read again.
        if (Holders::profile()->readFailed() && !Holders::profile()->loading())
            core::spawn(guard->reloadProfile(), "Bottombar profile read again");
        if (index == 0) core::spawn(guard->getHomeTabData(), "Bottombar getHomeTabData");
        if (PageGuard(guard->m_page) && guard->bottombarProvider) guard->bottombarProvider->setBottomNavIndex(index);
    });
    co_return;
}

QCoro::Task<> BottombarState::getHomeTabData() {
    SectionDataProvider *sections = sectionDataProvider ? sectionDataProvider.data() : Holders::sectionData();
    sections->setLoading();
    // Both at once: a hanging backend costs one time-out, not one per read. The home shows the
    // failure over what it kept.
    try {
        co_await core::whenAll(sections->getSectionBanner(rec::Json("0"), QStringLiteral("1")),
                               sections->getSectionList(rec::Json("0"), QStringLiteral("1"), 1));
    } catch (const core::RequestFailure &error) {
        TRACE("Bottombar home reload failed", describe(error));
    }
}

QCoro::Task<> BottombarState::reloadProfile() {
    if (!Constant::userID) co_return;
    QPointer<BottombarState> guard(this);
    try {
        co_await Holders::profile()->getProfile(m_page);
    } catch (const std::exception &error) {
        // The last known plan and picture stay shown; the profile is read again a little later.
        TRACE("Bottombar getProfile failed", describe(error));
        if (guard) m_profileRetry->start(kProfileRetry);
    }
}

bool BottombarState::allowBack() {
    const WebRouter &router = WebRouter::instance();
    if (router.enabled() && (router.canGoBack() || Navigator::instance().canPop())) return true;
    onBackPressed();
    return false;
}

void BottombarState::onBackPressed() {
    if (bottombarProvider && bottombarProvider->bottomNavIndex() != 0) {
        onItemTapped(0);
        return;
    }
    const qint64 now = core::Clock::instance().nowMs();
    if (!lastBackPress || now - *lastBackPress > kExitWindow.count()) {
        lastBackPress = now;
        Utils::showSnackbar(QString(), QStringLiteral("exit_warning"), true);
        return;
    }
    platform::PlatformServices::applicationExit().exit();
}
