#pragma once
#include <QCoro/QCoroTask>
#include <QString>

class QObject;

namespace Utils {

// Signs a device out of the account: the backend forgets it, then a "logout" push tells the
// device itself. The busy overlay shows for the backend call only; a failure of that call passes
// to the caller (with the overlay hidden), a failed push is only logged.
QCoro::Task<> logoutFromApp(QObject *context, qint64 deviceSyncId, qint64 deviceType, QString deviceToken,
                            QString deviceId);

}  // namespace Utils
