#pragma once
// Caching the server settings after a settings fetch.
#include "model/generalsettingmodel.h"

namespace Utils {
// Stores every row of the reply in order under its key's text with its value's text: an absent
// value is stored as "null", a row without key under "null". Rows the backend stops sending keep
// their last value. The rows live beside the local keys and never replace them.
void storeServerSettings(const GeneralSettingModel &model);
}  // namespace Utils
