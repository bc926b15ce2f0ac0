/*
 * Passes snack bar and toast requests straight on to the shared Messenger instance, so that
 * callers need not depend on it themselves.
 */
#include "utils/snackbarutils.h"

#include "utils/messenger.h"

namespace Utils {

void showSnackbar(const QString &kind, const QString &message, bool translate) {
    Messenger::instance().showSnackbar(kind, message, translate);
}

void showToast(const QString &message) { Messenger::instance().showToast(message); }

void showToast(const QString &message, const QString &detail) { Messenger::instance().showToast(message, detail); }

}  // namespace Utils
