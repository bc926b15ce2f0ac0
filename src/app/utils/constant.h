#pragma once
// Process-wide values, and the session values that the backend operations read when they build
// a request body (kept by the web service, webservice/sessionvalues.h, and reached here as
// Constant::userID, ...). All of them are touched on the user-interface thread only.
#include <QList>
#include <QString>
#include <optional>

#include "model/qualitymodel.h"
#include "model/subtitlemodel.h"
#include "webservice/sessionvalues.h"

class Constant : public SessionValues {
public:
    // ---- session values: userID, userIsKid, deviceId, from SessionValues -------------------

    // ---- values loaded from the server settings and the push set-up -----------------------
    static std::optional<QString> currencySymbol;
    static std::optional<QString> currency;
    static std::optional<QString> vapidKeyForWeb;
    static std::optional<QString> fcmAccessToken;

    // ---- build-time values --------------------------------------------------------------
    static const QString appName;
    static const QString appPackageName;
    static const QString appleAppId;
    static const QString appVersion;
    static const QString downloadBoxPrefix;
    static const QString seasonBoxPrefix;
    static const QString episodeBoxPrefix;
    static constexpr int fixFourDigit = 1317;
    static constexpr int fixSixDigit = 161613;

    // ---- the choices of the player about to open ---------------------------------------------
    static QList<SubTitleModel> subtitleUrls;
    static QList<QualityModel> resolutionsUrls;

    // ---- computed once at first use ----------------------------------------------------
    // Host part of the backend root.
    static const QString &deeplinkDomain();
    static const QString &androidAppUrl();
    static const QString &androidAppShareUrlDesc();
    static const QString &iosAppUrl();
};
