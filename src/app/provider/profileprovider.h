#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/devicesyncmodel.h"
#include "model/profilemodel.h"
#include "model/successmodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"

// The signed-in viewer's profile (the content-access gate reads its "is_buy"), the devices
// signed in to the account with the logout of one of them, and the updates of the profile, of
// the payment contact data and of the parental-control PIN.
class ProfileProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool updateLoading READ updateLoading NOTIFY changed)
    Q_PROPERTY(bool logoutLoading READ logoutLoading NOTIFY changed)
    Q_PROPERTY(bool pcLoading READ pcLoading NOTIFY changed)
    Q_PROPERTY(QVariantMap profileModel READ profileModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap successModel READ successModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap deviceSyncModel READ deviceSyncModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap logoutModel READ logoutModelValue NOTIFY changed)
public:
    explicit ProfileProvider(QObject *parent);
    static ProfileProvider *create(QQmlEngine *, QJSEngine *);

    const ProfileModel &profileModel() const { return m_profileModel; }
    const SuccessModel &successModel() const { return m_successModel; }
    const DeviceSyncModel &deviceSyncModel() const { return m_deviceSyncModel; }
    const SuccessModel &logoutModel() const { return m_logoutModel; }
    bool loading() const { return m_loading; }
    bool updateLoading() const { return m_updateLoading; }
    bool logoutLoading() const { return m_logoutLoading; }
    bool pcLoading() const { return m_pcLoading; }

    // Loads the profile while someone is signed in; `context` is the calling page. Until a read
    // succeeds the viewer's last known profile is held (kept from an earlier run).
    QCoro::Task<> getProfile(QObject *context);
    // The last read of the profile got no usable reply: what is held may be out of date.
    bool readFailed() const { return m_readFailed; }
    QCoro::Task<> getDeviceSyncList();
    QCoro::Task<> logoutDevice(qint64 deviceSyncId, qint64 deviceType, QString deviceToken, QString deviceId);
    QCoro::Task<> getUpdateProfile(QString name, QString email, QString mobile, std::optional<QString> imageFile,
                                   std::optional<QString> avatarId);
    QCoro::Task<> getUpdateDataForPayment(QString fullName, QString email, QString mobile);
    QCoro::Task<> getUpdatePCPassword(QString pin);
    Q_INVOKABLE void setPCLoading();
    Q_INVOKABLE void setUpdateLoading(bool value);
    // Forgets the profile, the device list and the replies (sign-out); a logout or PIN update
    // still running keeps its flag.
    void clearProvider();

    // What a profile reply with status 200 and a record leaves in the settings: the contact
    // data and the premium flag (absent values as the text "null"); then the ad settings are
    // read again while the calling page is still shown.
    static void storeProfile(const ProfileModel &reply, QObject *context);

private:
    // The kept profile, when it is the signed-in viewer's and nothing better is held.
    void restoreKeptProfile();
    QVariantMap profileModelValue() const;
    QVariantMap successModelValue() const;
    QVariantMap deviceSyncModelValue() const;
    QVariantMap logoutModelValue() const;

    ProfileModel m_profileModel;
    SuccessModel m_successModel;
    DeviceSyncModel m_deviceSyncModel;
    SuccessModel m_logoutModel;
    bool m_loading = false;
    bool m_updateLoading = false;
    bool m_logoutLoading = false;
    bool m_pcLoading = false;
    bool m_readFailed = false;
    quint64 m_reads = 0;
    // A sign-out supersedes what the signed-in viewer still had on its way.
    RequestGeneration m_generation;
};
