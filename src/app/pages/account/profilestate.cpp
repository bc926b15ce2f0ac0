/*
 * Turns the profile and device list kept by the shared profile holder into display text for the
 * account page, and drives loading and remote log-out. The plan, contact and device getters
 * compute from the holder on each read, so a change of holder data or language only has to be
 * passed on as changed. getData is the one loading path: start, retry and the end of logOut all
 * lead to it. Its coroutines keep a QPointer to this object and test it after a wait before
 * touching members again, since the page can close meanwhile.
 */
#include "pages/account/profilestate.h"

#include <QDateTime>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "pushservice/logoutfromapp.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/messenger.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace {
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// The pointer reaches into the holder's model, and null means it holds no profile. Use it at once
// and do not keep it across a co_await, where a reload can replace the list.
const profilemodel::Result *account() {
    const ProfileModel &model = Holders::profile()->profileModel();
    return model.result.isEmpty() ? nullptr : &model.result.first();
}
bool hasPlan(const profilemodel::Result *profile) { return profile && profile->isBuy.value_or(0) == 1; }
}  // namespace

ProfileState::ProfileState(QObject *parent) : QObject(parent) {
    connect(Holders::profile(), &ProfileProvider::changed, this, &ProfileState::changed);
    // Dates carry the month names and digits of the interface language.
    connect(&Translations::instance(), &Translations::languageChanged, this, &ProfileState::changed);
}

ProfileState::~ProfileState() {
    // The message is a lasting one and would otherwise outlive the page. Zero means none is up.
    if (m_logoutFailure) Messenger::instance().hideSnackbarOf(m_logoutFailure);
}

void ProfileState::setPage(QObject *page) {
    if (m_page == page) return;
    m_page = page;
    emit changed();
}

QString ProfileState::planTitle() const {
    const profilemodel::Result *profile = account();
    return hasPlan(profile) ? text(profile->packageName) : QStringLiteral("View All Plan");
}

QString ProfileState::expiryLine() const {
    const profilemodel::Result *profile = account();
    const QString expiry = profile ? text(profile->expiryDate) : QString();
    // A plan without an expiry date also gets the invitation, so the day count is never asked of
    // an empty string. With isBuy 1 and a count of 12 the line reads "Plan expires in 12 days".
    if (!hasPlan(profile) || expiry.isEmpty()) return QStringLiteral("Buy subscription & get more");
    return QStringLiteral("Plan expires in ") + Utils::remainTimeInDays(expiry) + QStringLiteral(" days");
}

QString ProfileState::maskedContact() const {
    const profilemodel::Result *profile = account();
    if (!profile) return QStringLiteral("-");
    // Type 1 shows the mobile number, any other or absent type the e-mail. contactLabel branches
    // on the same test, and the two must change together or the label would name the wrong
    // contact.
    if (profile->type.value_or(0) == 1) return Utils::convertToStar(text(profile->mobileNumber));
    const QString email = text(profile->email);
    return Utils::convertToStar(email.isEmpty() ? QStringLiteral("-") : email);
}

QString ProfileState::contactLabel() const {
    const profilemodel::Result *profile = account();
    if (!profile) return {};
    if (profile->type.value_or(0) == 1) return QStringLiteral("registered_mobile_number");
    return text(profile->email).isEmpty() ? QStringLiteral("dash_symbol") : QStringLiteral("registered_email");
}

QString ProfileState::lastUsedLine(const std::optional<QString> &createdAt) {
    const QString stamp = text(createdAt).trimmed();
    if (stamp.isEmpty()) return QStringLiteral("-");
    QDateTime time = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid()) return QStringLiteral("-");
    // The calendar date as written, or in UTC for a stamp with another offset; never local time.
    const QDate day = time.timeSpec() == Qt::LocalTime ? time.date() : time.toUTC().date();
    // Set apart, so that a date in a right-to-left language keeps its order after the words.
    return QStringLiteral("Last used : ") + Utils::isolated(Utils::shownDate(day));
}

QString ProfileState::deviceIcon(const std::optional<qint64> &deviceType) {
    switch (deviceType.value_or(0)) {
    case 2:
        return QStringLiteral("ic_iphone.png");
    case 3:
        return QStringLiteral("ic_web.png");
    case 4:
        return QStringLiteral("ic_tv.png");
    default:
        return QStringLiteral("ic_phone.png");
    }
}

QVariantList ProfileState::devices() const {
    QVariantList rows;
    // An unset id reads as empty here and in logOutDevice, so the row marked as this device is the
    // same one that logOutDevice refuses.
    const QString self = Constant::deviceId.value_or(QString());
    for (const devicesyncmodel::Result &device : Holders::profile()->deviceSyncModel().result) {
        rows.append(QVariantMap{
            {QStringLiteral("name"), device.deviceName.value_or(QStringLiteral("-"))},
            {QStringLiteral("lastUsed"), lastUsedLine(device.createdAt)},
            {QStringLiteral("icon"), deviceIcon(device.deviceType)},
            {QStringLiteral("thisDevice"), text(device.deviceId) == self},
        });
    }
    return rows;
}

void ProfileState::start() { core::spawn(getData(), "Profile getData"); }

void ProfileState::retry() {
    if (m_loading) return;
    core::spawn(getData(), "Profile retry");
}

QCoro::Task<> ProfileState::getData() {
    QPointer<ProfileState> self(this);
    m_subscriptionStatus = Utils::configByStatus(QStringLiteral("subscription_status"));
    // Leaving before m_loading is raised matters: a flag left up would make retry() ignore every
    // later tap.
    if (!PageGuard(m_page)) co_return;
    ProfileProvider *holder = Holders::profile();
    m_loading = true;
    emit changed();
    // Both at once, so a hanging backend is reported after one time-out; what the holder held
    // stays shown meanwhile and after a failure.
    auto failed = std::make_shared<bool>(false);
    // Each load catches its own exception, so one failing does not stop the other from being
    // waited for. The task and the shared flag are parameters, which the coroutine frame keeps
    // alive while suspended.
    auto read = [](QCoro::Task<> task, std::shared_ptr<bool> failed) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const std::exception &e) {
            TRACE("Profile load failed", QString::fromUtf8(e.what()));
            *failed = true;
        }
    };
    co_await core::whenAll(read(holder->getProfile(m_page), failed), read(holder->getDeviceSyncList(), failed));
    if (!self) co_return;
    m_loading = false;
    // One failed load of the two is enough to set this, and a later load in which both succeed
    // clears it.
    m_loadFailed = *failed;
    emit changed();
}

void ProfileState::openPlans() {
    // The page is passed as an argument, not captured: the lambda is a temporary that is gone once
    // this statement ends, while a coroutine's parameters live in its frame.
    core::spawn([](QPointer<QObject> page) -> QCoro::Task<> { co_await Utils::openSubscription(page); }(m_page),
                "Profile openPlans");
}

void ProfileState::logOutDevice(int row) {
    const auto &list = Holders::profile()->deviceSyncModel().result;
    // The row comes from the page, and the list may have been reloaded and shortened since it was
    // drawn.
    if (row < 0 || row >= list.size()) return;
    const devicesyncmodel::Result &device = list.at(row);
    if (text(device.deviceId) == Constant::deviceId.value_or(QString())) return;
    // Zeroing the handle as the old message goes keeps the destructor from hiding it a second
    // time.
    if (m_logoutFailure) Messenger::instance().hideSnackbarOf(std::exchange(m_logoutFailure, 0));
    core::spawn(logOut(device), "Profile logOut");
}

// The device is taken by value because the caller's reference points into the holder's list, which
// a reload may replace while the log-out waits.
QCoro::Task<> ProfileState::logOut(devicesyncmodel::Result device) {
    QPointer<ProfileState> self(this);
    try {
        co_await Utils::logoutFromApp(m_page, device.id.value_or(0), device.deviceType.value_or(0),
                                      text(device.deviceToken), text(device.deviceId));
    } catch (const std::exception &e) {
        // The routine has taken its overlay down; the list below shows what the backend holds,
        // and the viewer learns that the device they chose is still signed in.
        TRACE("Profile logoutFromApp failed", QString::fromUtf8(e.what()));
        if (self && PageGuard(m_page))
            m_logoutFailure = Messenger::instance().showLastingSnackbar(QStringLiteral("fail"),
                                                                         QStringLiteral("device_logout_failed"), true);
    }
    if (self) co_await getData();
}
