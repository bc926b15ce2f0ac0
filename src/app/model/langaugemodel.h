#pragma once
// Reply of "get_language": the catalogue languages.
#include "model/genresmodel.h"

namespace langaugemodel {
// A language row is a genre row, key for key.
using Result = genresmodel::Result;
}  // namespace langaugemodel

using LangaugeModel = ListEnvelope<langaugemodel::Result>;

REC_EXTERN(LangaugeModel);
