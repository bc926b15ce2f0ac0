#include "players/cannotwatchstate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "utils/messenger.h"

CannotWatchState::CannotWatchState(QObject *parent) : QObject(parent) {
    connect(Holders::player(), &Holder::changed, this, &CannotWatchState::changed);
}

double CannotWatchState::columnWidth(double screenWidth) {
    if (screenWidth > 1080) return screenWidth * 0.35;
    if (screenWidth > 720) return screenWidth * 0.5;
    return screenWidth;
}

QStringList CannotWatchState::devices() const {
    QStringList names;
    // The account lists this device too, but it is the one waiting for a slot, not one in use.
    const std::optional<QString> self = Constant::deviceId;
    for (const auto &device : Holders::player()->deviceSyncModel().result)
        if (!self || device.deviceId != self) names.append(device.deviceName.value_or(QString()));
    return names;
}

void CannotWatchState::retry() { core::spawn(retryTask(), "CannotWatch retry"); }

QCoro::Task<> CannotWatchState::retryTask() {
    PlayerProvider *holder = Holders::player();
    if (holder->loading()) co_return;
    // Offline no slot can be asked for: the tap says why instead of doing nothing.
    if (!Holders::connectivity()->isOnline()) {
        Messenger::instance().showSnackbar(QStringLiteral("fail"), QStringLiteral("no_internet"), true);
        co_return;
    }
    QPointer<CannotWatchState> self(this);
    Messenger::instance().showToast(QStringLiteral("Checking..."));
    try {
        co_await holder->addRemoveDevice(1);
    } catch (const std::exception &e) {
        // No usable answer: the holder has lowered its flag, so the next tap asks again.
        TRACE("CannotWatch retry failed", QString::fromUtf8(e.what()));
        if (self) Messenger::instance().showSnackbar(QStringLiteral("fail"), QStringLiteral("page_load_failed_desc"), true);
        co_return;
    }
    if (!self) co_return;
    if (holder->isDeviceAdded()) {
        close(true);
        co_return;
    }
    Messenger::instance().showToast(holder->deviceSyncModel().message.value_or(QString()));
}

void CannotWatchState::leave() { close(false); }

void CannotWatchState::close(bool result) { emit closed(result); }

QString WebDialogsState::bodyFor(const QString &dialogType) {
    if (dialogType == QLatin1String("cannotwatch")) return QStringLiteral("CannotWatch");
    if (dialogType == QLatin1String("loginotp")) return QStringLiteral("WebOTPVerify");
    if (dialogType == QLatin1String("tvactivate")) return QStringLiteral("WebActiveTV");
    return QStringLiteral("WebLoginSocial");
}
