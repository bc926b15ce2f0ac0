#include "provider/profileprovider.h"

#include <QPointer>

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "webservice/apiservice.h"

namespace {
QString textOf(const std::optional<QString> &value) { return value.value_or(QStringLiteral("null")); }
QString textOf(const std::optional<qint64> &value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}
bool holdsViewer(const ProfileModel &reply) { return isOk(reply) && !reply.result.isEmpty(); }

// The copy kept on disk says whether a parental PIN is set, never the PIN itself: the screens only
// ask whether one guards the kids profile, and the check of a PIN typed is the backend's.
QString keptCopy(ProfileModel reply) {
    for (auto &viewer : reply.result) {
        if (!viewer.parentControlPassword.value_or(QString()).isEmpty())
            viewer.parentControlPassword = QStringLiteral("set");
    }
    return QString::fromStdString(rec::writeJson(reply).dump());
}
}  // namespace

ProfileProvider::ProfileProvider(QObject *parent) : Holder(parent) {}

void ProfileProvider::restoreKeptProfile() {
    if (holdsViewer(m_profileModel) || !Constant::userID) return;
    const std::optional<QString> kept = SharedPre().read(Utils::keptProfileKey());
    if (!kept || kept->isEmpty()) return;
    try {
        ProfileModel model = rec::readReply<ProfileModel>(kept->toUtf8());
        if (!holdsViewer(model) || !model.result.first().id ||
            QString::number(*model.result.first().id) != *Constant::userID)
            return;
        m_profileModel = std::move(model);
        notifyListeners();
    } catch (const core::RequestFailure &) {
        // A kept copy that cannot be read is no profile: the next read brings one.
        SharedPre().remove(Utils::keptProfileKey());
    }
}

ProfileProvider *ProfileProvider::create(QQmlEngine *, QJSEngine *) { return Holders::profile(); }

void ProfileProvider::storeProfile(const ProfileModel &reply, QObject *context) {
    if (!isOk(reply) || reply.result.isEmpty()) return;
    const profilemodel::Result &viewer = reply.result.first();
    Utils::saveUserPaymentCreds(textOf(viewer.fullName), textOf(viewer.email), textOf(viewer.id),
                                textOf(viewer.mobileNumber), textOf(viewer.userName));
    Utils::updatePremium(textOf(viewer.isBuy));
    if (PageGuard(context).stillShown()) Utils::loadAds(context);
}

QCoro::Task<> ProfileProvider::getProfile(QObject *context) {
    QPointer<ProfileProvider> guard(this);
    QPointer<QObject> page(context);
    const RequestGeneration::Ticket ticket = m_generation.current();
    // Only the latest read's failure says the profile could not be read: an older one that fails
    // after it (held by a backend that hung) does not undo it.
    const quint64 read = ++m_reads;
    m_loading = true;
    if (Constant::userID) {
        // The plan and the picture stay the viewer's while the backend is away.
        restoreKeptProfile();
        ProfileModel reply;
        try {
            ApiService api;
            reply = co_await api.profile();
        } catch (...) {
            if (guard && m_generation.isCurrent(ticket) && read == m_reads) {
                m_loading = false;
                m_readFailed = true;
                notifyListeners();
            }
            throw;
        }
        // Signed out meanwhile: this profile must not come back, nor reach the settings.
        if (!guard || !m_generation.isCurrent(ticket)) co_return;
        paging::traceReply("getProfile", reply);
        // A reply without the viewer (another status, no record) never replaces the viewer held:
        // the plan and the picture the screens show stay as they were.
        m_readFailed = false;
        if (holdsViewer(reply)) SharedPre().save(Utils::keptProfileKey(), keptCopy(reply));
        if (holdsViewer(reply) || !holdsViewer(m_profileModel)) m_profileModel = std::move(reply);
        storeProfile(m_profileModel, page);
    }
    m_loading = false;
    notifyListeners();
}

QCoro::Task<> ProfileProvider::getDeviceSyncList() {
    return paging::loadPlain<ApiService>(this, m_deviceSyncModel, &m_loading,
                                         {.resetEnvelope = false, .generation = nullptr}, "getDeviceSyncList",
                                         [](ApiService &api) { return api.getDeviceSyncList(); });
}

QCoro::Task<> ProfileProvider::logoutDevice(qint64 deviceSyncId, qint64 deviceType, QString deviceToken,
                                            QString deviceId) {
    return paging::loadPlain<ApiService>(
        this, m_logoutModel, &m_logoutLoading, {.resetEnvelope = false}, "logoutDevice",
        [deviceSyncId, deviceType, deviceToken = std::move(deviceToken), deviceId = std::move(deviceId)](
            ApiService &api) { return api.logoutDeviceSync(deviceSyncId, deviceType, deviceToken, deviceId); });
}

QCoro::Task<> ProfileProvider::getUpdateProfile(QString name, QString email, QString mobile,
                                                std::optional<QString> imageFile, std::optional<QString> avatarId) {
    return paging::loadPlain<ApiService>(
        this, m_successModel, &m_loading, {.resetEnvelope = true}, "getUpdateProfile",
        [name = std::move(name), email = std::move(email), mobile = std::move(mobile),
         imageFile = std::move(imageFile), avatarId = std::move(avatarId)](ApiService &api) {
            return api.updateProfile(name, email, mobile, imageFile, avatarId);
        });
}

QCoro::Task<> ProfileProvider::getUpdateDataForPayment(QString fullName, QString email, QString mobile) {
    return paging::loadPlain<ApiService>(
        this, m_successModel, &m_updateLoading, {.resetEnvelope = true}, "getUpdateDataForPayment",
        [fullName = std::move(fullName), email = std::move(email), mobile = std::move(mobile)](ApiService &api) {
            return api.updateDataForPayment(fullName, email, mobile);
        });
}

QCoro::Task<> ProfileProvider::getUpdatePCPassword(QString pin) {
    // The PIN is never traced.
    return paging::loadPlain<ApiService>(this, m_successModel, &m_pcLoading, {.resetEnvelope = true},
                                         "getUpdatePCPassword",
                                         [pin = std::move(pin)](ApiService &api) { return api.updatePCPassword(pin); });
}

void ProfileProvider::setPCLoading() {
    m_pcLoading = true;
    notifyListeners();
}

void ProfileProvider::setUpdateLoading(bool value) {
    m_updateLoading = value;
    notifyListeners();
}

void ProfileProvider::clearProvider() {
    m_generation.supersede();
    m_readFailed = false;
    SharedPre().remove(Utils::keptProfileKey());
    m_profileModel = ProfileModel();
    m_successModel = SuccessModel();
    m_deviceSyncModel = DeviceSyncModel();
    m_logoutModel = SuccessModel();
    m_loading = false;
    m_updateLoading = false;
}

QVariantMap ProfileProvider::profileModelValue() const { return rec::toVariant(m_profileModel); }
QVariantMap ProfileProvider::successModelValue() const { return rec::toVariant(m_successModel); }
QVariantMap ProfileProvider::deviceSyncModelValue() const { return rec::toVariant(m_deviceSyncModel); }
QVariantMap ProfileProvider::logoutModelValue() const { return rec::toVariant(m_logoutModel); }
