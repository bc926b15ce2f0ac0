/*
 * Feeds the tab with the viewer's profile, plan, watchlist and titles to resume. The data lives in
 * shared holders: getData starts three loads, the holders announce what arrives, and the getters
 * read the holders again on each call. Because the holders outlast the page, listsOwner records
 * whose lists they hold, and they are cleared when the viewer or profile differs. A run number
 * ties a failure to the newest getData. setPage belongs before start, as the page check and the
 * profile load use that page.
 */
#include "pages/account/myspacestate.h"

#include <QQmlEngine>
#include <QUrlQuery>

#include "buildconfig.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/continuewatching.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/paging.h"
#include "provider/profileprovider.h"
#include "provider/recordlistmodel.h"
#include "provider/viewallprovider.h"
#include "provider/watchlistprovider.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/shareutils.h"
#include "utils/snackbarutils.h"

namespace {
// Whose lists the holder holds: the signed-in viewer and the profile in use when they were
// loaded. The tab keeps them while it is away (a backend gone meanwhile must not take them), but
// never shows them to another viewer or profile.
QString listsOwner;
// Viewer 42 gives "42|0" on an ordinary profile and "42|1" on a kids profile, so switching
// profiles changes the owner too. Signed out with no profile chosen it is "|0".
QString currentOwner() {
    return Constant::userID.value_or(QString()) + QLatin1Char('|') +
           QString::number(int(Constant::userIsKid.value_or(false)));
}

// The pointer leads into the holder's own model, so it is good only until that model is replaced.
// Use it at once and do not keep it across a wait.
const profilemodel::Result *first(const ProfileModel &model) {
    return model.result.isEmpty() ? nullptr : &model.result.first();
}
// Both are the viewer's profile as the backend last gave it: when one of them could not be had,
// the other stands in, so a failed load never shows a viewer without plan or contact.
const profilemodel::Result *account() {
    const profilemodel::Result *held = first(Holders::profile()->profileModel());
    return held ? held : first(Holders::mySpace()->profileModel());
}
// The order is the reverse of account(): name and picture prefer the profile loaded for this tab,
// while plan and contact prefer the one in ProfileProvider.
const profilemodel::Result *ownProfile() {
    const profilemodel::Result *own = first(Holders::mySpace()->profileModel());
    return own ? own : first(Holders::profile()->profileModel());
}

QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
// A name such as "null null" counts as missing, so userName moves on to its next candidate.
bool missingName(const QString &name) { return name.isEmpty() || name.contains(QLatin1String("null")); }

// The masked contact of an account: the number for a phone sign-in, else the e-mail.
QString maskedContactOf(const profilemodel::Result *profile) {
    if (!profile) return QStringLiteral("-");
    // Type 1 is the phone sign-in, the same value LoginSocialState sends for it. A missing type
    // counts as 0 and takes the e-mail branch.
    if (profile->type.value_or(0) == 1) return Utils::convertToStar(text(profile->mobileNumber));
    const QString email = text(profile->email);
    return Utils::convertToStar(email.isEmpty() ? QStringLiteral("-") : email);
}
}  // namespace

MySpaceState::MySpaceState(QObject *parent) : QObject(parent) {
    // This comes before the list models are built, so they cannot start out with the rows of
    // another viewer or profile.
    if (listsOwner != currentOwner()) {
        Holders::mySpace()->clearProvider();
        listsOwner = currentOwner();
    }
    // A member: QML must never take it over.
    QQmlEngine::setObjectOwnership(&m_switch, QQmlEngine::CppOwnership);
    MySpaceProvider *mySpace = Holders::mySpace();
    m_switch.setProfileSource(ProfileSwitch::ProfileSource::MySpaceProfile);
    // The model is given a function instead of a list, so the rows can be read from the holder
    // anew after each load.
    m_watchlist = new RecordListModel<watchlistmodel::Result>(
        mySpace, [mySpace] { return mySpace->watchlistModel().result; },
        paging::catalogueKey<watchlistmodel::Result>, this);
    m_continueWatching = new RecordListModel<continuewatchingmodel::Result>(
        mySpace, [mySpace] { return mySpace->continueWatchingModel().result; },
        paging::catalogueKey<continuewatchingmodel::Result>, this);
    // Only changes of this holder raise the revision; those of the profile provider and the switch
    // are passed on as changed alone.
    connect(mySpace, &MySpaceProvider::changed, this, [this] {
        ++m_revision;
        emit changed();
    });
    connect(Holders::profile(), &ProfileProvider::changed, this, &MySpaceState::changed);
    connect(&m_switch, &ProfileSwitch::changed, this, &MySpaceState::changed);
    // Back from a page opened here: what the viewer did there (an edited profile, a title
    // watched, added or removed, the lock turned on) shows in the tab.
    connect(Navigator::instance().routeObserver(), &RouteObserver::didPop, this,
            [this](const RouteInfo &, const RouteInfo &previous) {
                // A pop anywhere in the app is reported here. Only the one that uncovers this
                // page's route starts a reload, and a null route never counts as this page's.
                if (!previous.isNull() && previous == Navigator::instance().routeOf(this))
                    FirstFrame::after(this, [this] { start(); });
            });
}

MySpaceState::~MySpaceState() = default;

void MySpaceState::setPage(QObject *page) {
    if (m_page == page) return;
    m_page = page;
    m_switch.setHost(page);
    emit changed();
}

bool MySpaceState::signedIn() const { return Constant::userID.has_value(); }
// userIsKid is optional, and an unset optional equals neither false nor true. Before a profile is
// chosen, both this and kidsProfileActive are therefore false.
bool MySpaceState::userProfileActive() const { return Constant::userIsKid == false; }
bool MySpaceState::kidsProfileActive() const { return Constant::userIsKid == true; }
bool MySpaceState::showPlanBlock() const { return signedIn() && userProfileActive(); }
// The status is read in getData, so this stays false until the first start.
bool MySpaceState::subscriptionOn() const { return m_subscriptionStatus == QLatin1String("1"); }

QString MySpaceState::planView() const {
    const profilemodel::Result *profile = account();
    // With no profile held the view is "plan", so an offer is not shown on a guess. With one held,
    // isBuy of 1 gives "plan", and 0 or a missing value gives "offer".
    return profile && profile->isBuy.value_or(0) != 1 ? QStringLiteral("offer") : QStringLiteral("plan");
}

QString MySpaceState::planName() const {
    const profilemodel::Result *profile = account();
    return profile ? text(profile->packageName) : QStringLiteral("-");
}

QString MySpaceState::maskedContact() const { return maskedContactOf(account()); }

bool MySpaceState::showSubscribeButton() const {
    return planView() == QLatin1String("offer") && userProfileActive() && subscriptionOn();
}

QString MySpaceState::userName() const {
    const profilemodel::Result *profile = ownProfile();
    if (!profile) return {};
    const QString fullName = text(profile->fullName);
    if (!missingName(fullName)) return fullName;
    const QString userName = text(profile->userName);
    if (!userName.isEmpty()) return userName;
    // A new phone account has neither yet: its number names it.
    return Utils::isolated(text(profile->mobileNumber));
}

QString MySpaceState::userImage() const {
    const profilemodel::Result *profile = ownProfile();
    return profile ? text(profile->image) : QString();
}

QAbstractItemModel *MySpaceState::watchlist() const { return m_watchlist; }
QAbstractItemModel *MySpaceState::continueWatching() const { return m_continueWatching; }
bool MySpaceState::hasWatchlist() const { return !Holders::mySpace()->watchlistModel().result.isEmpty(); }
bool MySpaceState::hasContinueWatching() const {
    return !Holders::mySpace()->continueWatchingModel().result.isEmpty();
}

double MySpaceState::progressAt(int row) const {
    const auto &items = Holders::mySpace()->continueWatchingModel().result;
    // QML can still ask for a row of a list that was just cleared or shortened. With three items,
    // rows 0 to 2 are answered and others give 0.
    if (row < 0 || row >= items.size()) return 0;
    return Utils::resumeProgress(Utils::resumeItemOf(items.at(row)));
}

bool MySpaceState::namedAt(int row) const {
    const auto &items = Holders::mySpace()->continueWatchingModel().result;
    // A missing isTitle counts as 1, so only an explicit 0 leaves the row without a name.
    return row >= 0 && row < items.size() && items.at(row).isTitle.value_or(1) != 0;
}

void MySpaceState::start() { core::spawn(getData(), "MySpace getData"); }

QCoro::Task<> MySpaceState::getData() {
    // The lock and the subscription setting are read again on every run, since both can change
    // while another page is open.
    m_switch.setParentLocked(Utils::checkParentLock());
    m_subscriptionStatus = Utils::configByStatus(QStringLiteral("subscription_status"));
    if (!PageGuard(m_page)) co_return;
    // Each run gets its own number. If run 1 fails after a retry has begun run 2, the failure is
    // logged but does not set m_failed for the newer run.
    const quint64 run = ++m_loadRun;
    m_failed = false;
    // A profile switched while the tab was shown: the other profile's lists go before its own come.
    if (listsOwner != currentOwner()) {
        Holders::mySpace()->clearProvider();
        listsOwner = currentOwner();
    }
    if (signedIn()) {
        MySpaceProvider *holder = Holders::mySpace();
        // The three loads are spawned separately, so one that fails does not hold back the others.
        core::spawn(watched(holder->getProfile(m_page), run), "MySpace getProfile");
        core::spawn(watched(holder->getContinueWatching(), run), "MySpace getContinueWatching");
        core::spawn(watched(holder->getWatchlist(), run), "MySpace getWatchlist");
    }
    // This is sent without waiting for the loads, and also when signed out, so the cleared failure
    // and the fresh settings show at once.
    emit changed();
}

QCoro::Task<> MySpaceState::watched(QCoro::Task<> load, quint64 run) {
    // Success needs no step here, because loaded data reaches the page through the holder's
    // changed signal. Only a RequestFailure is turned into the failed state; other exceptions pass
    // on to the spawned task.
    QPointer<MySpaceState> guard(this);
    try {
        co_await std::move(load);
    } catch (const core::RequestFailure &error) {
        TRACE("MySpace load failed", QString::fromUtf8(error.what()));
        if (!guard || run != m_loadRun) co_return;
        m_failed = true;
        emit changed();
    }
}

void MySpaceState::retry() { start(); }

void MySpaceState::openSettings() {
    if (PageGuard(m_page)) Navigator::instance().pushPage(QStringLiteral("Settings"));
}

void MySpaceState::openAccount() {
    if (PageGuard(m_page)) Navigator::instance().pushPage(QStringLiteral("Profile"));
}

void MySpaceState::editProfiles() {
    if (PageGuard(m_page)) Navigator::instance().pushPage(QStringLiteral("ProfileEdit"));
}

void MySpaceState::subscribe() {
    // The page is a parameter and not a capture on purpose. Parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement, before the coroutine finishes.
    core::spawn([](QPointer<QObject> page) -> QCoro::Task<> { co_await Utils::openSubscription(page); }(m_page),
                "MySpace subscribe");
}

void MySpaceState::signIn() {
    // The page is passed as a parameter for the same reason as in subscribe.
    core::spawn([](QPointer<QObject> page) -> QCoro::Task<> { co_await Utils::openLogin(page); }(m_page),
                "MySpace signIn");
}

QUrl MySpaceState::helpMailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromUtf8(buildconfig::supportEmail));
    url.setQuery(QStringLiteral("subject=Support Request&body=Login Issues, I need help with..."));
    return url;
}

void MySpaceState::openHelp() {
    Utils::launchOrTell(this, helpMailUrl(), [] {
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("Could not open email app"), false);
    });
}

void MySpaceState::openWatchlistItem(int row) {
    const auto &items = Holders::mySpace()->watchlistModel().result;
    if (row < 0 || row >= items.size()) return;
    core::spawn(watchlistDetails(items.at(row)), "MySpace watchlistDetails");
}

// The item is taken by value, because the holder may replace its list while the details page is
// open.
QCoro::Task<> MySpaceState::watchlistDetails(watchlistmodel::Result item) {
    // The tab reloads when the details page closes (see the constructor), so the row shows the
    // watchlist as it is then.
    co_await Utils::openDetails(m_page, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                item.id.value_or(0), item.videoType.value_or(0));
}

void MySpaceState::viewAllWatchlist() {
    // A callback cannot count on the page being there when it runs, so the captured page is
    // checked before this is used.
    AdHelper::showAdOnPostClick([page = m_page, this] {
        if (!PageGuard(page)) return;
        if (!signedIn()) {
            core::spawn([](QPointer<QObject> p) -> QCoro::Task<> { co_await Utils::openLogin(p); }(page),
                        "MySpace viewAll login");
            return;
        }
        // The holder is set to loading before the push, so the new page does not open on the list
        // of an earlier visit.
        Holders::watchlist()->setLoading();
        Navigator::instance().pushPage(QStringLiteral("MyWatchlist"));
    });
    // This runs whatever the callback does. It does not go through watched, so a failure here
    // leaves m_failed as it is.
    core::spawn(Holders::mySpace()->getWatchlist(), "MySpace getWatchlist");
}

void MySpaceState::openContinueItem(int row) {
    const auto &items = Holders::mySpace()->continueWatchingModel().result;
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    core::spawn(Utils::openDetails(m_page, QString(), item.subVideoType.value_or(0), item.typeId.value_or(0),
                                   item.id.value_or(0), item.videoType.value_or(0)),
                "MySpace openContinueItem");
}

void MySpaceState::playContinueItem(int row) { core::spawn(openPlayer(row), "MySpace openPlayer"); }

QCoro::Task<> MySpaceState::openPlayer(int row) {
    const auto &items = Holders::mySpace()->continueWatchingModel().result;
    if (row < 0 || row >= items.size()) co_return;
    QPointer<MySpaceState> self(this);
    // The item is read out before the wait begins, and items is not used after it: the list it
    // refers to may be replaced while the player is open.
    const QVariant result = co_await Utils::resumePlayback(m_page, Utils::resumeItemOf(items.at(row)));
    // The held list is not reloaded: the page only redraws what it shows.
    if (self && result == QVariant(true) && PageGuard(m_page)) emit changed();
}

void MySpaceState::viewAllContinueWatching() {
    // The check comes before setLoading; otherwise the holder could be left loading with no page
    // opened to fill it.
    if (!PageGuard(m_page)) return;
    Holders::viewAll()->setLoading();
    Navigator::instance().pushPage(QStringLiteral("ViewAll"), {{QStringLiteral("title"), QStringLiteral("continuewatching")},
                                                                {QStringLiteral("videoId"), 0},
                                                                {QStringLiteral("subVideoType"), 0},
                                                                {QStringLiteral("videoType"), 0},
                                                                {QStringLiteral("typeId"), 0}});
}
