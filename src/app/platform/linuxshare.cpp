/*
 * Copies the text through the registered clipboard service, then shows a snack bar; the subject is
 * not used.
 */
#include "platform/linuxshare.h"

#include "platform/clipboard.h"
#include "platform/platformservices.h"
#include "utils/messenger.h"
#include "utils/translations.h"

namespace platform {

void LinuxShare::share(const QString &text, const QString &) {
    PlatformServices::clipboard().setText(text);
    Messenger::instance().showSnackbar(QString(), TEXT_KEY("link_copied"), true);
}

}  // namespace platform
