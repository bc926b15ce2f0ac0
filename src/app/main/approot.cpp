#include "main/approot.h"

#include <exception>

#include "utils/assets.h"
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
}  // namespace app
