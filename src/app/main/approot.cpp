#include "main/approot.h"

#include "utils/assets.h"
#include "utils/translations.h"

namespace app {
QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")); }

bool loadInterfaceTexts() {
    Translations &texts = Translations::instance();
    if (!texts.load(Assets::localesFolder())) return false;
    texts.selectStartLanguage();
    return true;
}
}  // namespace app
