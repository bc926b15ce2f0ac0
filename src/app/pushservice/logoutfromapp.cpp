/*
 * Signs a device out in two steps, the backend call and then the push, and reports the backend's
 * own message in between. If the page is gone when the backend answers, neither snack bar nor push
 * follows.
 */
#include "pushservice/logoutfromapp.h"

#include <QPointer>

#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "utils/loadingoverlay.h"
#include "utils/snackbarutils.h"
#include "pushservice/pushsend.h"

namespace Utils {

QCoro::Task<> logoutFromApp(QObject *context, qint64 deviceSyncId, qint64 deviceType, QString deviceToken,
                            QString deviceId) {
    QPointer<QObject> page(context);
    ProfileProvider *profile = Holders::profile();
    LoadingOverlay::instance().show();
    try {
        // The token is passed on without a move because the push still needs it; the device id has
        // no later use and is moved.
        co_await profile->logoutDevice(deviceSyncId, deviceType, deviceToken, std::move(deviceId));
    } catch (...) {
        // The overlay must be hidden on this path too, or it would stay up after a failed call.
        LoadingOverlay::instance().hide();
        throw;
    }
    LoadingOverlay::instance().hide();
    if (profile->logoutLoading() || !page) co_return;
    const SuccessModel &reply = profile->logoutModel();
    const QString message = reply.message.value_or(QString());
    if (reply.status != 200) {
        showSnackbar(QStringLiteral("fail"), message, false);
        co_return;
    }
    showSnackbar(QStringLiteral("success"), message, false);
    co_await push::sendFCMPushNotification(std::move(deviceToken), deviceType);
}

}  // namespace Utils
