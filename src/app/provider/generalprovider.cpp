/*
 * Loads the server settings, the intro and information pages, the social links and the sign-in
 * replies into members that QML reads as variant maps. The settings load is a coroutine of its
 * own, because it also fills the settings store and reads two values back from it. The other six
 * loads hand a member, the shared loading flag and one API call to paging::loadPlain.
 */
#include "provider/generalprovider.h"

#include <QPointer>

#include "core/errors.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/pageguard.h"
#include "utils/serversettings.h"
#include "webservice/apiservice.h"

namespace {
// Shared by the six plain loads: no generation is handed over, unlike in HomeProvider, where each
// list has its own.
const paging::PlainRules kPlain{.resetEnvelope = false, .generation = nullptr};
}  // namespace

GeneralProvider::GeneralProvider(QObject *parent) : Holder(parent) {}

GeneralProvider *GeneralProvider::create(QQmlEngine *, QJSEngine *) { return Holders::general(); }

QCoro::Task<> GeneralProvider::getGeneralsetting(QObject *context) {
    // The holder can be deleted while the request is on its way, for example by Holders::reset().
    // The QPointer lives in the coroutine frame and turns null then, so it is tested before
    // members are touched after the await.
    QPointer<GeneralProvider> guard(this);
    const PageGuard page(context);
    m_loading = true;
    // With settings held, the flag goes up and down again before the first notification, so this
    // call never shows observers a raised flag.
    if (!m_generalSettingModel.result.isEmpty()) {
        // Known settings serve the screens that wait on the flag; the fresh ones follow.
        m_loading = false;
        notifyListeners();
    }
    try {
        GeneralSettingModel reply;
        {
            ApiService api;
            QCoro::Task<GeneralSettingModel> request = api.genaralSetting();
            reply = co_await std::move(request);
        }
        if (!guard) co_return;
        m_generalSettingModel = std::move(reply);
        TRACE("getGeneralsetting status", m_generalSettingModel.status ? QString::number(*m_generalSettingModel.status)
                                                                      : QStringLiteral("null"));
        // The store is written first, as the two values below are read back from it. A missing row
        // gives an empty string, so after an ok reply the description is set, which the
        // dereference in the trace relies on.
        if (isOk(m_generalSettingModel)) {
            Utils::storeServerSettings(m_generalSettingModel);
            m_appDescription = m_sharedPre.readServerSetting(QStringLiteral("app_desripation")).value_or(QString());
            Constant::vapidKeyForWeb = m_sharedPre.readServerSetting(QStringLiteral("vapid_key")).value_or(QString());
            TRACE("getGeneralsetting appDescription", *m_appDescription);
            // The key itself stays out of the log.
            TRACE("getGeneralsetting vapidKeyForWeb set", !Constant::vapidKeyForWeb->isEmpty());
            // Only the ads depend on the page; the settings are kept even when it closed during
            // the request.
            if (page.stillShown()) AdHelper::getAds();
        }
    } catch (const core::RequestFailure &error) {
        // Not passed on: control falls to the common end below, which lowers the flag.
        TRACE("getGeneralsetting failed", QString::fromUtf8(error.what()));
    } catch (...) {
        // Other exceptions do reach the caller and skip the common end, so the flag is lowered
        // here first.
        if (guard) {
            m_loading = false;
            notifyListeners();
        }
        throw;
    }
    if (!guard) co_return;
    m_loading = false;
    notifyListeners();
}

QCoro::Task<> GeneralProvider::getIntroPages() {
    return paging::loadPlain<ApiService>(this, m_introScreenModel, &m_loading, kPlain, "getIntroPages",
                                         [](ApiService &api) { return api.getOnboardingScreen(); });
}

QCoro::Task<> GeneralProvider::getPages() {
    return paging::loadPlain<ApiService>(this, m_pagesModel, &m_loading, kPlain, "getPages",
                                         [](ApiService &api) { return api.getPages(); });
}

QCoro::Task<> GeneralProvider::getSocialLinks() {
    return paging::loadPlain<ApiService>(this, m_socialLinkModel, &m_loading, kPlain, "getSocialLinks",
                                         [](ApiService &api) { return api.getSocialLink(); });
}

// The sign-ins log none of their personal arguments: no address, number, name, device token or
// activation code.
QCoro::Task<> GeneralProvider::loginWithSocial(QString email, QString name, QString type, QString deviceType,
                                               QString deviceToken) {
    // Traced before the captures below move both strings away.
    TRACE("loginWithSocial type", type);
    TRACE("loginWithSocial deviceType", deviceType);
    // This function is no coroutine, so its parameters end once it has returned the task; the
    // lambda takes them over by move.
    return paging::loadPlain<ApiService>(
        this, m_loginSocialModel, &m_loading, kPlain, "loginWithSocial",
        [email = std::move(email), name = std::move(name), type = std::move(type), deviceType = std::move(deviceType),
         deviceToken = std::move(deviceToken)](ApiService &api) {
            return api.loginWithSocial(email, name, type, deviceType, deviceToken);
        });
}

QCoro::Task<> GeneralProvider::loginWithOTP(QString mobile, QString deviceToken) {
    return paging::loadPlain<ApiService>(
        this, m_loginOTPModel, &m_loading, kPlain, "loginWithOTP",
        [mobile = std::move(mobile), deviceToken = std::move(deviceToken)](ApiService &api) {
            return api.loginWithOTP(mobile, deviceToken);
        });
}

QCoro::Task<> GeneralProvider::loginWithTV(QString code) {
    return paging::loadPlain<ApiService>(this, m_loginTVModel, &m_loading, kPlain, "loginWithTV",
                                         [code = std::move(code)](ApiService &api) { return api.tvLogin(code); });
}

void GeneralProvider::setLoadingOTP(bool value) {
    m_loadingOTP = value;
    notifyListeners();
}

// Invalid until a reply with ok status was handled. An empty description is still a valid
// QVariant, so QML can tell the two apart.
QVariant GeneralProvider::appDescriptionValue() const {
    return m_appDescription ? QVariant(*m_appDescription) : QVariant();
}
QVariantMap GeneralProvider::generalSettingModelValue() const { return rec::toVariant(m_generalSettingModel); }
QVariantMap GeneralProvider::pagesModelValue() const { return rec::toVariant(m_pagesModel); }
QVariantMap GeneralProvider::introScreenModelValue() const { return rec::toVariant(m_introScreenModel); }
QVariantMap GeneralProvider::socialLinkModelValue() const { return rec::toVariant(m_socialLinkModel); }
QVariantMap GeneralProvider::loginSocialModelValue() const { return rec::toVariant(m_loginSocialModel); }
QVariantMap GeneralProvider::loginOTPModelValue() const { return rec::toVariant(m_loginOTPModel); }
QVariantMap GeneralProvider::loginTVModelValue() const { return rec::toVariant(m_loginTVModel); }
