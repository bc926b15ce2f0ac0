/*
 * Turns the backend's reply to a sent TV code into a toast or a snackbar, and closes the panel
 * only on status 200.
 */
#include "webpages/webactivetvstate.h"

#include "utils/messenger.h"
#include "utils/snackbarutils.h"

void WebActiveTVState::answered(const LoginRegisterModel &reply) {
    const QString message = reply.message.value_or(QString());
    if (reply.status == 200) {
        // A message of blanks counts as none, so the viewer gets the translated text, not an empty
        // toast.
        if (message.trimmed().isEmpty())
            Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("tv_login_success"), true);
        else
            Messenger::instance().showToast(message);
        close();
        return;
    }
    // A refusal keeps the panel open with the code as typed.
    if (message.trimmed().isEmpty())
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("tv_login_failed"), true);
    else
        Messenger::instance().showToast(message);
}
