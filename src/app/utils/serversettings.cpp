/*
 * Copies the rows of a settings reply one by one into the cached server settings through
 * storeServerSetting().
 */
#include "utils/serversettings.h"

#include "utils/sessionutils.h"

namespace Utils {
void storeServerSettings(const GeneralSettingModel &model) {
    const QString absent = QStringLiteral("null");
    for (const generalsettingmodel::Result &row : model.result)
        storeServerSetting(row.key.value_or(absent), row.value.value_or(absent));
}
}  // namespace Utils
