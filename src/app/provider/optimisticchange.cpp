/*
 * Settles a change that is already on screen once its request ends. An exception leaves the reply
 * empty, so a failed request and a refusing status share one path.
 */
#include "provider/optimisticchange.h"

#include <QPointer>
#include <exception>

#include "core/trace.h"
#include "model/envelope.h"
#include "provider/holder.h"
#include "utils/snackbarutils.h"

namespace optimistic {

QCoro::Task<> confirm(Holder *owner, QCoro::Task<SuccessModel> request, Messages messages,
                      std::function<void()> putBack, const char *traceName) {
    QPointer<Holder> guard(owner);
    std::optional<SuccessModel> reply;
    try {
        reply = co_await std::move(request);
    } catch (const std::exception &error) {
        TRACE(QString::fromLatin1(traceName) + QStringLiteral(" failed"), QString::fromUtf8(error.what()));
    }
    if (reply && isOk(*reply)) {
        if (!messages.successKey.isEmpty()) Utils::showSnackbar(QStringLiteral("success"), messages.successKey, true);
        co_return;
    }
    // The snack bar below is shown even when the holder is gone; only the rollback depends on it.
    if (guard && putBack) putBack();
    const QString serverMessage = reply ? reply->message.value_or(QString()) : QString();
    // The server's message is shown as it came, with false as last argument; interface-text keys
    // go with true.
    if (!serverMessage.isEmpty()) {
        Utils::showSnackbar(QStringLiteral("fail"), serverMessage, false);
    } else {
        Utils::showSnackbar(QStringLiteral("fail"), messages.failKey, true);
    }
}

}  // namespace optimistic
