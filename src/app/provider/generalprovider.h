#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/generalsettingmodel.h"
#include "model/introscreenmodel.h"
#include "model/loginregistermodel.h"
#include "model/pagesmodel.h"
#include "model/sociallinkmodel.h"
#include "provider/holder.h"
#include "utils/sharedpre.h"

// The server settings (fetched, then cached in the settings store where the rest of the client
// reads them), the intro and information pages, the social links, and the replies of the three
// sign-ins. One loading flag serves all seven loads; nothing here is ever cleared.
class GeneralProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingOTP READ loadingOTP NOTIFY changed)
    // Undefined in QML while absent.
    Q_PROPERTY(QVariant appDescription READ appDescriptionValue NOTIFY changed)
    Q_PROPERTY(QVariantMap generalSettingModel READ generalSettingModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap pagesModel READ pagesModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap introScreenModel READ introScreenModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap socialLinkModel READ socialLinkModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap loginSocialModel READ loginSocialModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap loginOTPModel READ loginOTPModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap loginTVModel READ loginTVModelValue NOTIFY changed)
public:
    explicit GeneralProvider(QObject *parent);
    static GeneralProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    bool loadingOTP() const { return m_loadingOTP; }
    const std::optional<QString> &appDescription() const { return m_appDescription; }
    const GeneralSettingModel &generalSettingModel() const { return m_generalSettingModel; }
    const PagesModel &pagesModel() const { return m_pagesModel; }
    const IntroScreenModel &introScreenModel() const { return m_introScreenModel; }
    const SocialLinkModel &socialLinkModel() const { return m_socialLinkModel; }
    const LoginRegisterModel &loginSocialModel() const { return m_loginSocialModel; }
    const LoginRegisterModel &loginOTPModel() const { return m_loginOTPModel; }
    const LoginRegisterModel &loginTVModel() const { return m_loginTVModel; }

    // Fetches the server settings and caches every row in the settings store (beside the local
    // keys, never over them), then reads the app description and the web push key, and the ad
    // settings while `context` still exists. With settings already held the loading flag drops
    // at once. A failed request (no reply, or one that cannot be read) is logged and the load
    // ends normally with the cached settings in place.
    QCoro::Task<> getGeneralsetting(QObject *context);
    QCoro::Task<> getIntroPages();
    QCoro::Task<> getPages();
    QCoro::Task<> getSocialLinks();
    QCoro::Task<> loginWithSocial(QString email, QString name, QString type, QString deviceType, QString deviceToken);
    QCoro::Task<> loginWithOTP(QString mobile, QString deviceToken);
    QCoro::Task<> loginWithTV(QString code);
    Q_INVOKABLE void setLoadingOTP(bool value);

private:
    QVariant appDescriptionValue() const;
    QVariantMap generalSettingModelValue() const;
    QVariantMap pagesModelValue() const;
    QVariantMap introScreenModelValue() const;
    QVariantMap socialLinkModelValue() const;
    QVariantMap loginSocialModelValue() const;
    QVariantMap loginOTPModelValue() const;
    QVariantMap loginTVModelValue() const;

    GeneralSettingModel m_generalSettingModel;
    PagesModel m_pagesModel;
    IntroScreenModel m_introScreenModel;
    SocialLinkModel m_socialLinkModel;
    LoginRegisterModel m_loginSocialModel;
    LoginRegisterModel m_loginOTPModel;
    LoginRegisterModel m_loginTVModel;
    bool m_loading = false;
    bool m_loadingOTP = false;
    std::optional<QString> m_appDescription;
    SharedPre m_sharedPre;
};
