#include "main/approot.h"

#include <exception>

#include "core/apppaths.h"
#include "core/trace.h"
#include "downloads/downloadrecords.h"
#include "utils/assets.h"
#include "utils/localdatabase.h"
#include "utils/objectstore.h"
#include "utils/secretstore.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"

namespace app {
QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")); }

bool loadInterfaceTexts() {
    Translations &texts = Translations::instance();
    if (!texts.load(Assets::localesFolder())) return false;
    texts.setStore(
        [] {
            try {
                return SharedPre().read(QStringLiteral("language")).value_or(QString());
            } catch (const std::exception &) {
                return QString();  // a value of the wrong kind counts as no choice
            }
        },
        [](const QString &code) { SharedPre().save(QStringLiteral("language"), code); });
    texts.selectStartLanguage();
    return true;
}

std::optional<StartupFailure> prepareStartup() {
    const auto failed = [](const char *step, const QString &reason) {
        return StartupFailure{QString::fromLatin1(step), reason};
    };
    try {
        TRACE("data folder", core::AppPaths::data());
        utils::LocalDatabase::instance();
        // The secrets are known before anything reads the session; a keychain that is slow to
        // answer is waited for a bounded time only.
        utils::SecretStore::instance().load();
        SharedPre::moveSecretsToKeychain();
        // The download records are readable, and what an earlier run left half-done is gone,
        // before any box opens. No session is loaded yet: this is always the guest's box.
        downloads::registerAdapters();
        utils::ObjectStore::instance().openBox(Utils::hiveBoxNames().first());
        downloads::moveKeysToKeychain();
    } catch (const std::exception &error) {
        return failed("local store", QString::fromUtf8(error.what()));
    }
    if (!loadInterfaceTexts())
        return failed("interface texts", QStringLiteral("cannot read ") + Assets::localesFolder());
    return std::nullopt;
}
}  // namespace app
