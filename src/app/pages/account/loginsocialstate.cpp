/*
 * Signs a viewer in by a phone number checked on a hosted web page or by a Google account, then
 * stores the session and moves on. Both ways meet in checkAndNavigate, which asks the backend
 * through the shared GeneralProvider, saves the user, loads the home rows again and leaves the
 * page. start has to run first, because it sets the device values sent with a sign-in. The work
 * runs in coroutines that can outlive the page, so they hold a QPointer to it and check that
 * before touching the page after a wait.
 */
#include "pages/account/loginsocialstate.h"

#include <QPointer>
#include <exception>

#include "auth/googlesignin.h"
#include "auth/oauthflowrunner.h"
#include "auth/phoneverification.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/bottombarprovider.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"
#include "webservice/dioclient.h"

namespace {
const QString kPhoneType = QStringLiteral("1");
const QString kGoogleType = QStringLiteral("2");

// One of the steps that follow a sign-in: its failure is logged and the others go on.
QCoro::Task<> logged(QCoro::Task<> step, const char *what) {
    // The step is awaited inside the try, so a std::exception from it ends here and whoever joins
    // the steps sees this one as finished.
    try {
        co_await std::move(step);
    } catch (const std::exception &e) {
        TRACE(QStringLiteral("checkAndNavigate %1 failed").arg(QLatin1String(what)), QString::fromUtf8(e.what()));
    }
}

// An absent value becomes the word null instead of an empty text: an id of 42 gives "42", a
// missing one "null".
QString textOf(const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString textOf(const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); }
QString textOf(const std::optional<rec::AnyJson> &v) {
    if (!v || v->is_null()) return QStringLiteral("null");
    // A JSON string is unwrapped first, since dump would keep its quotes. The number 1 and the
    // string "1" therefore both give the text 1.
    if (v->is_string()) return QString::fromStdString(v->get<std::string>());
    return QString::fromStdString(v->dump());
}
}  // namespace

LoginSocialState::LoginSocialState(QObject *parent)
    : QObject(parent), m_endpoints(auth::AuthEndpoints::fromEnvironment()), m_phoneWeb(this) {
    // A page of the hosted check finished loading: it may be the end of the check.
    connect(&m_phoneWeb, &WebViewBridge::loadingChanged, this, [this] {
        // The signal tells of a change in either direction, so only the end of a load is passed
        // on.
        if (!m_phoneWeb.loading()) onPhonePageLoaded();
    });
}

QString LoginSocialState::appName() { return Constant::appName; }

void LoginSocialState::start() {
    getDeviceToken();
    core::spawn(getData(), "LoginSocial getData");
}

void LoginSocialState::getDeviceToken() {
    // Both values are fixed and set without a wait, so they are ready before the page list
    // arrives.
    m_deviceType = QStringLiteral("2");
    m_deviceToken = QStringLiteral("windows_device");
}

QCoro::Task<> LoginSocialState::getData() {
    QPointer<LoginSocialState> self(this);
    try {
        co_await Holders::general()->getPages();
    } catch (const std::exception &e) {
        // The consent links stay without effect until a page list is held.
        TRACE("LoginSocial getPages failed", QString::fromUtf8(e.what()));
    }
    // The page may have been closed while the list was loading, so the signal is sent only if it
    // still exists.
    if (self) emit changed();
}

void LoginSocialState::setPhone(const QString &text) {
    if (m_entry.setPhone(text)) emit changed();
}

void LoginSocialState::selectCountry(const QString &iso) {
    if (m_entry.selectCountry(iso)) emit changed();
}

void LoginSocialState::login() {
    if (m_entry.phone().isEmpty()) {
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("login_with_mobile_note"), true);
        return;
    }
    // A second press while the dialog is up must not load the check again from its beginning.
    if (m_phoneDialogOpen) return;
    m_phonePage = auth::PhoneVerification::pageUrl(m_endpoints.phoneVerification, mobileNumber());
    // The flag goes up before the load, because onPhonePageLoaded ignores a page that finishes
    // while the flag is down.
    m_phoneDialogOpen = true;
    emit changed();
    m_phoneWeb.load(m_phonePage);
}

void LoginSocialState::closePhoneDialog() {
    if (!m_phoneDialogOpen) return;
    // Lowering the flag is what ends the check: a page that still finishes loading afterwards has
    // no effect.
    m_phoneDialogOpen = false;
    emit changed();
}

void LoginSocialState::onPhonePageLoaded() {
    // A failed load says nothing about the outcome, so the dialog stays open and the viewer
    // decides whether to close it.
    if (!m_phoneDialogOpen || m_phoneWeb.failed()) return;
    switch (auth::PhoneVerification::outcome(m_endpoints.phoneVerification, m_phoneWeb.url())) {
    case auth::PhoneVerification::Outcome::Pending:
        return;
    case auth::PhoneVerification::Outcome::Closed:
        closePhoneDialog();
        return;
    case auth::PhoneVerification::Outcome::Verified:
        // Closing comes first: with the flag down, another finished load of the same page cannot
        // start a second sign-in.
        closePhoneDialog();
        Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("Login Success"), false);
        core::spawn(phoneLogin(mobileNumber()), "LoginSocial phoneLogin");
        return;
    }
}

// The number is taken by value because the task goes on after onPhonePageLoaded has returned. Only
// a thrown failure is handled here; when the backend turns the sign-in down, checkAndNavigate
// hides the overlay and tells the viewer itself.
QCoro::Task<> LoginSocialState::phoneLogin(QString mobileNumber) {
    QPointer<LoginSocialState> self(this);
    LoadingOverlay::instance().show();
    try {
        co_await checkAndNavigate(std::move(mobileNumber), QStringLiteral("Mobile User"), kPhoneType);
    } catch (const std::exception &e) {
        TRACE("LoginSocial phone sign-in failed", QString::fromUtf8(e.what()));
        LoadingOverlay::instance().hide();
        if (self && PageGuard(this)) Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("login_failed"), true);
    }
}

void LoginSocialState::googleLogin() {
    // The overlay doubles as the mark of a sign-in under way, so a press during one is dropped.
    if (LoadingOverlay::instance().isShown()) return;
    core::spawn(gmailLogin(), "LoginSocial gmailLogin");
}

QCoro::Task<> LoginSocialState::gmailLogin() {
    QPointer<LoginSocialState> self(this);
    LoadingOverlay::instance().show();
    try {
        const auth::GoogleAccount account =
            co_await auth::GoogleSignIn::run(auth::OAuthFlowRunner::instance(), m_endpoints);
        // The viewer may have left the page while the Google window was open. checkAndNavigate
        // writes to members, so it must not be called on a deleted object.
        if (!self) {
            LoadingOverlay::instance().hide();
            co_return;
        }
        co_await checkAndNavigate(account.email, account.name, kGoogleType);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        TRACE("_gmailLogin ERROR ===> ", message);
        LoadingOverlay::instance().hide();
        if (self && PageGuard(this)) Utils::showSnackbar(QStringLiteral("plain"), message, false);
        co_return;
    }
    LoadingOverlay::instance().hide();
}

QCoro::Task<bool> LoginSocialState::checkAndNavigate(QString value, QString name, QString type) {
    QPointer<LoginSocialState> self(this);
    // Copied before the first wait, because it is needed afterwards, when the page and its members
    // may be gone.
    const bool backToPage = m_backToPage;
    if (type == kPhoneType) {
        m_entry.setConfirmedNumber(value);
        // The e-mail of an earlier Google attempt must not stay beside a phone number.
        m_email.clear();
    } else {
        m_email = value;
    }
    m_name = name;
    m_type = type;
    GeneralProvider *general = Holders::general();
    TRACE("checkAndNavigate type", type);
    co_await general->loginWithSocial(value, name, type, m_deviceType, m_deviceToken);
    if (general->loading()) {
        // Another load of the holder still runs: this sign-in stops here, and the viewer gets
        // the page back with word of it to try again.
        LoadingOverlay::instance().hide();
        if (self && PageGuard(this)) Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("login_failed"), true);
        co_return false;
    }

    const LoginRegisterModel &reply = general->loginSocialModel();
    const bool accepted = reply.status == 200;
    // A sign-in without a user id is no session: nothing is stored and the viewer stays signed out.
    if (!accepted || reply.result.isEmpty() || !reply.result.first().id) {
        LoadingOverlay::instance().hide();
        if (self && PageGuard(this)) {
            const QString message = reply.message.value_or(QString());
            // A reply with status 200 that gets here lacks a user, so its message need not
            // describe a failure and the general text is shown. With status 400, a message such as
            // "Blocked" is shown as it came, and a blank one gives way to the general text.
            if (accepted || message.trimmed().isEmpty())
                Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("login_failed"), true);
            else
                Utils::showSnackbar(QStringLiteral("fail"), message, false);
        }
        co_return false;
    }

    const loginregistermodel::Result user = reply.result.first();
    Utils::saveUserCreds(textOf(user.deviceToken), textOf(user.deviceType), textOf(user.fullName), textOf(user.email),
                         textOf(user.id), textOf(user.image), textOf(user.mobileNumber), textOf(user.userName),
                         textOf(user.isBuy), textOf(user.type));
    // The id is known to be present from the check above. From here on MySpaceState::signedIn
    // answers true.
    Constant::userID = QString::number(*user.id);
    TRACE("checkAndNavigate userID", *Constant::userID);

    // The frame under a page that is returned to keeps its tab and bars, and its home keeps what
    // it shows while the rows are read again: only a new home lowers the loading flag, once it
    // has read its types.
    if (!backToPage) {
        Holders::bottombar()->setBottomNavIndex(0);
        Holders::bottombar()->setAppbarVisibility(true);
        Holders::home()->setLoading();
    }
    SectionDataProvider *sections = Holders::sectionData();
    // QCoro tasks start running when they are called, so the loads are under way together and
    // whenAll below only gathers them.
    QCoro::Task<> banner = logged(sections->getSectionBanner(rec::Json("0"), QStringLiteral("1")), "getSectionBanner");
    QCoro::Task<> list = logged(sections->getSectionList(rec::Json("0"), QStringLiteral("1"), 1), "getSectionList");
    // A new main frame reads the viewer's profile itself; the frame returned to has the guest's.
    QCoro::Task<> profile = backToPage ? logged(Holders::profile()->getProfile(self), "getProfile")
                                       : []() -> QCoro::Task<> { co_return; }();
    try {
        // The session is already stored, so a failure here is logged and the sign-in still counts.
        Utils::initializeHiveBoxes();
    } catch (const std::exception &e) {
        TRACE("checkAndNavigate initializeHiveBoxes failed", QString::fromUtf8(e.what()));
    }
    // The calls are nested to join three tasks. A failed load does not stop the navigation,
    // because logged has already caught its exception.
    co_await core::whenAll(std::move(banner), core::whenAll(std::move(list), std::move(profile)));

    LoadingOverlay::instance().hide();
    // The answer is true even when the page has gone, since the session was stored; only the
    // navigation is dropped.
    if (!self || !PageGuard(this)) co_return true;
    if (backToPage) {
        Navigator &navigator = Navigator::instance();
        navigator.closeRoute(navigator.routeOf(this), true);
    } else {
        core::spawn(Utils::redirectToMainPage(this), "LoginSocial redirectToMainPage");
    }
    co_return true;
}

void LoginSocialState::openTerms() {
    openInfoPage(QStringLiteral("terms"), QStringLiteral("/admin_panel/public/page/Terms%20and%20Conditions"),
                 QStringLiteral("Terms and Conditions"));
}

void LoginSocialState::openPrivacy() {
    openInfoPage(QStringLiteral("privacy"), QStringLiteral("/admin_panel/public/page/Privacy%20Policy"),
                 QStringLiteral("Privacy Policy"));
}

void LoginSocialState::openInfoPage(const QString &word, const QString &defaultPath, const QString &title) {
    const PagesModel &pages = Holders::general()->pagesModel();
    // Nothing until the page list has come.
    if (!pages.status) return;
    // The default path starts with a slash, so it replaces the whole path of the base address: a
    // base ending in /api/ loses that part. Strict parsing and full encoding keep the %20 in the
    // path as written.
    QString address = DioClient::instance().baseUrl().resolved(QUrl(defaultPath, QUrl::StrictMode)).toString(QUrl::FullyEncoded);
    // Names are compared in lower case, so "Terms and Conditions" matches the word terms. The loop
    // does not stop at a match, so the last matching page decides.
    for (const pagesmodel::Result &page : pages.result)
        if (page.pageName.value_or(QString()).toLower().contains(word)) address = page.url.value_or(QString());
    core::spawn(Utils::pushWebPage(this, QStringLiteral("AboutPrivacyTerms"),
                                   {{QStringLiteral("title"), title}, {QStringLiteral("url"), address}}),
                "LoginSocial info page");
}

QVariantList LoginSocialState::countries(const QString &search) const {
    return PhoneNumberEntry::countries(search, Translations::instance().language());
}
