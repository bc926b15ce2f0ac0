#include "model/langaugemodel.h"

REC_INSTANTIATE(langaugemodel::Result);
REC_INSTANTIATE(LangaugeModel);
