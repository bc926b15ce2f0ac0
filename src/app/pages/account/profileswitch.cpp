/*
 * Decides what a tap on either profile card may do and carries it out: a gate is computed first,
 * then the tap switches at once, opens the PIN sheet or does nothing. A submitted PIN goes to the
 * backend, and an accepted one either answers confirmPin or continues into clickToChangeProfiles.
 * The sheet coroutine and the check run side by side and meet through m_sheet, m_checking and
 * m_checkTicket, while m_switching keeps a second switch from starting. Replies are read from the
 * shared space holder right after the wait for them.
 */
#include "pages/account/profileswitch.h"

#include <exception>
#include <utility>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace {
bool kidsActive() { return Constant::userIsKid == true; }
bool userActive() { return Constant::userIsKid == false; }
}  // namespace

ProfileSwitch::ProfileSwitch(QObject *parent) : QObject(parent) {
    // The busy flag is the holder's.
    connect(Holders::mySpace(), &MySpaceProvider::changed, this, &ProfileSwitch::changed);
}

void ProfileSwitch::setHost(QObject *host) {
    if (m_host == host) return;
    m_host = host;
    emit hostChanged();
}

void ProfileSwitch::setProfileSource(ProfileSource source) {
    if (m_source == source) return;
    m_source = source;
    emit changed();
}

void ProfileSwitch::setParentLocked(std::optional<bool> locked) {
    if (m_parentLocked == locked) return;
    m_parentLocked = locked;
    emit changed();
}

// Filters whatever the field sends and stops at the fourth digit: "1a2b345" becomes "1234". Text
// that leaves the same digits emits nothing.
void ProfileSwitch::setPin(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
        if (digits.size() == kPinLength) break;
    }
    if (digits == m_pin) return;
    m_pin = digits;
    emit changed();
}

bool ProfileSwitch::busy() const { return Holders::mySpace()->updateLoading(); }

const profilemodel::Result *ProfileSwitch::profileRecord() const {
    const ProfileModel &model = m_source == ProfileSource::AccountProfile ? Holders::profile()->profileModel()
                                                                          : Holders::mySpace()->profileModel();
    return model.result.isEmpty() ? nullptr : &model.result.first();
}

// All the conditions must hold: the local lock is on, a profile is loaded, its status is 1 and it
// carries a non-empty PIN. If one is missing, no PIN is asked.
bool ProfileSwitch::pinGuardsKids() const {
    const profilemodel::Result *profile = profileRecord();
    return m_parentLocked == true && profile && profile->parentControlStatus == 1 &&
           !profile->parentControlPassword.value_or(QString()).isEmpty();
}

ProfileSwitch::Gate ProfileSwitch::kidsGate() const { return kidsActive() ? Gate::Nothing : Gate::Switch; }

// With the kids profile active, a lock flag of false gives Switch. A flag of true gives Nothing
// while no profile is loaded, AskPin when the profile has status 1 and a PIN, and Switch when it
// has no PIN.
ProfileSwitch::Gate ProfileSwitch::userGate() const {
    if (kidsActive()) {
        // Until the lock flag and the profile are known, nobody can tell whether the PIN guards
        // the kids profile: a later tap decides.
        if (!m_parentLocked || (*m_parentLocked && !profileRecord())) return Gate::Nothing;
        if (pinGuardsKids()) return Gate::AskPin;
    }
    return userActive() ? Gate::Nothing : Gate::Switch;
}

void ProfileSwitch::tapKids() {
    if (m_switching || kidsGate() != Gate::Switch) return;
    core::spawn(clickToChangeProfiles(QString(), true), "ProfileSwitch kids");
}

void ProfileSwitch::tapUser() {
    if (m_switching) return;
    switch (userGate()) {
    case Gate::Nothing:
        return;
    case Gate::AskPin:
        // A second tap while the sheet is open must not stack another one on it.
        if (m_sheet.isNull()) core::spawn(parentPINDialog(), "ProfileSwitch parentPINDialog");
        return;
    case Gate::Switch:
        core::spawn(clickToChangeProfiles(QString(), false), "ProfileSwitch user");
        return;
    }
}

QCoro::Task<> ProfileSwitch::parentPINDialog() {
    QPointer<ProfileSwitch> self(this);
    if (!PageGuard(m_host)) co_return;
    setPin(QString());
    Navigator::ModalOptions options;
    options.barrierDismissible = false;
    Navigator &nav = Navigator::instance();
    QCoro::Task<QVariant> sheet = nav.showBottomSheet(
        QStringLiteral("ParentPinSheet"), {{QStringLiteral("profileSwitch"), QVariant::fromValue<QObject *>(this)}},
        options);
    // The task starts running when it is called, so the sheet is already the current route here.
    // Its route has to be taken before the wait, because the check and the switch close the sheet
    // through it.
    m_sheet = nav.current();
    co_await std::move(sheet);
    if (!self) co_return;
    m_sheet = RouteInfo();
    // However it closed, the digits go with it.
    setPin(QString());
    if (m_checking) {
        // Closed while the check waits (a backend that hangs): the wait ends here and its reply,
        // whenever it comes, changes nothing.
        ++m_checkTicket;
        // Without this the next sheet's submit would be ignored. For example, a check holding
        // ticket 5 finds 6 when its reply comes and returns.
        m_checking = false;
        Holders::mySpace()->lowerUpdateLoading();
    }
}

QCoro::Task<bool> ProfileSwitch::confirmPin() {
    // Refused while a sheet is open, because that sheet may be asking in order to leave the kids
    // profile, and raising m_confirming would change what its accepted PIN does.
    if (m_switching || !m_sheet.isNull()) co_return false;
    QPointer<ProfileSwitch> self(this);
    m_confirming = true;
    m_confirmed = false;
    co_await parentPINDialog();
    if (!self) co_return false;
    m_confirming = false;
    // Reading the answer also resets it. It stays false when the host page was gone and no sheet
    // opened.
    co_return std::exchange(m_confirmed, false);
}

void ProfileSwitch::submitPin() {
    if (m_checking || m_switching || busy()) return;
    core::spawn(checkPINAndChangeMode(), "ProfileSwitch checkPINAndChangeMode");
}

QCoro::Task<> ProfileSwitch::checkPINAndChangeMode() {
    if (m_pin.isEmpty()) {
        Utils::showToast(Translations::instance().text(QStringLiteral("enter_pin")));
        co_return;
    }
    QPointer<ProfileSwitch> self(this);
    MySpaceProvider *holder = Holders::mySpace();
    m_checking = true;
    // Taken before the request goes out, so that closing the sheet at any point of the wait makes
    // it stale.
    const quint64 ticket = ++m_checkTicket;
    holder->setUpdateLoading();
    try {
        co_await holder->parentControlCheckPassword(m_pin);
    } catch (const std::exception &e) {
        TRACE("parentControlCheckPassword failed", QString::fromUtf8(e.what()));
        if (!self || ticket != m_checkTicket) co_return;
        // The holder has lowered its flag; the viewer may submit again.
        m_checking = false;
        Utils::showToast(Translations::instance().text(QStringLiteral("pin_check_failed")));
        co_return;
    }
    if (!self || ticket != m_checkTicket) co_return;
    // Lowered before the sheet can be closed below, otherwise parentPINDialog would take that
    // close for an abandoned check.
    m_checking = false;
    // Another request of the holder raised the flag meanwhile: the reply is its.
    if (holder->updateLoading()) co_return;
    const SuccessModel &reply = holder->successModel();
    if (reply.status == 200 && m_confirming) {
        // Set before the route closes, since closing can resume parentPINDialog and then
        // confirmPin, which reads it.
        m_confirmed = true;
        if (!m_sheet.isNull()) Navigator::instance().closeRoute(m_sheet);
        co_return;
    }
    if (reply.status == 200) {
        co_await clickToChangeProfiles(QStringLiteral("dialog"), false);
        co_return;
    }
    Utils::showToast(reply.message.value_or(QString()));
}

QCoro::Task<> ProfileSwitch::clickToChangeProfiles(QString clickFrom, bool toKids) {
    if (m_switching || !PageGuard(m_host)) co_return;
    QPointer<ProfileSwitch> self(this);
    // A copy of its own, so the page can still be tested after this object is gone and m_host with
    // it.
    QPointer<QObject> host(m_host);
    m_switching = true;
    emit changed();
    // Each way out after this point calls it, or later taps would stay ignored. It does nothing
    // once this object is destroyed.
    auto done = [&self] {
        if (!self) return;
        self->m_switching = false;
        emit self->changed();
    };

    MySpaceProvider *holder = Holders::mySpace();
    // The sheet shows its spinner while the kids mode changes too.
    holder->setUpdateLoading();
    bool answered = true;
    try {
        co_await holder->changeUserMode(toKids ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const std::exception &e) {
        // An unreadable reply: the holder has lowered its flag, the switch must lower its own.
        TRACE("changeUserMode failed", QString::fromUtf8(e.what()));
        answered = false;
    }
    if (!answered || holder->successModel().status != 200) {
        done();
        // The viewer tapped a profile and stays where they were: say why, so the tap is not lost.
        const QString message = holder->successModel().message.value_or(QString()).trimmed();
        if (PageGuard(host))
            Utils::showToast(message.isEmpty() ? Translations::instance().text(QStringLiteral("profile_switch_failed"))
                                               : message);
        co_return;
    }
    // The backend has accepted, so the local mode follows even if the page has closed meanwhile.
    // The home and section data belong to the previous profile and are dropped before the page
    // test for the same reason.
    Utils::setUserMode(toKids);
    Utils::initializeHiveBoxes();
    Holders::home()->clearProvider();
    Holders::sectionData()->clearProvider();
    if (!PageGuard(host)) {
        done();
        co_return;
    }
    Holders::profile()->notifyListeners();
    Holders::home()->setLoading();
    Holders::sectionData()->setLoading();
    Holders::bottombar()->setBottomNavIndex(0);
    if (!PageGuard(host)) {
        done();
        co_return;
    }
    Navigator &nav = Navigator::instance();
    // Only the path from the PIN check closes the sheet here. The test of self comes first because
    // m_sheet is a member.
    if (clickFrom == QLatin1String("dialog") && self && !m_sheet.isNull()) nav.closeRoute(m_sheet);
    done();
    // The new main frame replaces every route, this page's too: nothing here waits for it.
    if (PageGuard(host)) core::spawn(Utils::redirectToMainPage(host), "ProfileSwitch redirectToMainPage");
}
