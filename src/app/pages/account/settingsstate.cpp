/*
 * Backs the settings page: it turns the session, the stored values and the cached server switches
 * into rows and labels, and row taps into pages, sheets and requests. getData() fills the members
 * and emits changed(), the one signal that makes QML read the properties again; the profile,
 * MySpace and general holders and the translations feed the same signal. Work that waits runs in
 * spawned coroutines, which hold a QPointer to the page and test it before using the page again.
 * Sheets are tracked by their route, so that one of each kind is open at a time, and a
 * process-wide flag admits a single sign-out.
 */
#include "pages/account/settingsstate.h"

#include <QPointer>
#include <QQmlEngine>
#include <exception>

#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "model/profilemodel.h"
#include "navigation/navigationutils.h"
#include "platform/platformerror.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/watchlistprovider.h"
#include "pushservice/logoutfromapp.h"
#include "pushservice/pushnotificationservice.h"
#include "routes/webrouter.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/shareutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"
#include "webview/webengine.h"
#include "widget/networkimagecache.h"

namespace {

// Only the exact text "1" switches a feature on. "0" and the empty string a status holds before
// getData() has read it both count as off.
bool on(const QString &status) { return status == QLatin1String("1"); }
// The word may sit anywhere in the value, so "null null", two absent name parts joined, counts as
// no name. The match is case-sensitive.
bool missingName(const QString &value) { return value.isEmpty() || value.contains(QLatin1String("null")); }

void toastKey(const QString &key) { Utils::showToast(Translations::instance().text(key)); }

// The arguments are taken by value on purpose: the coroutine frame then owns them, while
// references would point at temporaries that are gone once the spawning statement ends.
QCoro::Task<> pushPage(QString name, QVariantMap args) {
    co_await Navigator::instance().push(std::move(name), std::move(args));
}

// The desktop build has no native side for the push-notification service's subscription: the
// choice is kept locally only.
QCoro::Task<> setPushSubscription(bool optedIn) {
    TRACE("push opt-in", optedIn);
    throw platform::PlatformError("the push-notification service has no desktop side");
    // Control does not get here, but a co_return is what makes this function a coroutine. The
    // exception is therefore held by the returned task instead of being thrown out of the call
    // itself.
    co_return;
}

// Only one sign-out runs at a time, whichever settings page started it.
bool g_signingOut = false;

// The pointer aims into the model's own list and lasts only as long as that list is unchanged.
// Callers use it at once; do not keep it across a co_await, where a reply may replace the model.
const profilemodel::Result *first(const ProfileModel &model) {
    return model.result.isEmpty() ? nullptr : &model.result.first();
}

}  // namespace

SettingsState::SettingsState(QObject *parent) : QObject(parent) {
    // A member: QML must never take it over.
    QQmlEngine::setObjectOwnership(&m_switch, QQmlEngine::CppOwnership);
    // The lock rules of this page read the account's profile; the page itself is the host whose
    // closing ends a switch on its way.
    m_switch.setProfileSource(ProfileSwitch::ProfileSource::AccountProfile);
    m_switch.setHost(this);
    // The parts built from a holder follow it.
    connect(Holders::profile(), &ProfileProvider::changed, this, &SettingsState::changed);
    connect(Holders::mySpace(), &MySpaceProvider::changed, this, &SettingsState::changed);
    connect(Holders::general(), &GeneralProvider::changed, this, &SettingsState::changed);
    // accountLabel is composed from translated text, so a new language has to make QML read it
    // again.
    connect(&Translations::instance(), &Translations::languageChanged, this, &SettingsState::changed);
}

SettingsState::~SettingsState() = default;

// ---- rows ---------------------------------------------------------------------------------------

QStringList SettingsState::rowsFor(const RowInputs &in) {
    QStringList rows;
    const bool adult = !in.kids;
    const bool subscription = on(in.subscriptionStatus) && adult;
    auto add = [&rows](bool shown, std::initializer_list<const char *> ids) {
        if (!shown) return;
        for (const char *id : ids) rows << QLatin1String(id);
    };
    add(in.signedIn, {"profiles"});
    add(adult, {"account"});
    add(on(in.watchlistStatus), {"watchlist"});
    add(subscription, {"subscriptionTitle", "subscription"});
    // Either switch is enough here. With the subscription at "0" and downloads at "1" an adult
    // sees the downloads row without the subscription rows around it.
    add((on(in.subscriptionStatus) || on(in.downloadStatus)) && adult, {"downloads"});
    add(subscription, {"devices", "transactions"});
    add(on(in.rentStatus) && adult, {"purchases"});
    add(adult, {"settingTitle"});
    add(on(in.tvStatus), {"activetv"});
    add(in.kids, {"exitKids"});
    // Needs a session as well as the switch: the lock's state is sent to the account and its PIN
    // is read from the account's profile.
    add(on(in.parentControlStatus) && in.signedIn && adult, {"parentalControls"});
    add(adult, {"language", "notification", "clearCache", "supportTitle", "rateus", "shareapp", "contact", "pages"});
    add(in.signedIn && adult, {"deleteAccount"});
    add(in.signedIn, {"logout"});
    return rows;
}

QStringList SettingsState::rows() const {
    return rowsFor({.signedIn = signedIn(),
                    .kids = kids(),
                    .tvStatus = m_tvStatus,
                    .parentControlStatus = m_parentControlStatus,
                    .watchlistStatus = m_watchlistStatus,
                    .subscriptionStatus = m_subscriptionStatus,
                    .rentStatus = m_rentStatus,
                    .downloadStatus = m_downloadStatus});
}

// Read live from the session and not cached here, so whoever starts or ends a session must emit
// changed() before the rows follow.
bool SettingsState::signedIn() const { return Constant::userID.has_value(); }
bool SettingsState::kids() const { return Constant::userIsKid == true; }

// Only the full name goes through missingName(). With an empty mobile, the full name "null null"
// and the user name "ann", the result is "ann"; with all three unset it is an empty string.
QString SettingsState::accountName(const std::optional<QString> &mobile, const std::optional<QString> &fullName,
                                   const std::optional<QString> &userName) {
    if (mobile && !mobile->isEmpty()) return *mobile;
    if (fullName && !missingName(*fullName)) return *fullName;
    return userName.value_or(QString());
}

// Works from the values readStoredValues() took from local storage, so it has a name before any
// profile reply. userName() differs: it reads the MySpace holder's profile.
QString SettingsState::accountLabel() const {
    const Translations &texts = Translations::instance();
    if (!signedIn()) return texts.text(QStringLiteral("not_signin"));
    // Set apart, so that a phone number reads "+15550100" in a right-to-left line too.
    return Utils::isolated(accountName(m_mobile, m_fullName, m_userName)) + QStringLiteral(" (") +
           texts.text(QStringLiteral("myaccount")) + QLatin1Char(')');
}

const ProfileModel &SettingsState::profile() const { return Holders::profile()->profileModel(); }

// Without a loaded profile this falls back to "subscription", so the label may change once the
// profile reply arrives.
QString SettingsState::subscriptionLabel() const {
    const profilemodel::Result *p = first(profile());
    return p && p->isBuy == 1 ? QStringLiteral("my_subscription") : QStringLiteral("subscription");
}

// This and showChangePin() split one case in two: lock on and profile loaded, with the PIN empty
// here and set there. They cannot both be true, and both are false while the profile is not loaded
// or the lock is off.
bool SettingsState::showSetPin() const {
    const profilemodel::Result *p = first(profile());
    return p && parentLocked() && p->parentControlPassword.value_or(QString()).isEmpty();
}

bool SettingsState::showChangePin() const {
    const profilemodel::Result *p = first(profile());
    return p && parentLocked() && !p->parentControlPassword.value_or(QString()).isEmpty();
}

QString SettingsState::userImage() const {
    const profilemodel::Result *p = first(Holders::mySpace()->profileModel());
    return p ? p->image.value_or(QString()) : QString();
}

// The order is not that of accountName(): here the full name comes first, then the user name, and
// the phone number last. It is empty until the MySpace profile has loaded.
QString SettingsState::userName() const {
    const profilemodel::Result *p = first(Holders::mySpace()->profileModel());
    if (!p) return {};
    const QString full = p->fullName.value_or(QString());
    if (!missingName(full)) return full;
    const QString user = p->userName.value_or(QString());
    if (!user.isEmpty()) return user;
    // A new phone account has neither yet: its number names it.
    return Utils::isolated(p->mobileNumber.value_or(QString()));
}

// Empty during a load and after any reply whose status is not 200. openPage() takes an index into
// this same list, so the order must stay that of the model.
QVariantList SettingsState::pages() const {
    const GeneralProvider *general = Holders::general();
    const PagesModel &model = general->pagesModel();
    QVariantList out;
    if (general->loading() || model.status != 200) return out;
    for (const pagesmodel::Result &page : model.result) {
        out << QVariantMap{{QStringLiteral("title"), page.title.value_or(QString())},
                           {QStringLiteral("url"), page.url.value_or(QString())},
                           {QStringLiteral("icon"), page.icon.value_or(QString())}};
    }
    return out;
}

QString SettingsState::appVersion() { return Constant::appVersion; }

// One letter of a listed script decides for the whole text: "TV हिन्दी" gives true at its first
// Devanagari letter, "Türkçe" runs through to false.
bool SettingsState::joinsLetters(const QString &text) {
    for (const QChar c : text) {
        switch (c.script()) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mongolian:
        case QChar::Script_Mandaic:
        case QChar::Script_Devanagari:
        case QChar::Script_Bengali:
        case QChar::Script_Gurmukhi:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The busy state lives in the profile holder, not here. checkPINAndUpdate() raises it there, and
// this page hears of changes through the connection made in the constructor.
bool SettingsState::pinBusy() const { return Holders::profile()->pcLoading(); }

// Keeps the first four ASCII digits and drops the rest: "12a345" becomes "1234". Digits of other
// scripts are dropped too, which QChar::isDigit() would have let through.
void SettingsState::setPin(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < kPinLength) digits += c;
    }
    // An unchanged PIN emits nothing, so a field bound both ways to `pin` does not keep triggering
    // itself.
    if (digits == m_pin) return;
    m_pin = digits;
    emit changed();
}

bool SettingsState::stillShown() const { return PageGuard(this).stillShown(); }

// ---- load ---------------------------------------------------------------------------------------

void SettingsState::start() {
    QPointer<SettingsState> self(this);
    // The page goes in as a parameter, not as a capture. Parameters are copied into the coroutine
    // frame, while captures live in the lambda object, a temporary that is destroyed as soon as
    // this statement ends.
    core::spawn(
        [](QPointer<SettingsState> self) -> QCoro::Task<> {
            if (!self) co_return;
            co_await self->getData();
            // The logout message of the sign-out routine goes out with this token.
            co_await PushNotificationService::getAccessToken();
        }(self),
        "Settings start");
}

void SettingsState::readStoredValues() {
    SharedPre prefs;
    // Each value is read under its own catch, so one that cannot be parsed comes out as unset and
    // the others are still read. accountName() then falls through to the next name.
    auto text = [&prefs](const char *key) -> std::optional<QString> {
        try {
            return prefs.read(QLatin1String(key));
        } catch (const core::FormatError &) {
            return std::nullopt;
        }
    };
    m_userName = text("username");
    m_fullName = text("userfullname");
    m_mobile = text("usermobile");
    m_poweredBy = prefs.readServerSetting(QStringLiteral("powered_by_image"));
}

// Fills the page in stages: the requests go out first and are not awaited, the stored names are
// shown, then the push choice, the lock and the server switches, and only the device list is
// waited for. It runs at start, after a sign-in over the page and after a sign-out, so it must
// cope with members that already hold values.
QCoro::Task<> SettingsState::getData() {
    if (!stillShown()) co_return;
    QPointer<SettingsState> self(this);
    QPointer<ProfileProvider> profile(Holders::profile());
    // Spawned and not awaited: the rest of the load does not depend on the reply, which reaches
    // the page through the holder's changed signal.
    core::spawn(profile->getProfile(this), "Settings getProfile");
    readStoredValues();
    // Tested again because a QCoro task starts running when it is called, so getProfile() has
    // already run up to its first wait.
    if (!stillShown()) co_return;
    // A guest has no MySpace profile to ask for, so userName and userImage get no request from
    // here.
    if (signedIn()) core::spawn(Holders::mySpace()->getProfile(this), "Settings MySpace getProfile");
    emit changed();
    core::spawn(Holders::general()->getPages(), "Settings getPages");
    try {
        m_isSwitched = SharedPre().readBool(QStringLiteral("PUSH"));
    } catch (const core::FormatError &) {
        // Unset reads as on: pushOn() and toggleSwitch() both take an absent value for true.
        m_isSwitched.reset();
    }
    m_isParentLocked = Utils::checkParentLock();
    // The profile switch keeps its own copy of the lock. Wherever m_isParentLocked is set, this
    // call has to follow, or leaving the kids profile would be judged by an old value.
    m_switch.setParentLocked(m_isParentLocked);
    m_tvStatus = Utils::configByStatus(QStringLiteral("active_tv_status"));
    m_parentControlStatus = Utils::configByStatus(QStringLiteral("parent_control_status"));
    m_watchlistStatus = Utils::configByStatus(QStringLiteral("watchlist_status"));
    m_subscriptionStatus = Utils::configByStatus(QStringLiteral("subscription_status"));
    m_rentStatus = Utils::configByStatus(QStringLiteral("rent_status"));
    m_downloadStatus = Utils::configByStatus(QStringLiteral("download_status"));
    emit changed();
    // Also for a guest: the sign-out routine reads this list.
    if (profile) co_await profile->getDeviceSyncList();
    // The wait above may outlast the page, so the members are reached through the pointer only.
    if (self) emit self->changed();
}

// ---- row taps -----------------------------------------------------------------------------------

void SettingsState::gated(const char *where, std::function<void()> action, bool needsSignIn) {
    // `where` stays a bare pointer inside the callback and in the spawned task's label, so pass a
    // string literal, as the callers here do; a temporary's characters could be gone by then.
    QPointer<SettingsState> self(this);
    try {
        // The page and the session are tested when the helper calls back, not at the tap, since
        // either may have changed in between. The action itself runs after these tests and need
        // not repeat them for its own start.
        AdHelper::showAdOnPostClick([self, where, action = std::move(action), needsSignIn] {
            if (!self || !self->stillShown()) return;
            if (needsSignIn && !Constant::userID) {
                core::spawn(self->openLoginAndRebuild(std::move(action)), where);
                return;
            }
            action();
        });
    } catch (const std::exception &e) {
        // When the gate throws, the tap is dropped: the failure is traced and the exception does
        // not reach QML. An exception the action throws inside the call ends here as well.
        TRACE(QString::fromLatin1(where) + QStringLiteral(" ad gate failed"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> SettingsState::openLoginAndRebuild(std::function<void()> then) {
    QPointer<SettingsState> self(this);
    co_await Utils::openLogin(this, Utils::AfterSignIn::BackToPage);
    if (!self) co_return;
    // The viewer came back without signing in: the row's own step is not run and nothing is loaded
    // again.
    if (!Constant::userID) {
        emit self->changed();
        co_return;
    }
    // Back on the page: a viewer who signed in gets the account's rows, name, profile and device
    // list (the sign-out reads it), read as the page's load reads them. Its first steps run
    // before the row's page covers the settings, which only reads while it is shown.
    QCoro::Task<> load = self->getData();
    // `load` has already run up to its first wait, because the task started at the call above. The
    // row's page therefore opens without waiting for the device list, and the await below only
    // sees the load through to its end.
    if (then && self->stillShown()) then();
    co_await std::move(load);
}

// Opts out of the sign-in step of gated() and handles it itself, without passing a next step: a
// guest who signs in comes back to the settings, and only a viewer who already had a session goes
// on to ProfileEdit.
void SettingsState::openAccount() {
    QPointer<SettingsState> self(this);
    gated(
        "Settings account",
        [self] {
            if (!Constant::userID) core::spawn(self->openLoginAndRebuild(), "Settings account sign-in");
            else core::spawn(pushPage(QStringLiteral("ProfileEdit"), {}), "Settings account");
        },
        false);
}

void SettingsState::openWatchlist() {
    QPointer<SettingsState> self(this);
    gated("Settings watchlist", [self] {
        // The holder is set to loading before the push, so that state is already in place when the
        // watchlist page is built. openTransactions() does the same with the subscription history.
        Holders::watchlist()->setLoading();
        if (self && self->stillShown()) core::spawn(pushPage(QStringLiteral("MyWatchlist"), {}), "Settings watchlist");
    });
}

void SettingsState::openSubscription() {
    QPointer<SettingsState> self(this);
    gated("Settings subscription", [self] { core::spawn(Utils::openSubscription(self), "Settings subscription"); });
}

void SettingsState::openDownloads() {
    gated("Settings downloads", [] {
        core::spawn(pushPage(QStringLiteral("MyDownloads"), {{QStringLiteral("fromPage"), QStringLiteral("settings")}}),
                    "Settings downloads");
    });
}

void SettingsState::openDevices() {
    // The devices row leads to the route named "Profile"; the account row uses "ProfileEdit". Do
    // not swap them by name.
    gated("Settings devices", [] { core::spawn(pushPage(QStringLiteral("Profile"), {}), "Settings devices"); });
}

void SettingsState::openTransactions() {
    QPointer<SettingsState> self(this);
    gated("Settings transactions", [self] {
        Holders::subHistory()->setLoading();
        if (!self || !self->stillShown()) return;
        core::spawn(pushPage(QStringLiteral("SubscriptionHistory"), {{QStringLiteral("pageType"), QStringLiteral("history")},
                                                                    {QStringLiteral("prevPage"), QString()},
                                                                    {QStringLiteral("reqData"), QString()}}),
                    "Settings transactions");
    });
}

void SettingsState::openPurchases() {
    QPointer<SettingsState> self(this);
    gated("Settings purchases", [self] { core::spawn(Utils::openRentPurchase(self), "Settings purchases"); });
}

void SettingsState::openActiveTv() {
    QPointer<SettingsState> self(this);
    gated("Settings activetv", [self] {
        // The browser layout activates a TV on its own panel over the page.
        if (WebRouter::instance().enabled()) {
            if (self) core::spawn(Utils::openWebDialog(self, QStringLiteral("tvactivate"), QString()), "Settings activetv");
            return;
        }
        core::spawn(pushPage(QStringLiteral("ActiveTV"), {{QStringLiteral("pageType"), QStringLiteral("tvactivate")},
                                                          {QStringLiteral("prevPage"), QString()},
                                                          {QStringLiteral("reqData"), QString()}}),
                    "Settings activetv");
    });
}

// An absent choice counts as on, so the first tap on a fresh install turns push off:
// value_or(true) gives true and `now` becomes false. The local save does not wait for the
// subscription task or depend on its outcome.
void SettingsState::toggleSwitch() {
    const bool now = !m_isSwitched.value_or(true);
    m_isSwitched = now;
    emit changed();
    core::spawn(setPushSubscription(now), "Settings push opt-in");
    SharedPre().saveBool(QStringLiteral("PUSH"), now);
}

void SettingsState::clearCache() {
    // The pictures on disk and the web views' HTTP cache: what the row promises to clear.
    NetworkImageCache::instance().clear();
    webview::clearHttpCache(qmlEngine(this));
    if (stillShown()) Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("cacheclearmsg"), true);
}

void SettingsState::rateUs() {
    core::spawn(
        [](QPointer<SettingsState> self) -> QCoro::Task<> {
            try {
                co_await Utils::redirectToStore();
            } catch (const std::exception &e) {
                // Nothing opened: the viewer is told, not left waiting for a browser.
                TRACE("Settings rate us failed", QString::fromUtf8(e.what()));
                if (self && self->stillShown())
                    Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("no_browser_to_rate"), true);
            }
        }(this),
        "Settings rate us");
}

void SettingsState::shareApp() { Utils::shareApp(Constant::androidAppShareUrlDesc()); }

// Does not go through gated(), so a guest reaches it without signing in and no ad step comes
// first. openPage() is opened the same way.
void SettingsState::contactUs() {
    core::spawn(pushPage(QStringLiteral("ContactUs"),
                         {{QStringLiteral("pageType"), QStringLiteral("settings")}, {QStringLiteral("prevPage"), QString()}}),
                "Settings contact");
}

void SettingsState::openPage(int index) {
    const QVariantList list = pages();
    // The list is built anew at the tap and may have become empty since the row was drawn, for
    // example while the holder is loading again, so the index has to be checked against it.
    if (index < 0 || index >= list.size()) return;
    const QVariantMap page = list.at(index).toMap();
    core::spawn(pushPage(QStringLiteral("AboutPrivacyTerms"), {{QStringLiteral("title"), page.value(QStringLiteral("title"))},
                                                               {QStringLiteral("url"), page.value(QStringLiteral("url"))}}),
                "Settings information page");
}

// A guest is only taken to sign in. No next step is handed over, so the confirmation sheet opens
// on a new tap, not by itself after the sign-in.
void SettingsState::deleteAccount() {
    if (!signedIn()) {
        core::spawn(openLoginAndRebuild(), "Settings delete account sign-in");
        return;
    }
    core::spawn(runConfirmSheet(Confirm::DeleteAccount), "Settings delete account");
}

void SettingsState::logout() { core::spawn(runConfirmSheet(Confirm::SignOut), "Settings sign-out"); }

// ---- profiles -----------------------------------------------------------------------------------

void SettingsState::tapKidsProfile() { m_switch.tapKids(); }

void SettingsState::tapUserProfile() { m_switch.tapUser(); }

// Leaves by the same path as a tap on the viewer's own profile, so whatever the profile switch
// asks for before leaving the kids profile applies to this row too.
void SettingsState::exitKidsProfile() {
    QPointer<SettingsState> self(this);
    gated("Settings exit kids profile", [self] {
        if (self) self->tapUserProfile();
    });
}

// ---- parental lock ------------------------------------------------------------------------------

void SettingsState::toggleParentLock() { core::spawn(toggleParentLockTask(), "Settings parental lock"); }

QCoro::Task<bool> SettingsState::lockOpened() {
    // Without its PIN the lock guards nothing yet: whoever turned it on may turn it off.
    if (!parentLocked()) co_return true;
    if (!first(profile())) {
        // Whether a PIN guards the lock is not known until the account's profile is here.
        toastKey(QStringLiteral("pin_check_failed"));
        // This try is refused. The request is there for the next one, which can answer once the
        // profile has arrived.
        core::spawn(Holders::profile()->getProfile(this), "Settings getProfile for the lock");
        co_return false;
    }
    // The lock is on and the profile is loaded at this point, so a false here can only mean that
    // the account has no PIN yet.
    if (!showChangePin()) co_return true;
    co_return co_await m_switch.confirmPin();
}

QCoro::Task<> SettingsState::toggleParentLockTask() {
    QPointer<SettingsState> self(this);
    const bool opened = co_await lockOpened();
    if (!self) co_return;
    if (!opened) {
        // The switch shows the lock still on.
        emit changed();
        co_return;
    }
    // Read after the wait, not before it, so the switch flips the lock as it stands once the PIN
    // sheet has closed.
    const bool locked = !parentLocked();
    // The lock is held in three places, this member, the profile switch and the stored setting,
    // and all three change together before the server is told.
    m_isParentLocked = locked;
    m_switch.setParentLocked(locked);
    Utils::setParentLock(locked);
    // There is no emit changed() here: the page relies on the holder's notification, which the
    // constructor connects to its own signal.
    Holders::profile()->notifyListeners();
    // The reply is not examined: the local flag keeps its new value whatever the server says.
    co_await Holders::mySpace()->getUpdatePCStatus(locked ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsState::setPINDialog() {
    setPin({});
    core::spawn(runPinSheet(PinSheet::Set), "Settings set PIN");
}

void SettingsState::changePINDialog() {
    core::spawn(
        [](QPointer<SettingsState> self) -> QCoro::Task<> {
            // Only the viewer who knows the PIN may change it.
            if (!self) co_return;
            // The wait may include a whole PIN sheet, so the page is tested again along with the
            // answer. The typed PIN is cleared only after that, just before the new one is asked
            // for.
            const bool opened = co_await self->lockOpened();
            if (!self || !opened) co_return;
            self->setPin({});
            co_await self->runPinSheet(PinSheet::Change);
        }(this),
        "Settings change PIN");
}

QCoro::Task<> SettingsState::runPinSheet(PinSheet kind) {
    // A route still held in m_pinSheet means that a PIN sheet is open. A second tap would
    // otherwise stack another sheet and overwrite the handle that closes the first.
    if (!stillShown() || !m_pinSheet.isNull()) co_return;
    QPointer<SettingsState> self(this);
    const bool set = kind == PinSheet::Set;
    QCoro::Task<QVariant> sheet = Navigator::instance().showBottomSheet(
        QStringLiteral("SettingsPinSheet"),
        {{QStringLiteral("settings"), QVariant::fromValue<QObject *>(this)},
         {QStringLiteral("titleKey"), set ? QStringLiteral("set_pin") : QStringLiteral("change_pin")},
         {QStringLiteral("descriptionKey"), set ? QStringLiteral("enter_pin_desc") : QStringLiteral("change_pin_desc")}},
        {.barrierDismissible = false, .entrance = ModalRouteOptions::Entrance::Fade});
    // The route has to be taken between the call and the await. The sheet's task has started, so
    // its route is the current one; after the await it would be closed, and checkPINAndUpdate()
    // would have had nothing to close.
    m_pinSheet = Navigator::instance().current();
    co_await std::move(sheet);
    if (!self) co_return;
    // However the sheet closed, the PIN typed into it goes.
    m_pinSheet = RouteInfo();
    m_pin.clear();
    emit changed();
}

void SettingsState::submitPin() { core::spawn(checkPINAndUpdate(), "Settings PIN update"); }

QCoro::Task<> SettingsState::checkPINAndUpdate() {
    if (m_pin.isEmpty()) {
        toastKey(QStringLiteral("enter_pin"));
        co_return;
    }
    // The check sheet takes exactly four digits: a shorter PIN could never be entered there.
    if (m_pin.size() != kPinLength) {
        toastKey(QStringLiteral("pin_four_digits"));
        co_return;
    }
    QPointer<ProfileProvider> holder(Holders::profile());
    // One update at a time: the field is read-only meanwhile, a second tap does nothing.
    if (holder->pcLoading()) co_return;
    QPointer<SettingsState> self(this);
    // Raised in the same step as the test above, with no wait between them, so two quick taps
    // cannot both get past it.
    holder->setPCLoading();
    std::optional<SuccessModel> reply;
    try {
        co_await holder->getUpdatePCPassword(m_pin);
        // A reply counts only when the holder still exists and has stopped loading. Otherwise, and
        // after an exception, `reply` stays empty and the failure branch below takes over.
        if (holder && !holder->pcLoading()) reply = holder->successModel();
    } catch (const std::exception &e) {
        TRACE("Settings PIN update failed", QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    if (!reply || reply->status != 200) {
        // The sheet stays open with the typed PIN, editable again.
        const QString message = reply ? reply->message.value_or(QString()) : QString();
        if (message.isEmpty()) toastKey(QStringLiteral("pin_update_failed"));
        else Utils::showToast(message);
        co_return;
    }
    if (!stillShown()) co_return;
    // Closing the route resumes runPinSheet(), which forgets the handle and clears the typed PIN,
    // so neither is done here.
    if (!m_pinSheet.isNull()) Navigator::instance().closeRoute(m_pinSheet);
    Utils::showToast(QStringLiteral("PIN updated successfully!"));
    // showSetPin() and showChangePin() look at the PIN in the loaded profile. Without a new
    // request the page would go on offering to set a first PIN.
    if (holder) core::spawn(holder->getProfile(this), "Settings getProfile after PIN update");
}

// ---- interface language -------------------------------------------------------------------------

QVariantList SettingsState::languages() {
    // Each language by its own name: a viewer who reads only that language finds it.
    static const char *const table[][2] = {
        {"English", "en"},          {"Afrikaans", "af"},          {"العربية", "ar"},
        {"Deutsch", "de"},          {"Español", "es"},            {"Français", "fr"},
        {"ગુજરાતી", "gu"},          {"हिन्दी", "hi"},             {"Bahasa Indonesia", "id"},
        {"Nederlands", "nl"},       {"Português (Brasil)", "pt"}, {"Shqip", "sq"},
        {"Türkçe", "tr"},           {"Tiếng Việt", "vi"},
    };
    QVariantList out;
    // The names hold letters beyond Latin-1 and must be decoded as UTF-8; the codes are plain
    // ASCII. The code is what chooseLanguage() expects back.
    for (const auto &row : table)
        out << QVariantMap{{QStringLiteral("name"), QString::fromUtf8(row[0])}, {QStringLiteral("code"), QLatin1String(row[1])}};
    return out;
}

void SettingsState::languageChangeDialog() { core::spawn(runLanguageSheet(), "Settings language"); }

QCoro::Task<> SettingsState::runLanguageSheet() {
    // The same guard as for the PIN sheet: the handle is non-null from opening until the sheet's
    // task has finished.
    if (!stillShown() || !m_languageSheet.isNull()) co_return;
    QPointer<SettingsState> self(this);
    QCoro::Task<QVariant> sheet = Navigator::instance().showBottomSheet(
        QStringLiteral("LanguageSheet"), {{QStringLiteral("settings"), QVariant::fromValue<QObject *>(this)}});
    m_languageSheet = Navigator::instance().current();
    co_await std::move(sheet);
    if (self) m_languageSheet = RouteInfo();
}

void SettingsState::chooseLanguage(const QString &code) {
    emit changed();
    Translations &catalogue = Translations::instance();
    // A catalogue that is not loaded keeps its language, yet the sheet still closes. After a real
    // switch, languageChanged brings a further changed() through the constructor's connection.
    if (catalogue.isLoaded()) catalogue.setLanguage(code);
    if (!m_languageSheet.isNull() && Navigator::instance().canPop()) Navigator::instance().closeRoute(m_languageSheet);
}

// ---- sign-out -----------------------------------------------------------------------------------

QCoro::Task<> SettingsState::runConfirmSheet(Confirm kind) {
    if (!stillShown()) co_return;
    QPointer<SettingsState> self(this);
    const bool signOut = kind == Confirm::SignOut;
    // Only a result that converts to true starts the sign-out. An invalid QVariant converts to
    // false, so a sheet that closes without an answer changes nothing.
    const QVariant result = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("SettingsConfirmSheet"),
        {{QStringLiteral("titleKey"), signOut ? QStringLiteral("confirmsognout") : QStringLiteral("confirm_delete_account")},
         {QStringLiteral("textKey"), signOut ? QStringLiteral("areyousurewanrtosignout") : QStringLiteral("delete_account_msg")},
         {QStringLiteral("confirmKey"), signOut ? QStringLiteral("sign_out") : QStringLiteral("delete")}});
    if (!self) co_return;
    // Deleting the account has no operation of its own at the backend: it signs out.
    if (result.toBool()) core::spawn(onLogoutDelete(), "Settings sign-out routine");
    // Reached for both answers. A confirmed sign-out was spawned and not awaited, so it may still
    // be running while the ads are loaded again here.
    if (!stillShown()) co_return;
    Utils::loadAds(this);
    if (stillShown()) emit changed();
}

bool SettingsState::signingOut() { return g_signingOut; }

QCoro::Task<> SettingsState::onLogoutDelete() {
    // Test and set happen without a wait in between, so a second confirmation on the same thread
    // cannot slip through. The flag belongs to the process, not to the page, and so outlives a
    // page that closes midway.
    if (g_signingOut) co_return;
    g_signingOut = true;
    // Every way out lowers the flag and takes the busy overlay away.
    struct Done {
        ~Done() {
            g_signingOut = false;
            LoadingOverlay::instance().hide();
        }
    } done;

    // The routine waits several times and goes on without the page, so the page and the holders
    // are kept as guarded pointers and tested before use.
    QPointer<SettingsState> self(this);
    QPointer<SectionDataProvider> sections(Holders::sectionData());
    QPointer<MySpaceProvider> mySpace(Holders::mySpace());
    QPointer<ProfileProvider> profile(Holders::profile());

    // This device's entries in the account's device list, signed out one by one. The viewer has
    // confirmed: the sign-out finishes whatever the device requests answer and whether or not the
    // page is still shown (a session kept for a device the account may no longer know, after the
    // viewer asked to leave, is the worse outcome).
    const QList<devicesyncmodel::Result> devices = profile ? profile->deviceSyncModel().result
                                                           : QList<devicesyncmodel::Result>();
    const QString here = Constant::deviceId.value_or(QString());
    // The loop walks its own copy of the list, so a holder that reloads during one of the waits
    // cannot change it underneath.
    for (const devicesyncmodel::Result &entry : devices) {
        // The test for an empty id matters: an entry without a device id reads as "", which would
        // equal an unknown id of this device and sign out an entry that is not known to be ours.
        if (here.isEmpty() || entry.deviceId.value_or(QString()) != here) continue;
        try {
            co_await Utils::logoutFromApp(self, entry.id.value_or(0), entry.deviceType.value_or(0),
                                          entry.deviceToken.value_or(QString()), entry.deviceId.value_or(QString()));
        } catch (const std::exception &e) {
            // An unreadable reply fails like a lost one: the local sign-out still runs.
            TRACE("Settings device logout failed", QString::fromUtf8(e.what()));
            // The first failure ends the loop; further entries for this device are not tried, and
            // the routine goes straight on to the local part.
            break;
        }
    }

    LoadingOverlay::instance().show();
    if (mySpace) {
        try {
            // Sent before setUserId() below changes the session, and guarded by its own catch so
            // that a failed request does not stop the sign-out.
            co_await mySpace->getUpdatePCStatus(QStringLiteral("0"));
        } catch (const std::exception &e) {
            TRACE("Settings lock status reset failed", QString::fromUtf8(e.what()));
        }
    }
    // The Google and phone sign-ins end at the backend: there is no cloud session of our own to
    // end here.
    Utils::setUserId();
    // The rows follow the session at once, also while the overlay or the sign-in page covers the
    // list: going back to it must not offer the signed-in rows.
    if (self) {
        self->readStoredValues();
        emit self->changed();
    }
    // Both holders are cleared before the requests below go out; clearing afterwards could wipe
    // what those requests bring.
    if (sections) sections->clearProvider();
    if (profile) profile->clearProvider();
    if (sections) {
        core::spawn(sections->getSectionBanner(rec::Json("0"), QStringLiteral("1")), "Settings sign-out banners");
        core::spawn(sections->getSectionList(rec::Json("0"), QStringLiteral("1"), 1), "Settings sign-out sections");
    }
    if (PageGuard(self)) Utils::loadAds(self);
    Utils::initializeHiveBoxes();
    // The page is tested afresh before each step that needs it. With no user id set, this load
    // leaves out the MySpace request and the rows become those of a guest.
    if (PageGuard(self)) core::spawn(self->getData(), "Settings reload after sign-out");
    // Taken away before the sign-in page opens. Done hides it once more on the way out, which also
    // covers the exits that do not reach this line.
    LoadingOverlay::instance().hide();
    if (PageGuard(self)) {
        // While the page is shown, the sign-in opens from it. If it has gone but the navigator
        // still has a host, the sign-in page is pushed directly; with neither, none opens.
        core::spawn(Utils::openLogin(self), "Settings sign-in after sign-out");
    } else if (Navigator::instance().host()) {
        core::spawn(pushPage(QStringLiteral("LoginSocial"), {}), "Settings sign-in after sign-out");
    }
}
